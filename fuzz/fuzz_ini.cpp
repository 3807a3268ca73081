// The settings-file reader on arbitrary file content, and a write followed by
// a read of the same key. Input: one byte each for the lengths of the section
// and key names, the names, then the file content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/IniFile.h"
#include "crypt/Error.h"

namespace {

std::string SettingsPath() {
  const std::filesystem::path folder =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  return (folder / ("zlv-fuzz-ini-" + std::to_string(::getpid()) + ".ini")).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = SettingsPath();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 2) return 0;
  const std::size_t sectionLength = static_cast<std::uint8_t>(input[0]) % 16;
  const std::size_t keyLength = static_cast<std::uint8_t>(input[1]) % 16;
  input.remove_prefix(2);
  if (input.size() < sectionLength + keyLength) return 0;
  const std::string section(input.substr(0, sectionLength));
  const std::string key(input.substr(sectionLength, keyLength));
  const std::string_view content = input.substr(sectionLength + keyLength);

  std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));

  for (const auto& [s, k] : {std::pair<std::string_view, std::string_view>{section, key},
                             {zlv::SectionUsersName, "bob"},
                             {zlv::SectionSettings, "AddKey"}}) {
    const std::string value = zlv::ReadIniString(s, k, path);
    if (value.size() > zlv::IniReadLimit) __builtin_trap();
  }

  try {
    zlv::WriteIniString(section, key, "v1", path);
  } catch (const zlv::Error&) {
    return 0;  // a name the file cannot hold
  }
  if (zlv::ReadIniString(section, key, path) != "v1") __builtin_trap();
  return 0;
}
