// Passwords never come from the command line: they are typed at the terminal
// without echo, or, when standard input is not a terminal, read from it one
// line each.
#pragma once

#include <string>
#include <string_view>

namespace zlv::cli {

// True when standard input is a terminal (passwords are then typed there).
bool InputIsTerminal();

// One password as Windows-1251 text. On a terminal: the prompt (UTF-8) on
// stderr, the line read without echo. Otherwise the next line of standard
// input with its LF or CR LF removed and nothing else trimmed. Both are UTF-8;
// a character outside Windows-1251 is refused without naming it (it is part
// of a secret). Throws zlv::Error, also when the input has ended.
std::string ReadPassword(std::string_view prompt);

// A password being chosen: on a terminal it is asked twice and both must
// agree; from standard input it is one line as in ReadPassword.
std::string ReadNewPassword(std::string_view prompt);

}  // namespace zlv::cli
