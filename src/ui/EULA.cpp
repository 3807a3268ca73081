/*
 * Builds the modal licence dialog: the licence as HTML in a read-only, scrolling text box inside a
 * group box, and below it a fixed-height panel with one centred OK button that accepts the dialog.
 * The window gets a fixed size from FixSize and is centred when the program shows it.
 * RunEulaWindow shows it modally and returns once it closes.
 */
#include "ui/EULA.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/FormUtil.h"
#include "ui/Icons.h"
#include "ui/Product.h"
#include "ui/Windows.h"

namespace zlv::ui {
namespace {
// The button panel's height in pixels, set directly and not scaled like the window's design size.
constexpr int PanelHeight = 41;
}  // namespace

QString TfmEULA::LicenceText() {
  // The single arg call puts in the product name for %1 and the developer's mail address for %2
  // together, so a percent sign inside either value is not read as a placeholder.
  return QStringLiteral(
             "<h3>Лицензионное соглашение с конечным пользователем программы %1</h3>"
             "<p>Настоящее соглашение заключается между вами (далее — Пользователь) и "
             "разработчиками программы %1 (далее — Разработчики). Устанавливая, копируя или "
             "иным образом используя программу, Пользователь принимает условия соглашения. "
             "Если Пользователь не согласен с ними, он не должен устанавливать и использовать "
             "программу.</p>"
             "<p><b>1. Права Пользователя.</b> Программа предоставляется бесплатно. Пользователь "
             "вправе устанавливать её на любое число компьютеров, пользоваться ею дома и в "
             "организации, а также передавать другим лицам неизменённый дистрибутив программы "
             "без взимания платы.</p>"
             "<p><b>2. Ограничения.</b> Запрещается продавать программу, выдавать её за своё "
             "произведение, удалять или изменять сведения о Разработчиках, а также "
             "распространять изменённые копии программы под её названием.</p>"
             "<p><b>3. Данные Пользователя.</b> Программа хранит записи Пользователя в файлах "
             "записей, зашифрованных паролем Пользователя. Сам пароль нигде не сохраняется; "
             "забытый пароль восстановить невозможно, и доступ к записям, зашифрованным этим "
             "паролем, будет утрачен. Пользователь сам отвечает за сохранность своего пароля и "
             "за резервные копии файлов записей. Программа не передаёт данные Пользователя по "
             "сети.</p>"
             "<p><b>4. Отказ от гарантий.</b> Программа предоставляется «как есть». "
             "Разработчики не дают никаких гарантий, явных или подразумеваемых, в том числе "
             "гарантий пригодности программы для определённой цели и её безошибочной "
             "работы.</p>"
             "<p><b>5. Ограничение ответственности.</b> Ни при каких обстоятельствах "
             "Разработчики не отвечают за любой ущерб, включая потерю данных, упущенную выгоду "
             "и перерывы в работе, возникший в связи с использованием программы или "
             "невозможностью её использования.</p>"
             "<p><b>6. Прочие условия.</b> Разработчики вправе изменять программу и условия "
             "соглашения в её новых версиях. Если какое-либо условие соглашения окажется "
             "недействительным, остальные условия сохраняют силу.</p>"
             "<p>Вопросы и пожелания направляйте по адресу %2.</p>")
      .arg(ProductName(), DeveloperMailAddress());
}

TfmEULA::TfmEULA(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Zelvane Lite - лицензионное соглашение"));
  setWindowIcon(AppIcon());
  // A title and a close button only, with a fixed-size frame on Windows, so the dialog cannot be
  // resized.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  gbEULA = new QGroupBox(QStringLiteral("Текст лицензионного соглашения"), this);
  reMain = new QTextEdit(gbEULA);
  reMain->setReadOnly(true);
  // Both scroll bars stay visible even when the text fits.
  reMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reMain->setHtml(LicenceText());
  auto* groupLayout = new QVBoxLayout(gbEULA);
  groupLayout->addWidget(reMain);

  // A plain widget whose fixed height keeps the button row the same whatever the window's height.
  pnForButton = new QWidget(this);
  pnForButton->setFixedHeight(PanelHeight);
  btOK = new QPushButton(QStringLiteral("&OK"), pnForButton);
  btOK->setMinimumSize(75, 25);
  auto* panelLayout = new QHBoxLayout(pnForButton);
  // Stretches on both sides keep OK centred.
  panelLayout->addStretch(1);
  panelLayout->addWidget(btOK);
  panelLayout->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  // No bottom margin, because the panel's own height gives the space below the button.
  layout->setContentsMargins(6, 6, 6, 0);
  layout->setSpacing(0);
  // Stretch factor 1 gives all extra height to the text box.
  layout->addWidget(gbEULA, 1);
  layout->addWidget(pnForButton);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  // The object names match the member names, so tests can find the controls.
  NameControls(
      {{gbEULA, "gbEULA"}, {reMain, "reMain"}, {pnForButton, "pnForButton"}, {btOK, "btOK"}});
  // Called last, after the layouts exist, because FixSize takes their size hint into account.
  FixSize(this, 424, 348);
}

void TfmEULA::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only for a show the program asked for, not one coming from the window system such as restoring
  // from minimised, so a position the user chose is kept.
  if (!event->spontaneous()) CentreOnScreen(this);
}

void RunEulaWindow(QWidget* parent) {
  TfmEULA eula(parent);
  // Modal; the result is ignored, so closing the window and pressing OK end it alike.
  eula.exec();
}

}  // namespace zlv::ui
