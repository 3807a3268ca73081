// The record-text parser on arbitrary bytes: it either reports a damaged
// file or gives records that survive writing and reading back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/MyUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zlv::RecordList records;
  try {
    zlv::ParseRecordText(text, records);
  } catch (const zlv::Error&) {
    return 0;  // a field line before the first number
  }
  // Parsed records hold no line break or NUL, so they can always be written,
  // and the written text parses to the same records.
  const std::string rebuilt = zlv::BuildRecordText(records);
  zlv::RecordList again;
  zlv::ParseRecordText(rebuilt, again);
  if (again != records) __builtin_trap();
  if (zlv::BuildRecordText(again) != rebuilt) __builtin_trap();
  return 0;
}
