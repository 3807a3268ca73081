// Records as zelvane-cli prints them: UTF-8 text for the terminal or a pipe.
#pragma once

#include <string>

#include "core/MyUnit.h"

namespace zlv::cli {

// What stands in a password's place unless passwords are to be shown.
inline constexpr std::string_view HiddenPassword = "******";

// One line per record under a header line, columns padded to equal width.
std::string RecordTable(const RecordList& records, bool showPasswords);

// "Caption: value" lines for every field of one record.
std::string RecordDetails(const PasswordRecord& record, bool showPasswords);

// A JSON array of {"number","name","password","resource","start","end","note"}.
std::string RecordsJson(const RecordList& records);

}  // namespace zlv::cli
