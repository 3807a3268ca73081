// The decoder on arbitrary bytes: it must never fail or read outside its
// buffers, and must give what the plain decoder gives. The first byte picks
// how many bytes each read operation delivers, so chunk edges fall anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzCodec.h"
#include "LZHReference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t chunkLimit = data[0] == 0 ? zlv::LZHChunkSize : data[0];
  const std::vector<std::uint8_t> input(data + 1, data + size);
  const auto output = zlv::fuzz::RunCodec(input, false, chunkLimit);
  if (output != zlv::fuzz::ReferenceLZH::Decode(input)) std::abort();
  return 0;
}
