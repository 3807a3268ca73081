// A growable in-memory byte sequence with a position, transformed in place by
// the cipher and the codec adapters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class TMemoryStream {
 public:
  enum class Origin { Begin, Current, End };

  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes);

  std::size_t Size() const { return FData.size(); }
  std::size_t Position() const { return FPosition; }
  // Moves the position; it is clamped to 0 .. Size().
  void Seek(std::ptrdiff_t offset, Origin origin = Origin::Begin);
  void SetPosition(std::size_t position) { Seek(static_cast<std::ptrdiff_t>(position)); }

  // Reads up to count bytes at the position; returns the count read (0 at the end).
  std::size_t Read(void* buffer, std::size_t count);
  // Writes count bytes at the position, overwriting and growing; returns count.
  std::size_t Write(const void* buffer, std::size_t count);
  // Empties the stream; the position becomes 0.
  void Clear();
  // Replaces the whole content by the whole content of source; position 0.
  void LoadFromStream(const TMemoryStream& source);
  // Takes over bytes as the whole content; position 0.
  void Assign(std::vector<std::uint8_t> bytes);

  const std::vector<std::uint8_t>& Bytes() const { return FData; }
  std::vector<std::uint8_t>& Bytes() { return FData; }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(FData.data()), FData.size()};
  }

 private:
  std::vector<std::uint8_t> FData;
  std::size_t FPosition = 0;
};

}  // namespace zlv
