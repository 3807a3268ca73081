/*
 * Runs a window command in one try block and turns what it throws into a message through Dialogs;
 * nothing is rethrown, so the caller sees only false.
 */
#include "ui/Command.h"

#include <exception>

#include "core/Users.h"
#include "crypt/Error.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace zlv::ui {

bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const TUserRefused& refusal) {
    Dialogs::Information(parent, FromCp(refusal.what()));
  } catch (const zlv::Error& error) {
    Dialogs::Error(parent, FromCp(error.what()));  // core messages are Windows-1251
  } catch (const std::exception& error) {
    // Messages from outside the core are decoded with the local 8-bit codec.
    Dialogs::Error(parent, QString::fromLocal8Bit(error.what()));
  }
  return false;
}

}  // namespace zlv::ui
