// The command line of zelvane-cli: words (command and operands) and options
// ("--name value", "--name=value" or a bare "--flag"), in the order given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypt/Error.h"

namespace zlv::cli {

// A command line the tool cannot run: exit code 2 and a hint to --help.
// The message is Windows-1251 like every other error message.
class UsageError : public Error {
 public:
  using Error::Error;
};

struct Option {
  std::string Name;   // without the leading "--"
  std::string Value;  // empty for a flag
};

struct CommandLine {
  std::vector<std::string> Words;  // command words and operands, UTF-8 as given
  std::vector<Option> Options;     // in the order given

  bool Has(std::string_view name) const;
  // The value of the last occurrence of name.
  std::optional<std::string> Value(std::string_view name) const;
};

// An argument as Windows-1251 text to quote in a message ("?" when it
// cannot be shown so).
std::string QuotedArgument(std::string_view utf8);

// Splits the arguments (without the program name). Every option must be a
// known one; "--" ends the options. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace zlv::cli
