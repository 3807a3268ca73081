// The date field: its stored text, the fitting of the locale's short date
// format, the calendar's start date, result and placement.
#include "ui/DateEdit.h"

#include <QAction>
#include <QtTest>

using namespace zlv::ui;

class DateEditTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program's own locale; a C locale would fall back to it too.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  // Resets the picker after every test, so a stub set by one test never answers another's
  // calendar.
  void cleanup() { TDateEdit::SetPickerForTests({}); }

  // Order names day, month and year as d, M and y in the locale's order, and the empty text keeps
  // two blanks per part with the locale's separator. The year always takes two digits, even for
  // yyyy. One-letter parts, as in M/d, are padded with a blank and two-letter parts with a zero,
  // so 7 March 2026 becomes " 3/ 7/26" in en_US and "07.03.26" in ru_RU.
  void layoutFollowsTheShortFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("march7");
    QTest::newRow("ru_RU dd.MM.yyyy") << QLocale(QLocale::Russian, QLocale::Russia) << "dMy"
                                      << "  .  .  "
                                      << "07.03.26";
    QTest::newRow("en_US M/d/yy") << QLocale(QLocale::English, QLocale::UnitedStates) << "Mdy"
                                  << "  /  /  "
                                  << " 3/ 7/26";
    QTest::newRow("sv_SE yyyy-MM-dd") << QLocale(QLocale::Swedish, QLocale::Sweden) << "yMd"
                                      << "  -  -  "
                                      << "26-03-07";
  }
  void layoutFollowsTheShortFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QString, order);
    QFETCH(QString, empty);
    QFETCH(QString, march7);
    const DateFieldLayout layout = DateFieldLayout::FromLocale(locale);
    QCOMPARE(QString::fromLatin1(layout.Order.data(), 3), order);
    QCOMPARE(layout.EmptyText(), empty);
    QCOMPARE(layout.Format(QDate(2026, 3, 7)), march7);
    // What the field writes it reads back.
    QCOMPARE(layout.Parse(march7, QDate(2026, 1, 1)), std::optional<QDate>(QDate(2026, 3, 7)));
  }

  // Dates are parsed against 1 June 2026. A two-digit year goes into this century unless that
  // lands more than 50 years ahead, so 70 gives 2070 but 80 gives 1980.
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // invalid: no date
    QTest::newRow("full") << "15.08.25" << QDate(2025, 8, 15);
    QTest::newRow("blank first digits") << " 5. 8.25" << QDate(2025, 8, 5);
    QTest::newRow("year of the last century") << "01.01.80" << QDate(1980, 1, 1);
    QTest::newRow("year within 50 years ahead") << "01.01.70" << QDate(2070, 1, 1);
    // A blank or partly typed mask, an impossible day and text in another layout each give no
    // date, which shows here as an invalid QDate.
    QTest::newRow("empty mask") << "  .  .  " << QDate();
    QTest::newRow("loaded empty mask") << ".  ." << QDate();
    QTest::newRow("no such day") << "31.02.26" << QDate();
    QTest::newRow("half typed") << "1 .  .  " << QDate();
    QTest::newRow("foreign text") << "2026-03-07" << QDate();
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // A default-built layout reads dd.MM.yy with dots, as every row here shows.
    const auto date = DateFieldLayout{}.Parse(text, QDate(2026, 6, 1));
    QCOMPARE(date.value_or(QDate()), expected);
  }

  // QLineEdit's text() drops the blanks of an input mask, so only StoredText returns the full
  // eight-character form.
  void untouchedFieldKeepsItsBlanks() {
    TDateEdit field;
    QCOMPARE(field.StoredText(), QStringLiteral("  .  .  "));
    QCOMPARE(field.text(), QStringLiteral(".."));  // why StoredText exists
  }

  // Loaded text gets back the blanks dropped at its ends: ".  ." regains two on each side and
  // "7.03.26" one in front, while an empty string becomes the empty mask.
  void storedTextsComeBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "07.03.26"
                          << "07.03.26";
    QTest::newRow("blank first digit") << " 7. 3.26"
                                       << " 7. 3.26";
    QTest::newRow("empty mask") << "  .  .  "
                                << "  .  .  ";
    // A record file drops the blanks at both ends of a field.
    QTest::newRow("loaded empty mask") << ".  ."
                                       << "  .  .  ";
    QTest::newRow("loaded date") << "7.03.26"
                                 << " 7.03.26";
    QTest::newRow("empty") << ""
                           << "  .  .  ";
    // Text the field cannot hold is kept as it is, so nothing is lost.
    QTest::newRow("foreign") << "2026-03-07"
                             << "2026-03-07";
    QTest::newRow("words") << "бессрочно"
                           << "бессрочно";
  }
  void storedTextsComeBack() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TDateEdit field;
    field.SetStoredText(stored);
    QCOMPARE(field.StoredText(), shown);
  }

  // Six digits typed from the start fill day, month and year, with the cursor skipping over the
  // dots.
  void typedDigitsFillTheMask() {
    TDateEdit field;
    field.setFocus();
    field.setCursorPosition(0);
    QTest::keyClicks(&field, QStringLiteral("070326"));
    QCOMPARE(field.StoredText(), QStringLiteral("07.03.26"));
  }

  // A field that is empty, or that holds no real date, opens the calendar on today.
  void calendarStartsAtTheFieldsDateOrToday_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("start");
    QTest::newRow("date") << "15.08.25" << QDate(2025, 8, 15);
    QTest::newRow("empty") << "" << QDate::currentDate();
    QTest::newRow("no such day") << "31.02.26" << QDate::currentDate();
  }
  void calendarStartsAtTheFieldsDateOrToday() {
    QFETCH(QString, text);
    QFETCH(QDate, start);
    TDateEdit field;
    field.SetStoredText(text);
    QDate seen;
    // Returning nullopt stands for a cancelled choice, so the stored text must stay as it was, an
    // empty one showing as the mask.
    TDateEdit::SetPickerForTests([&](const QDate& date) {
      seen = date;
      return std::nullopt;
    });
    field.PictureButton()->trigger();
    QCOMPARE(seen, start);
    QCOMPARE(field.StoredText(), text.isEmpty() ? QStringLiteral("  .  .  ") : text);  // cancelled
  }

  // Text outside the mask is held without the mask; choosing a date writes it in the short format
  // and brings the mask back.
  void chosenDateIsWrittenInTheShortFormat() {
    TDateEdit field;
    field.SetStoredText(QStringLiteral("2026-03-07"));  // unmasked foreign text
    TDateEdit::SetPickerForTests([](const QDate&) { return QDate(2027, 12, 31); });
    field.ButtonClick();
    QCOMPARE(field.StoredText(), QStringLiteral("31.12.27"));
    QVERIFY(!field.inputMask().isEmpty());  // the mask is back
  }

  void calendarPlacement_data() {
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QPoint>("expected");
    // Calendar 200 x 150 on a 1000 x 800 screen.
    QTest::newRow("below, right edges aligned") << QRect(300, 100, 100, 20) << QPoint(200, 120);
    // Right-aligning would give 150 - 200 = -50, off the screen, so the calendar starts at the
    // field's left edge, 50, instead.
    QTest::newRow("would start left of the screen") << QRect(50, 100, 100, 20) << QPoint(50, 120);
    // Below the field the calendar would end at 720 + 150 = 870, past 800, so it goes above at 700
    // - 150 = 550.
    QTest::newRow("no room below") << QRect(300, 700, 100, 20) << QPoint(200, 550);
  }
  void calendarPlacement() {
    QFETCH(QRect, field);
    QFETCH(QPoint, expected);
    QCOMPARE(TDateEdit::CalendarPosition(field, QSize(200, 150), QRect(0, 0, 1000, 800)), expected);
  }
};

QTEST_MAIN(DateEditTest)
#include "dateedit_test.moc"
