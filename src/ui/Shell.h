// Hands web addresses and mail links to the desktop (default browser, mail
// program). Tests can record the requests instead.
#pragma once

#include <QStringList>
#include <QUrl>

namespace zlv::ui {

class Shell {
 public:
  // Opens url with the desktop's default program; the outcome is not examined.
  static void Open(const QUrl& url);
  // A mailto: link with a display name: "Name <address>".
  static QUrl MailLink(const QString& displayName, const QString& address);

  // For tests: record requests instead of opening them.
  static void SetRecording(bool on);
  static QStringList TakeRequests();
};

}  // namespace zlv::ui
