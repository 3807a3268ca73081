// Deciphering arbitrary bytes as a record file with a fixed password and
// compression on: whatever the bytes, the result is some data, never a
// failure or a read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zlv::TCryptLib& crypt = zlv::fuzz::FuzzCrypt();
  zlv::TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  crypt.DecryptStream(stream);
  return 0;
}
