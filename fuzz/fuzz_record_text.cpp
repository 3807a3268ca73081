// The record-text parser on arbitrary bytes: it either reports a damaged
// file or gives records that survive writing and reading back unchanged; and
// the text fed in three pieces gives what the whole text gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/MyUnit.h"

namespace {

// Parses text fed in three pieces cut at the two positions (clamped to the
// text); false for a damaged file.
bool ParseInPieces(std::string_view text, zlv::RecordList& records, std::size_t cut1, std::size_t cut2) {
  cut1 = std::min(cut1, text.size());
  cut2 = std::min(std::max(cut1, cut2), text.size());
  zlv::TRecordTextParser parser(records);
  try {
    parser.Feed(text.substr(0, cut1));
    parser.Feed(text.substr(cut1, cut2 - cut1));
    parser.Feed(text.substr(cut2));
    parser.Finish();
  } catch (const zlv::Error&) {
    return false;  // a field line before the first number
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose where the pieces are cut.
  const std::size_t cut1 = data[0];
  const std::size_t cut2 = cut1 + data[1];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  zlv::RecordList records;
  bool parsed = true;
  try {
    zlv::ParseRecordText(text, records);
  } catch (const zlv::Error&) {
    parsed = false;
  }
  zlv::RecordList inPieces;
  if (ParseInPieces(text, inPieces, cut1, cut2) != parsed || inPieces != records) __builtin_trap();
  if (!parsed) return 0;

  // Parsed records hold no line break or NUL. Those with no other control
  // byte either can be written, and the written text parses to the same
  // records; the others are refused, as the program refuses to write them.
  const bool storable = std::all_of(records.begin(), records.end(), [](const zlv::PasswordRecord& r) {
    return zlv::IsStorableText(r.Number) &&
           std::all_of(r.Fields.begin(), r.Fields.end(), [](const std::string& f) { return zlv::IsStorableText(f); });
  });
  if (!storable) {
    try {
      zlv::BuildRecordText(records);
    } catch (const zlv::Error&) {
      return 0;
    }
    __builtin_trap();
  }
  const std::string rebuilt = zlv::BuildRecordText(records);
  zlv::RecordList again;
  zlv::ParseRecordText(rebuilt, again);
  if (again != records) __builtin_trap();
  if (zlv::BuildRecordText(again) != rebuilt) __builtin_trap();
  return 0;
}
