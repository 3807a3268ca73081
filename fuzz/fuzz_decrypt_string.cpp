// Hex text deciphering on arbitrary text: either the not-hexlook error, or a
// result that enciphers back to the same digits (upper-case, without an odd
// last digit).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zlv::TCryptLib& crypt = zlv::fuzz::FuzzCrypt();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string digits = text.substr(0, size & ~std::size_t{1});
  bool hex = true;
  for (char& c : digits) {
    hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::string plain;
  try {
    plain = crypt.DecryptString(text);
  } catch (const zlv::Error& e) {
    if (hex || std::string(e.what()) != "TCryptLib: decrypting error - not hexlook string") std::abort();
    return 0;
  }
  if (!hex || plain.size() != size / 2 || crypt.EncryptString(plain) != digits) std::abort();
  return 0;
}
