/*
 * Splits an argument vector into words and options, checking each option against a fixed table
 * that marks it as a flag or as taking a value. ParseCommandLine walks the arguments once and
 * appends to the CommandLine's Words and Options in the order given. FindOption looks names up in
 * KnownOptions, and QuotedArgument prepares user text for error messages. Has and Value then
 * answer queries over the collected options, and with Value a later occurrence overrides an
 * earlier one.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>

#include "core/Cp1251.h"
#include "core/FileIO.h"

namespace zlv::cli {
namespace {

struct KnownOption {
  std::string_view Name;
  bool TakesValue;
};

// Names are compared without the leading "--". ParseCommandLine refuses any option missing from
// this table, whatever the command.
constexpr std::array KnownOptions{
    KnownOption{"help", false},     KnownOption{"ini", true},
    KnownOption{"user", true},      KnownOption{"show-passwords", false},
    KnownOption{"format", true},    KnownOption{"name", true},
    KnownOption{"resource", true},  KnownOption{"start", true},
    KnownOption{"end", true},       KnownOption{"note", true},
    KnownOption{"generate", false}, KnownOption{"min", true},
    KnownOption{"max", true},       KnownOption{"count", true},
    KnownOption{"upper", false},    KnownOption{"no-upper", false},
    KnownOption{"lower", false},    KnownOption{"no-lower", false},
    KnownOption{"digits", false},   KnownOption{"no-digits", false},
    KnownOption{"signs", false},    KnownOption{"no-signs", false},
    KnownOption{"repeats", false},  KnownOption{"no-repeats", false},
};

const KnownOption* FindOption(std::string_view name) {
  auto it = std::find_if(KnownOptions.begin(), KnownOptions.end(),
                         [&](const KnownOption& o) { return o.Name == name; });
  return it == KnownOptions.end() ? nullptr : &*it;
}

}  // namespace

// The whole argument becomes "?" if any one of its characters has no Windows-1251 form.
std::string QuotedArgument(std::string_view utf8) {
  return FirstCharOutsideCp1251(utf8) ? std::string("?") : Utf8ToCp1251(utf8);
}

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(Options.begin(), Options.end(),
                     [&](const Option& o) { return o.Name == name; });
}

// Scans backwards so the last occurrence wins: "--min 4 --min 8" gives "8".
std::optional<std::string> CommandLine::Value(std::string_view name) const {
  for (auto it = Options.rbegin(); it != Options.rend(); ++it)
    if (it->Name == name) return it->Value;
  return std::nullopt;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // "-" alone and anything not starting with '-' is a word. After "--" every argument is a word,
    // even "--help".
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      result.Words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h") {
      result.Options.push_back({"help", ""});
      continue;
    }
    if (!arg.starts_with("--"))
      throw UsageError(FormatMessage(W1251("Неизвестный параметр %s"), QuotedArgument(arg)));

    // Splits at the first '=', so "--note=a=b" gives the name "note" and the value "a=b".
    std::string_view body = std::string_view(arg).substr(2);
    std::size_t equals = body.find('=');
    std::string name(body.substr(0, equals));
    // These names are refused before the lookup, so the user is told why instead of getting
    // "unknown option".
    if (name == "password" || name == "password-stdin")
      throw UsageError(W1251(
          "Пароль не задаётся в командной строке: там его видно в списке процессов. "
          "Пароль записи вводится по запросу \"Пароль записи: \" (или строкой "
          "стандартного ввода) либо создаётся параметром --generate"));
    const KnownOption* known = FindOption(name);
    if (!known)
      throw UsageError(FormatMessage(W1251("Неизвестный параметр --%s"), QuotedArgument(name)));

    if (!known->TakesValue) {
      if (equals != std::string_view::npos)
        throw UsageError(FormatMessage(W1251("Параметр --%s не принимает значения"), name));
      result.Options.push_back({name, ""});
    } else if (equals != std::string_view::npos) {
      result.Options.push_back({name, std::string(body.substr(equals + 1))});
    } else {
      // A value-taking option without '=' takes the next argument whatever it looks like: "--note
      // -x" sets note to "-x".
      if (i + 1 == arguments.size())
        throw UsageError(FormatMessage(W1251("Параметру --%s нужно значение"), name));
      result.Options.push_back({name, arguments[++i]});
    }
  }
  return result;
}

}  // namespace zlv::cli
