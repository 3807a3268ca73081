/*
 * Routes every message box and every file and font dialog through one shared TestState. Message
 * boxes are recorded and answered from a queue when test mode is on or answers are waiting, and
 * are shown for real otherwise. File and font dialogs take queued values first, return an empty
 * result in test mode, and otherwise run the Qt dialog. TakeShown and TakeFilePresets hand the
 * recorded lists to a test and empty them.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QFontDialog>

#include "ui/Text.h"

namespace zlv::ui {
namespace {

// Answers a test queued in advance, and what the user was shown.
struct TestState {
  // Makes message boxes record even with empty queues and keeps file and font dialogs from
  // opening.
  bool testMode = false;
  std::deque<QMessageBox::StandardButton> answers;
  std::deque<QString> fileNames;
  std::deque<std::optional<QFont>> fonts;
  QStringList shown;
  // Every file dialog's preset is appended, whether an answer was queued or not.
  QStringList filePresets;
};

// One state for the whole process, created on first use.
TestState& State() {
  static TestState state;
  return state;
}

// Either condition turns recording on; outside test mode, message boxes are shown again once the
// queued answers are used up.
bool Recording() { return State().testMode || !State().answers.empty(); }

QString WithFullStop(const QString& message) {
  return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  auto& state = State();
  if (Recording()) {
    // Recorded as "caption|text", the form TakeShown returns.
    state.shown << title + QLatin1Char('|') + text;
    // With nothing queued, the default button is the answer.
    if (state.answers.empty()) return defaultButton;
    const auto answer = state.answers.front();
    state.answers.pop_front();
    return answer;
  }
  QMessageBox box(icon, title, text, buttons, parent);
  box.setDefaultButton(defaultButton);
  // exec returns the pressed standard button as an int.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter,
                      const QString& defaultSuffix, const QString& preset) {
  auto& state = State();
  state.filePresets << preset;
  if (!state.fileNames.empty()) {
    QString name = state.fileNames.front();
    state.fileNames.pop_front();
    return name;
  }
  // In test mode with nothing queued, the dialog counts as cancelled.
  if (state.testMode) return {};
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(defaultSuffix);
  // Any name is accepted: the open dialog takes a file that does not exist
  // (the load then reports it), the save dialog does not ask before
  // replacing a file.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!preset.isEmpty()) dialog.selectFile(preset);
  // Cancel, or an accept with no selection, gives the empty string that callers take as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

void Dialogs::Information(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::NoIcon, AppTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void Dialogs::Error(QWidget* parent, const QString& message) {
  ShowBox(parent, QMessageBox::Critical, AppTitle(), WithFullStop(message), QMessageBox::Ok,
          QMessageBox::Ok);
}

QMessageBox::StandardButton Dialogs::Question(QWidget* parent, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
  return ShowBox(parent, QMessageBox::NoIcon, title, text, buttons, defaultButton);
}

QString Dialogs::OpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& preset) {
  return RunFileDialog(parent, QFileDialog::AcceptOpen, filter, defaultSuffix, preset);
}

QString Dialogs::SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& preset) {
  return RunFileDialog(parent, QFileDialog::AcceptSave, filter, defaultSuffix, preset);
}

std::optional<QFont> Dialogs::Font(QWidget* parent, const QFont& initial) {
  auto& state = State();
  // A queued nullopt is returned as it is, which callers take as a cancelled dialog.
  if (!state.fonts.empty()) {
    auto font = state.fonts.front();
    state.fonts.pop_front();
    return font;
  }
  if (state.testMode) return std::nullopt;
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return font;
}

void Dialogs::QueueAnswer(QMessageBox::StandardButton button) { State().answers.push_back(button); }
void Dialogs::QueueFileName(const QString& path) { State().fileNames.push_back(path); }
void Dialogs::QueueFont(const std::optional<QFont>& font) { State().fonts.push_back(font); }
void Dialogs::SetTestMode(bool on) { State().testMode = on; }

QStringList Dialogs::TakeShown() {
  QStringList shown;
  // The swap hands the list out and leaves the state empty, so each call returns only what was
  // recorded since the previous one.
  shown.swap(State().shown);
  return shown;
}

QStringList Dialogs::TakeFilePresets() {
  QStringList presets;
  presets.swap(State().filePresets);
  return presets;
}

}  // namespace zlv::ui
