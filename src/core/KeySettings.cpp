/*
 * Reads the cipher's two installation keys from the settings file, falling back to the built-in
 * value for an absent key, and sets a pair on a cipher instance. Each present value must convert
 * through StrToIntOpt and be non-zero.
 */
#include "core/KeySettings.h"

#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/MyUnit.h"
#include "crypt/CryptLib.h"
#include "crypt/DefaultKeys.h"

namespace zlv {

namespace {

std::int32_t ReadKey(const std::string& iniPath, std::string_view key, std::int32_t builtIn) {
  const std::optional<std::string> text = ReadIniValue(SectionSettings, key, iniPath);
  if (!text) return builtIn;
  const std::optional<std::int32_t> value = StrToIntOpt(*text);
  // Zero is refused here because SetAddKey and SetMultKey throw on it; "$FF" converts through the
  // hex form, while "12 " fails on its trailing blank.
  if (!value || *value == 0) {
    std::string message = FormatMessage(W1251("Неверное значение «%s» ключа "), *text);
    message += std::string(key) + W1251(" в разделе [") + std::string(SectionSettings) +
               W1251("] файла настроек ") + iniPath +
               W1251(": нужно целое число от -2147483648 до 2147483647, не равное 0");
    throw Error(message);
  }
  return *value;
}

}  // namespace

KeyPair ReadKeyPair(const std::string& iniPath) {
  return {ReadKey(iniPath, "AddKey", BuiltInAddKey), ReadKey(iniPath, "MultKey", BuiltInMultKey)};
}

void ApplyKeyPair(TCryptLib& crypt, const KeyPair& pair) {
  crypt.SetAddKey(pair.AddKey);
  crypt.SetMultKey(pair.MultKey);
}

}  // namespace zlv
