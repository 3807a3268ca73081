/*
 * Builds the About dialog: a sunken panel with the product name, version, year and two link labels
 * for the developer's mail and web addresses, a credits line, two bold memory labels and an OK
 * button. Memory figures come from the injected ISystemInfo. They are refreshed when the dialog is
 * built, each time it is shown, and on every window activation or deactivation. The web link is
 * enabled only while the system reports an internet connection. RunAboutWindow runs the dialog
 * modally.
 */
#include "ui/About.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/FormUtil.h"
#include "ui/Icons.h"
#include "ui/Product.h"
#include "ui/Shell.h"
#include "ui/SystemInfo.h"
#include "ui/Windows.h"

namespace zlv::ui {
namespace {

QLabel* CentredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QFont TitleFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}

}  // namespace

// Label styled as a hyperlink that emits clicked. It takes focus only by Tab, so keyboard users
// can activate it.
TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  // Blue while enabled; the disabled colour group stays grey.
  QPalette colours = palette();
  colours.setColor(QPalette::Active, QPalette::WindowText, Qt::blue);
  colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::blue);
  setPalette(colours);
}

// Fires only for a left-button release still inside the label, so pressing and then dragging off
// cancels the click; the base handler runs either way.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QLabel::mouseReleaseEvent(event);
}

// Return, Enter and Space are consumed as activation; all other keys go on to QLabel.
void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

TfmAbout::TfmAbout(ISystemInfo& system, QWidget* parent) : QDialog(parent), FSystem(system) {
  setWindowTitle(QStringLiteral("О проекте"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  Panel1 = new QFrame(this);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  lbNameProjekt = CentredLabel(ProductName(), Panel1);
  // Placeholder text; ShowVersionInfo replaces it when ProductVersion is non-empty.
  lbVersion = CentredLabel(QStringLiteral("ver. 1.0.0.0"), Panel1);
  lbYear = CentredLabel(ProductYear(), Panel1);
  for (QLabel* label : {lbNameProjekt, lbVersion, lbYear}) label->setFont(TitleFont());
  lbEMail = new TLinkLabel(DeveloperMailAddress(), Panel1);
  lbEMail->setToolTip(DeveloperMailAddress());
  lbURL = new TLinkLabel(DeveloperWebAddress(), Panel1);
  lbURL->setToolTip(DeveloperWebAddress());
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setSpacing(2);
  for (QLabel* label : {lbNameProjekt, lbVersion, lbYear, static_cast<QLabel*>(lbEMail),
                        static_cast<QLabel*>(lbURL)}) {
    panelLayout->addWidget(label);
  }

  lbSoAuthor = CentredLabel(QStringLiteral("Шифрование: TCryptLib, автор — команда Zelvane"), this);
  lbSoAuthor->setWordWrap(false);
  lbPhMemory = CentredLabel(QString(), this);
  lbMemLoad = CentredLabel(QString(), this);
  for (QLabel* label : {lbPhMemory, lbMemLoad}) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
  }
  btOK = new QPushButton(QStringLiteral("&OK"), this);
  btOK->setMinimumHeight(33);
  btOK->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(Panel1);
  layout->addWidget(lbSoAuthor);
  layout->addWidget(lbPhMemory);
  layout->addWidget(lbMemLoad);
  layout->addWidget(btOK);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(lbURL, &TLinkLabel::clicked, this, &TfmAbout::lbURLClick);
  connect(lbEMail, &TLinkLabel::clicked, this, &TfmAbout::lbEMailClick);

  NameControls({{Panel1, "Panel1"},
                {lbNameProjekt, "lbNameProjekt"},
                {lbVersion, "lbVersion"},
                {lbYear, "lbYear"},
                {lbEMail, "lbEMail"},
                {lbURL, "lbURL"},
                {lbSoAuthor, "lbSoAuthor"},
                {lbPhMemory, "lbPhMemory"},
                {lbMemLoad, "lbMemLoad"},
                {btOK, "btOK"}});

  // FormCreate.
  ShowMemoryInfo();
  // Must run after lbVersion exists, since it overwrites the placeholder text.
  ShowVersionInfo();
  FixSize(this, 292, 206);
}

// Both labels come from a single MemoryStatus snapshot, so total and load are read together; the
// total is formatted with the program locale.
void TfmAbout::ShowMemoryInfo() {
  const MemoryStatus status = FSystem.Memory();
  lbPhMemory->setText(PhysicalMemoryText(status.TotalPhysical, ProgramLocale()));
  lbMemLoad->setText(MemoryLoadText(status.Load));
}

void TfmAbout::ShowVersionInfo() {
  // The version the program was built as (a Linux program file carries no
  // version resource).
  const QString version = ProductVersion();
  if (!version.isEmpty()) lbVersion->setText(QStringLiteral("ver. ") + version);
}

void TfmAbout::lbURLClick() {
  // showEvent disables the label when offline; this check keeps a click from opening the web
  // address in that state.
  if (lbURL->isEnabled()) Shell::Open(QUrl(DeveloperWebAddress()));
}

void TfmAbout::lbEMailClick() {
  // Unlike the web link, the mail link is opened without checking connectivity.
  Shell::Open(Shell::MailLink(DeveloperMailDisplayName(), DeveloperMailAddress()));
}

bool TfmAbout::event(QEvent* event) {
  // Refreshing on activation changes keeps memory figures current when the user switches back to
  // the dialog; the event is still passed on to QDialog.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    ShowMemoryInfo();
  }
  return QDialog::event(event);
}

void TfmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowMemoryInfo();
  // Re-evaluated on every show, so connectivity changes between openings are picked up.
  lbURL->setEnabled(FSystem.InternetConnected());
  // Only program-initiated shows are centred, not spontaneous ones such as the window system
  // restoring the window.
  if (!event->spontaneous()) CentreOnScreen(this);
}

void RunAboutWindow(QWidget* parent) {
  // Lives on the stack; exec blocks until the dialog closes.
  TfmAbout about(SystemInfo(), parent);
  about.exec();
}

}  // namespace zlv::ui
