/*
 * Fits the locale's short date format into a masked line edit and converts between dates and the
 * field's text. The constructor reads the format once into a DateFieldLayout, and everything after
 * goes through it: ApplyMask builds the input mask from its separator, while Format and Parse turn
 * dates into text and back. ButtonClick ties them together: it parses the current text as the
 * calendar's start date and formats the date chosen. The calendar is a modal dialog placed by
 * CalendarPosition, unless a test picker is set, which is then asked instead.
 */
#include "ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/PictureIcons.h"
#include "ui/SystemInfo.h"

namespace zlv::ui {
namespace {

// StoredText turns it back into a space, so it never reaches the record.
constexpr QChar BlankChar = QLatin1Char('_');  // an empty position while typing

// A function-local static, created at first use; while it holds no function the real calendar is
// shown.
TDateEdit::Picker& TestPicker() {
  static TDateEdit::Picker picker;
  return picker;
}

// The calendar: the chosen date, or nothing when the user cancels.
std::optional<QDate> RunCalendar(TDateEdit* field, const QDate& start) {
  // Modal on the field; the calendar and buttons are children of the dialog and go with it when
  // the function returns.
  QDialog dialog(field);
  dialog.setWindowTitle(QStringLiteral("Выбор даты"));
  auto* calendar = new QCalendarWidget(&dialog);
  calendar->setLocale(ProgramLocale());
  calendar->setSelectedDate(start);
  calendar->setGridVisible(true);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Отмена"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(calendar);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A double click or Enter on a day accepts the dialog just as OK does.
  QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);

  // Sized first, so that frameGeometry below gives the real size to place by.
  dialog.adjustSize();
  const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
  const QScreen* screen = field->screen();
  // Without a screen, a 1024x768 area is assumed for placement.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  dialog.move(TDateEdit::CalendarPosition(fieldRect, dialog.frameGeometry().size(), available));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Still valid after exec returns, because the dialog and its children live until the end of this
  // scope.
  return calendar->selectedDate();
}

// Characters with a meaning of their own in an input mask.
bool IsMaskMetaChar(QChar c) { return QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}").contains(c); }

}  // namespace

// --- DateFieldLayout -------------------------------------------------------

DateFieldLayout DateFieldLayout::FromLocale(const QLocale& locale) {
  // Walks the format in runs of equal characters; for "d.M.yy" the runs are d, ., M, ., yy, giving
  // Order d,M,y, LeadingZero false,false,true and separator '.'.
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  DateFieldLayout layout;
  std::size_t groups = 0;
  bool separatorFound = false;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // A run of d, M or y becomes the next group, and a run of two or more letters asks for a
    // leading zero; groups past the third are ignored.
    if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && groups < 3) {
      layout.Order[groups] = static_cast<char>(c.unicode());
      layout.LeadingZero[groups] = run >= 2;
      ++groups;
    } else if (groups == 1 && !separatorFound && !c.isLetter() && c != QLatin1Char('\'')) {
      layout.Separator = c;
      separatorFound = true;
    }
    i += run;
  }
  const std::array<char, 3> order = layout.Order;
  // Accepted only with three groups, one of each kind, and a separator; "yyyy-MM-dd" passes with
  // Order y,M,d and separator '-'.
  const bool complete = groups == 3 && std::count(order.begin(), order.end(), 'd') == 1 &&
                        std::count(order.begin(), order.end(), 'M') == 1 &&
                        std::count(order.begin(), order.end(), 'y') == 1;
  // A format the field cannot hold (day names, say) falls back to dd.MM.yy.
  return complete && separatorFound ? layout : DateFieldLayout{};
}

QString DateFieldLayout::EmptyText() const {
  // Two spaces per group, the same as StoredText gives for an untouched field.
  return QStringLiteral("  ") + Separator + QStringLiteral("  ") + Separator + QStringLiteral("  ");
}

QString DateFieldLayout::Format(const QDate& date) const {
  QString text;
  for (std::size_t group = 0; group < 3; ++group) {
    if (group > 0) text += Separator;
    // The year keeps only two digits: 2026 gives 26, and 2005 gives 05 because years are always
    // zero-padded.
    int value = Order[group] == 'd'   ? date.day()
                : Order[group] == 'M' ? date.month()
                                      : date.year() % 100;
    const bool zero = Order[group] == 'y' || LeadingZero[group];
    // Width 2 with a fill character: day 7 gives " 7" when LeadingZero is false and "07" when it
    // is true.
    text += QStringLiteral("%1").arg(value, 2, 10, zero ? QLatin1Char('0') : QLatin1Char(' '));
  }
  return text;
}

std::optional<QDate> DateFieldLayout::Parse(const QString& text, const QDate& today) const {
  // Any count of parts other than three, as with a freely typed text, means no date.
  const QStringList parts = text.split(Separator);
  if (parts.size() != 3) return std::nullopt;
  int day = 0, month = 0, year = -1;
  for (std::size_t group = 0; group < 3; ++group) {
    // Trimmed because Format and StoredText pad groups with blanks.
    const QString part = parts[static_cast<qsizetype>(group)].trimmed();
    bool ok = false;
    const int value = part.toInt(&ok);
    // Rejects empty parts, parts longer than two characters and signs such as "-5" that toInt
    // would accept.
    if (!ok || part.size() > 2 || !part[0].isDigit()) return std::nullopt;
    if (Order[group] == 'd') day = value;
    if (Order[group] == 'M') month = value;
    if (Order[group] == 'y') year = value;
  }
  // The century that puts the year within 50 years of today.
  const int earliest = today.year() - 50;
  // With today in 2026 the earliest year is 1976 and the base century 1900: year 80 gives 1980,
  // while year 30 gives 1930, which is below 1976 and so becomes 2030.
  int fullYear = earliest - earliest % 100 + year;
  if (fullYear < earliest) fullYear += 100;
  // QDate marks impossible dates such as the 31st of February as invalid.
  const QDate date(fullYear, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

// --- TDateEdit -------------------------------------------------------------

TDateEdit::TDateEdit(QWidget* parent)
    : QLineEdit(parent), FLayout(DateFieldLayout::FromLocale(ProgramLocale())) {
  // Relies on FLayout being set already, which the initializer list does before the body runs.
  ApplyMask();
  // The trailing action is the picture button that opens the calendar.
  FButton = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  connect(FButton, &QAction::triggered, this, &TDateEdit::ButtonClick);
  // Room for eight characters and the button.
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.000")) + 30);
}

void TDateEdit::ApplyMask() {
  // Each group: an optional then a required digit ("0" and "9" in Qt's
  // notation); the year both required. The separator is a literal.
  const QString separator = IsMaskMetaChar(FLayout.Separator)
                                ? QStringLiteral("\\") + FLayout.Separator
                                : QString(FLayout.Separator);
  // For the default layout the mask is "09.09.99;_"; the character after ';' is the blank shown in
  // empty positions.
  setInputMask(QStringLiteral("09") + separator + QStringLiteral("09") + separator +
               QStringLiteral("99;") + BlankChar);
}

QString TDateEdit::StoredText() const {
  // text() drops the blanks; displayText() keeps every position.
  if (inputMask().isEmpty()) return text();
  QString shown = displayText();
  // A field showing "_7.03.__" is stored as " 7.03.  ".
  shown.replace(BlankChar, QLatin1Char(' '));
  return shown;
}

// A text fits when it splits into three groups of at most two digits each after trimming: "  .  .
// " fits, but "2026-03-07" does not.
void TDateEdit::SetStoredText(const QString& text) {
  const QStringList parts = text.split(FLayout.Separator);
  bool fits = parts.size() == 3;
  for (const QString& part : parts) {
    const QString digits = part.trimmed();
    fits = fits && digits.size() <= 2 &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
  }
  if (text.isEmpty() || fits) {
    // A mask dropped earlier for a text that did not fit is put back once a fitting text arrives.
    if (inputMask().isEmpty()) ApplyMask();
    QString masked;
    // An empty text still yields three blank groups, so the field shows its empty layout.
    for (qsizetype group = 0; text.isEmpty() ? group < 3 : group < parts.size(); ++group) {
      if (group > 0) masked += FLayout.Separator;
      // Digits sit at the right of their group, blanks before them.
      const QString digits = text.isEmpty() ? QString() : parts[group].trimmed();
      // Digits are aligned to the right: " 7" becomes "_7", with the mask's blank in the empty
      // position rather than a space.
      masked += QString(2 - digits.size(), BlankChar) + digits;
    }
    setText(masked);
  } else {
    // Without a mask the field takes any text unchanged.
    setInputMask(QString());
    setText(text);
  }
}

void TDateEdit::ButtonClick() {
  const QDate today = QDate::currentDate();
  // An empty or unparsable field opens the calendar on today.
  const QDate start = FLayout.Parse(StoredText(), today).value_or(today);
  // A picker that holds a function replaces the dialog.
  const std::optional<QDate> chosen = TestPicker() ? TestPicker()(start) : RunCalendar(this, start);
  // Cancel leaves the text as it was; a chosen date goes in through SetStoredText, which restores
  // the mask if it was off.
  if (chosen) SetStoredText(FLayout.Format(*chosen));
  // Focus returns to the field only when it can take it.
  if (isEnabled() && focusPolicy() != Qt::NoFocus) setFocus();
}

QPoint TDateEdit::CalendarPosition(const QRect& field, const QSize& calendar, const QRect& screen) {
  // A field at x 500 and 120 wide with a calendar 250 wide gives x 370; a field at x 100 would
  // give -30, left of a screen starting at 0, so x becomes 100.
  int x = field.left() + field.width() - calendar.width();
  if (x < screen.left()) x = field.left();
  int y = field.top() + field.height();
  // The calendar moves above the field when its bottom would pass the bottom of the screen.
  if (y + calendar.height() > screen.top() + screen.height()) y = field.top() - calendar.height();
  return {x, y};
}

// An empty function brings back the real calendar.
void TDateEdit::SetPickerForTests(Picker picker) { TestPicker() = std::move(picker); }

}  // namespace zlv::ui
