/*
 * Keeps the bytes in a vector with one position shared by reading and writing. Seek clamps that
 * position into 0 .. Size(), Read copies out no more than remains, and Write overwrites and grows
 * the vector past the end. Every call that replaces the whole content resets the position to 0.
 */
#include "crypt/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace zlv {

TMemoryStream::TMemoryStream(std::string_view bytes) : FData(bytes.begin(), bytes.end()) {}

void TMemoryStream::Seek(std::ptrdiff_t offset, Origin origin) {
  std::ptrdiff_t base = 0;
  if (origin == Origin::Current) base = static_cast<std::ptrdiff_t>(FPosition);
  if (origin == Origin::End) base = static_cast<std::ptrdiff_t>(FData.size());
  const std::ptrdiff_t target = base + offset;
  // Out-of-range targets are clamped: at position 3, Seek(-5, Current) gives -2 and lands at 0,
  // and a target past the end stops at Size().
  FPosition = static_cast<std::size_t>(
      std::clamp<std::ptrdiff_t>(target, 0, static_cast<std::ptrdiff_t>(FData.size())));
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  const std::size_t n = std::min(count, FData.size() - FPosition);
  if (n != 0) std::memcpy(buffer, FData.data() + FPosition, n);
  FPosition += n;
  return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  // Writing 4 bytes at position 8 of a 10-byte stream grows it to 12 bytes first.
  if (FPosition + count > FData.size()) FData.resize(FPosition + count);
  std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition += count;
  return count;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(const TMemoryStream& source) {
  FData = source.FData;
  FPosition = 0;
}

void TMemoryStream::Assign(std::vector<std::uint8_t> bytes) {
  FData = std::move(bytes);
  FPosition = 0;
}

}  // namespace zlv
