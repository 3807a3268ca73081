// Start-up: the application, the main window, then the hidden login window,
// which the main window brings up while nobody is logged in.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "crypt/Error.h"
#include "ui/Dialogs.h"
#include "ui/Main.h"
#include "ui/Text.h"
#include "ui/UserPwd.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(zlv::ui::AppTitle());
  // The standard dialogs and buttons speak Russian like the rest of the program.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  zlv::ui::TfmMain fmMain;
  zlv::ui::TfmUserPwd fmUserPwd(fmMain.Store(), &fmMain);
  fmMain.SetLoginWindow(&fmUserPwd);

  // Every record file and check string depends on the key pair: with a bad
  // one the program must not run at all.
  try {
    zlv::ui::ApplyInstallationKeys(fmMain, fmUserPwd);
  } catch (const zlv::Error& error) {
    zlv::ui::Dialogs::Error(nullptr, zlv::ui::FromCp(error.what()));
    return 1;
  }

  fmMain.show();
  fmMain.FormActivate();  // also where no window manager activates the new window
  return app.exec();
}
