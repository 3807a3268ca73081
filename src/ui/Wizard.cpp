/*
 * Builds a resizable four-tab dialog. The first tab holds a start/end date group pushed to the
 * bottom, the second holds a memo, and the last two stay empty. A bottom strip carries four
 * buttons around a centred caption. RunWizardWindow creates the dialog on the stack and runs it
 * modally, so it is destroyed when exec returns.
 */
#include "ui/Wizard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/DateEdit.h"
#include "ui/FormUtil.h"
#include "ui/Metrics.h"
#include "ui/Windows.h"

namespace zlv::ui {

TfmWizard::TfmWizard(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("fmWizard"));
  setSizeGripEnabled(true);

  PageControl1 = new QTabWidget(this);
  QWidget* pages[4];
  for (int i = 0; i < 4; ++i) {
    // Created without a parent; addTab reparents each page into the tab widget, which then owns
    // it.
    pages[i] = new QWidget;
    PageControl1->addTab(pages[i], QStringLiteral("TabSheet%1").arg(i + 1));
  }

  gbExpired = new QGroupBox(QStringLiteral("Срок действия"), pages[0]);
  auto* lbStartDate = new QLabel(QStringLiteral("&с"), gbExpired);
  ceStartDate = new TDateEdit(gbExpired);
  lbStartDate->setBuddy(ceStartDate);
  auto* lbEndDate = new QLabel(QStringLiteral("п&о"), gbExpired);
  ceEndDate = new TDateEdit(gbExpired);
  lbEndDate->setBuddy(ceEndDate);
  auto* dates = new QHBoxLayout(gbExpired);
  dates->addWidget(lbStartDate);
  dates->addWidget(ceStartDate);
  dates->addSpacing(6);
  dates->addWidget(lbEndDate);
  dates->addWidget(ceEndDate);
  dates->addStretch(1);
  auto* first = new QVBoxLayout(pages[0]);
  // The stretch above the group takes the spare height, keeping the date group at the foot of the
  // page.
  first->addStretch(1);
  first->addWidget(gbExpired);

  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), pages[1]);
  auto* second = new QVBoxLayout(pages[1]);
  second->addWidget(Memo1);

  Panel1 = new QWidget(this);
  btSave = new QPushButton(QStringLiteral("btSave"), Panel1);
  btPrev = new QPushButton(QStringLiteral("btPrev"), Panel1);
  btNext = new QPushButton(QStringLiteral("btNext"), Panel1);
  btClose = new QPushButton(QStringLiteral("btClose"), Panel1);
  // The page navigation has no pages to drive, so both stay disabled; save
  // and close have no action yet.
  btPrev->setEnabled(false);
  btNext->setEnabled(false);
  // With auto-default off, Return in a date field or the memo does not press any of these buttons.
  for (QPushButton* button : {btSave, btPrev, btNext, btClose}) button->setAutoDefault(false);
  auto* caption = new QLabel(QStringLiteral("Panel1"), Panel1);
  caption->setAlignment(Qt::AlignCenter);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->addWidget(btSave);
  panelLayout->addWidget(caption, 1);
  panelLayout->addWidget(btPrev);
  panelLayout->addWidget(btNext);
  panelLayout->addWidget(btClose);

  auto* layout = new QVBoxLayout(this);
  // No bottom margin, so the button strip sits flush with the window's lower edge.
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(Panel1);

  NameControls({{PageControl1, "PageControl1"},
                {gbExpired, "gbExpired"},
                {ceStartDate, "ceStartDate"},
                {ceEndDate, "ceEndDate"},
                {Memo1, "Memo1"},
                {Panel1, "Panel1"},
                {btSave, "btSave"},
                {btPrev, "btPrev"},
                {btNext, "btNext"},
                {btClose, "btClose"}});
  const double scale = DesignScale(this);
  // The design size is scaled by DesignScale but never falls below what the layout needs;
  // expandedTo takes the larger value in each dimension.
  resize(QSize(Scaled(435, scale), Scaled(300, scale)).expandedTo(minimumSizeHint()));
}

void TfmWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring from minimised. Only a
  // show the program requests recentres the window, so a window the user has moved stays where it
  // is.
  if (!event->spontaneous()) CentreOnScreen(this);
}

void RunWizardWindow(QWidget* parent) {
  TfmWizard wizard(parent);
  wizard.exec();
}

}  // namespace zlv::ui
