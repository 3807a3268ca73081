// Line scanning and trimming shared by the record-file, settings-file and
// login code. A line ends at CR LF, at a CR alone or at an LF alone; a last
// line without an end still counts.
#pragma once

#include <cstddef>
#include <string_view>

namespace zlv {

struct TextLine {
  std::string_view Body;     // the line without its end
  std::size_t EndLength = 0;  // 0 (end of text), 1 (CR or LF) or 2 (CR LF)
  std::size_t Length() const { return Body.size() + EndLength; }  // with its end
};

// The line that starts at text[pos], pos < text.size().
inline TextLine LineAt(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  std::size_t endLength = 0;
  if (end < text.size()) {
    endLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
  }
  return {text.substr(pos, end - pos), endLength};
}

// Bytes 0..32: blanks and control characters.
inline bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// text without the bytes 0..32 at either end.
inline std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && IsControlOrBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace zlv
