// Compression of arbitrary bytes: the stream must be the one the plain tree
// coder writes, and expanding it must give the input back; the same data
// enciphered as a record file (compression on or off) must decipher to
// itself. The first byte picks the read chunk size, whether the cipher
// compresses, and how often the rest is repeated (long inputs reach the
// splaying, the 262144-byte chunk edges and the two-thread encoder).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "FuzzCodec.h"
#include "LZHReference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static zlv::fuzz::ReferenceLZH reference;
  zlv::TCryptLib& crypt = zlv::fuzz::FuzzCrypt();
  const std::uint32_t chunkLimit = (data[0] & 7) == 0 ? zlv::LZHChunkSize : (data[0] & 7) * 37u;
  const bool compression = (data[0] & 8) != 0;
  const std::uint32_t h = data[0] >> 4;
  // h = 15 repeats the rest to just over a chunk, so that the encoder runs in
  // two threads.
  const std::size_t repeats = h == 15 ? zlv::LZHChunkSize / (size - 1 > 0 ? size - 1 : 1) + 2 : 1 + h / 4;
  std::vector<std::uint8_t> input;
  for (std::size_t k = 0; k < repeats; ++k) input.insert(input.end(), data + 1, data + size);

  const auto packed = zlv::fuzz::RunCodec(input, true, chunkLimit);
  if (packed != reference.Encode(input)) std::abort();
  if (zlv::fuzz::RunCodec(packed, false, chunkLimit) != input) std::abort();

  const std::string_view plain(reinterpret_cast<const char*>(input.data()), input.size());
  zlv::TMemoryStream stream(plain);
  crypt.Compression = compression;
  crypt.EncryptStream(stream);
  crypt.DecryptStream(stream);
  if (stream.View() != plain) std::abort();
  return 0;
}
