/*
 * Open goes through one function-local static state. While recording is on, it appends the fully
 * encoded URL to a list instead of calling QDesktopServices. TakeRequests swaps that list out, so
 * each request is returned exactly once and the next check starts empty.
 */
#include "ui/Shell.h"

#include <QDesktopServices>

namespace zlv::ui {
namespace {
struct ShellState {
  bool recording = false;
  QStringList requests;
};
ShellState& State() {
  static ShellState state;
  return state;
}
}  // namespace

void Shell::Open(const QUrl& url) {
  if (State().recording) {
    State().requests << url.toString(QUrl::FullyEncoded);
    return;
  }
  QDesktopServices::openUrl(url);
}

QUrl Shell::MailLink(const QString& displayName, const QString& address) {
  // RFC 6068: the "to" part may carry a display name when percent-encoded.
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(displayName + QStringLiteral(" <") + address + QLatin1Char('>'));
  return url;
}

void Shell::SetRecording(bool on) { State().recording = on; }

QStringList Shell::TakeRequests() {
  QStringList requests;
  requests.swap(State().requests);
  return requests;
}

}  // namespace zlv::ui
