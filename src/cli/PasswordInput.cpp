/*
 * Reads passwords either from a terminal with echo off or as plain lines of standard input, then
 * converts them from UTF-8 to Windows-1251. ReadTerminalLine saves the terminal settings and
 * installs handlers for four termination signals that restore them. It reads byte by byte, then
 * restores the settings and the previous handlers. SavedTerminal and EchoIsOff are the state
 * shared with the signal handler.
 */
#include "cli/PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include "core/Cp1251.h"
#include "crypt/Error.h"

namespace zlv::cli {
namespace {

// The terminal settings to restore if a signal ends the program while echo
// is off.
termios SavedTerminal;
// Set only while echo is off, so a signal outside that window leaves the terminal settings alone.
volatile std::sig_atomic_t EchoIsOff = 0;
constexpr int RestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Resets the signal to its default action and raises it again, so the process still ends by the
// same signal.
extern "C" void RestoreTerminalAndRaise(int signal) {
  if (EchoIsOff) tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WriteToStderr(std::string_view text) {
  std::cerr << text << std::flush;
}

// One line typed at the terminal, echo off (the Enter is still echoed).
// Echo goes off before the prompt shows, so nothing typed after it is echoed.
std::string ReadTerminalLine(std::string_view prompt) {
  if (tcgetattr(STDIN_FILENO, &SavedTerminal) != 0)
    throw Error(W1251("Не удалось прочитать настройки терминала"));
  struct sigaction action {};
  action.sa_handler = RestoreTerminalAndRaise;
  struct sigaction previous[std::size(RestoringSignals)];
  for (std::size_t i = 0; i < std::size(RestoringSignals); ++i)
    sigaction(RestoringSignals[i], &action, &previous[i]);

  termios quiet = SavedTerminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  // TCSAFLUSH discards anything typed before the prompt, so text typed ahead cannot become part of
  // the password.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  EchoIsOff = 1;
  WriteToStderr(prompt);

  std::string line;
  bool ended = false;
  for (;;) {
    char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // On end of input or a read error, an empty line means no password was given; a partial line
    // is returned as typed.
    if (n <= 0) {
      ended = line.empty();
      break;
    }
    if (c == '\n') break;
    line.push_back(c);
  }

  // Restored before any throw below, so the terminal never stays silent after an error.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTerminal);
  EchoIsOff = 0;
  for (std::size_t i = 0; i < std::size(RestoringSignals); ++i)
    sigaction(RestoringSignals[i], &previous[i], nullptr);
  if (ended) {
    // No Enter was read, so a newline is printed to end the prompt line.
    WriteToStderr("\n");
    throw Error(W1251("Пароль не введён"));
  }
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

std::string ReadInputLine() {
  std::string line;
  if (!std::getline(std::cin, line))
    throw Error(W1251("Пароль не получен: стандартный ввод кончился"));
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

std::string PasswordText(const std::string& utf8) {
  if (FirstCharOutsideCp1251(utf8))
    throw Error(W1251(
        "В пароле есть символ, которого нет в кодировке Windows-1251 (или текст не в UTF-8)"));
  return Utf8ToCp1251(utf8);
}

}  // namespace

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

std::string ReadPassword(std::string_view prompt) {
  return PasswordText(InputIsTerminal() ? ReadTerminalLine(prompt) : ReadInputLine());
}

std::string ReadNewPassword(std::string_view prompt) {
  // Piped input gives one line with no confirmation. On a terminal the two raw UTF-8 lines are
  // compared before conversion.
  if (!InputIsTerminal()) return PasswordText(ReadInputLine());
  std::string first = ReadTerminalLine(prompt);
  std::string second = ReadTerminalLine("Повторите пароль: ");
  if (first != second) throw Error(W1251("Пароли не совпадают"));
  return PasswordText(first);
}

}  // namespace zlv::cli
