// The date field of the record editor and the wizard: a masked text field of
// three two-digit groups (day, month, year in the order of the system's short
// date format, joined by its date separator) with a picture button at its
// right end that opens a calendar.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <array>
#include <functional>
#include <optional>

class QAction;

namespace zlv::ui {

// How the locale's short date format is fitted into the field.
struct DateFieldLayout {
  QChar Separator = QLatin1Char('.');
  std::array<char, 3> Order{'d', 'M', 'y'};           // group kinds, left to right
  std::array<bool, 3> LeadingZero{true, true, true};  // "dd" rather than "d"

  static DateFieldLayout FromLocale(const QLocale& locale);
  // Blanks for every digit, separators kept: "  .  .  ".
  QString EmptyText() const;
  // The date as the short format writes it, with a two-digit year; a day or
  // month the format writes without leading zero gets a leading blank.
  QString Format(const QDate& date) const;
  // The date a field text stands for; a two-digit year falls within 50 years
  // of `today`. Nothing when the text is no valid date.
  std::optional<QDate> Parse(const QString& text, const QDate& today) const;
};

class TDateEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TDateEdit(QWidget* parent = nullptr);

  // The text the record stores: blanks for empty positions, separators kept
  // ("  .  .  " when untouched, "07.03.26" when filled).
  QString StoredText() const;
  // Puts a stored text back into the field. A text that does not fit the
  // field (written by another system, say) is shown and kept as it is, so
  // saving the record again loses nothing; choosing a date restores the mask.
  void SetStoredText(const QString& text);

  // The picture button: date selection for this field.
  QAction* PictureButton() const { return FButton; }
  void ButtonClick();

  // Where the calendar goes: below the field with its right edge on the
  // field's right edge; at the field's left edge if it would start left of
  // the screen; above the field if it does not fit below it.
  static QPoint CalendarPosition(const QRect& field, const QSize& calendar, const QRect& screen);

  // For tests: answers the calendar instead of showing it (nothing = cancel).
  using Picker = std::function<std::optional<QDate>(const QDate& start)>;
  static void SetPickerForTests(Picker picker);

 private:
  void ApplyMask();

  DateFieldLayout FLayout;
  QAction* FButton = nullptr;
};

}  // namespace zlv::ui
