// LZSS codec of the record files, and the CRC of the password check.
//
// 4096-byte window filled with zero bytes at start, matches of 3 to 18 bytes,
// eight items per flag byte, one search tree per leading byte with splaying
// after long searches. Input and output move through two 262144-byte buffers
// and a pair of caller-supplied operations. The codec state is process-wide:
// one LZHEncode or LZHDecode runs at a time. LZHEncode codes a large input
// with a second thread of its own; the read and write operations are only
// ever called from the caller's thread.
#pragma once

#include <cstdint>
#include <functional>

namespace zlv {

// Size of the codec's input buffer and of its output buffer.
inline constexpr std::uint32_t LZHChunkSize = 262144;

// Called once per chunk, never per byte.
// Stores up to LZHChunkSize bytes into buffer and returns how many (0 = end of
// input; after 0 it must keep returning 0).
using LZHReadFunc = std::function<std::uint32_t(std::uint8_t* buffer)>;
// Takes count bytes from the start of buffer. Its result is ignored.
using LZHWriteFunc = std::function<std::uint32_t(const std::uint8_t* buffer, std::uint32_t count)>;

// Obtains the buffers; false (and nothing held) when memory is short.
bool LZHInit();
// Releases whatever is held. Safe to call at any time.
void LZHDone();
// One complete compression / expansion of everything read delivers. Do
// nothing when the codec is not ready.
void LZHEncode(const LZHReadFunc& read, const LZHWriteFunc& write);
void LZHDecode(const LZHReadFunc& read, const LZHWriteFunc& write);

// CRC-32 (reflected polynomial 0xEDB88320) of buffer[0..last], starting from
// 0 and without final complement: "abc" with last = 2 gives 0xCA6598D0.
std::uint32_t CrcOfBlock(const std::uint8_t* buffer, std::uint32_t last);

}  // namespace zlv
