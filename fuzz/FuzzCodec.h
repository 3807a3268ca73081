// Runs the codec over a byte vector, with the input delivered in chunks of at
// most chunkLimit bytes. The buffers stay obtained from run to run (each run
// starts from cleared state), which keeps the fuzzers fast.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "crypt/CryptLib.h"
#include "crypt/DefaultKeys.h"
#include "lzh/LZH.h"

namespace zlv::fuzz {

inline std::vector<std::uint8_t> RunCodec(const std::vector<std::uint8_t>& input, bool encode,
                                          std::uint32_t chunkLimit = LZHChunkSize) {
  std::vector<std::uint8_t> output;
  std::size_t pos = 0;
  auto read = [&](std::uint8_t* buffer) {
    const std::size_t n = std::min<std::size_t>(chunkLimit, input.size() - pos);
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(pos), n, buffer);
    pos += n;
    return static_cast<std::uint32_t>(n);
  };
  auto write = [&](const std::uint8_t* buffer, std::uint32_t count) {
    if (count > LZHChunkSize) std::abort();
    output.insert(output.end(), buffer, buffer + count);
    return count;
  };
  if (!LZHInit()) std::abort();
  if (encode) {
    LZHEncode(read, write);
  } else {
    LZHDecode(read, write);
  }
  return output;
}

// One cipher instance for every run, keyed with the installation key pair.
inline TCryptLib& FuzzCrypt() {
  static TCryptLib crypt = [] {
    TCryptLib c;
    c.SetPassword("fuzz-pass");
    c.SetAddKey(BuiltInAddKey);
    c.SetMultKey(BuiltInMultKey);
    return c;
  }();
  return crypt;
}

}  // namespace zlv::fuzz
