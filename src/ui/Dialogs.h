// Thin wrappers around message boxes and file/font dialogs. Every window asks
// through these, so a test can queue the answers in advance and read back
// what the user was shown, without a modal loop.
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace zlv::ui {

class Dialogs {
 public:
  // A plain message: application title as caption, no icon, one OK button.
  static void Information(QWidget* parent, const QString& text);
  // The standard error box: caption "Zelvane", the message with a full stop
  // appended, an error icon, OK.
  static void Error(QWidget* parent, const QString& message);
  // A question with its own title and buttons; returns the button pressed.
  static QMessageBox::StandardButton Question(QWidget* parent, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton);

  // A file to open / a name to save under; empty when cancelled.
  static QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& preset);
  static QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& preset);
  // A font, or nothing when cancelled.
  static std::optional<QFont> Font(QWidget* parent, const QFont& initial);

  // --- for tests -----------------------------------------------------------
  // When the queue holds answers, dialogs take the next one instead of
  // showing themselves; message boxes are then recorded, not shown.
  static void QueueAnswer(QMessageBox::StandardButton button);
  static void QueueFileName(const QString& path);  // empty string = cancel
  static void QueueFont(const std::optional<QFont>& font);
  // Turns on recording: messages are recorded instead of shown, even with
  // nothing queued (a question with no queued answer then gets its default).
  static void SetTestMode(bool on);
  // What was shown since the last TakeShown(): "caption|text" per box.
  static QStringList TakeShown();
  // File dialogs asked for (their presets), since the last call.
  static QStringList TakeFilePresets();
};

}  // namespace zlv::ui
