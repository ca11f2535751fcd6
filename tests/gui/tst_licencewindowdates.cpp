/*
 * Qt Test cases that check how the licence window reads, shows, colours and stores dates when the
 * licence file's date format differs from the default locale. Each test sets the default QLocale,
 * writes a settings file and a licence file into a fresh folder through the LicenceWindowTest
 * base, opens the window and drives its fields and slots directly. It then compares field texts,
 * text colours, the date note, scripted message texts and the file's bytes. The fixed date Today
 * is handed to the base, and the expectations treat it as the current date. init gives each test
 * an empty folder, and cleanup closes the window and restores the default locale captured at
 * construction, so one row's locale does not carry into the next.
 */
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/lists/LicenceListWindow.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace quilo;
using namespace quilo::test;

// Registers QLocale with the meta-type system so that QTest::addColumn<QLocale> and QFETCH can
// carry locales as row data.
Q_DECLARE_METATYPE(QLocale)

namespace {

// The tests' fixed current date, 10 March 2025: a new record starts on 10.03.2025 and ends on
// 10.03.2026, and "yesterday" is 09.03.2025.
const QDate Today(2025, 3, 10);

QString Line(int n, const QString& end) {
    return RecordBuilder()
        .vendor(QStringLiteral("Vendor%1").arg(n))
        .email(QStringLiteral("v%1@example.com").arg(n))
        .start(QStringLiteral("01.01.2024"))
        .end(end)
        .rawLine();
}

} // namespace

// A licence file keeps its date format when it is opened under another locale.
class TestLicenceWindowDates : public LicenceWindowTest {
    Q_OBJECT
public:
    // The base receives Today, so colours and new-record dates depend on this date rather than on
    // the clock.
    TestLicenceWindowDates() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // Runs before every test function and every data row, so each one starts with an empty folder.
    void init() { freshFolder(); }
    void cleanup() {
        closeWindowAndFolder();
        // Puts back the locale saved at construction; without this, a row's QLocale::setDefault
        // would change how later tests read and show dates.
        QLocale::setDefault(m_locale);
    }

    void germanFileWorksUnderAnyLocale_data();
    void germanFileWorksUnderAnyLocale();
    void newFileTakesTheLocaleFormat();
    void typedDatesAreStoredAsMeant_data();
    void typedDatesAreStoredAsMeant();
    void anAmbiguousDateIsNotSavedUnseen();
    void endDateColourFollowsTheWarningDays_data();
    void endDateColourFollowsTheWarningDays();
    void endDateColourFollowsATypedDate_data();
    void endDateColourFollowsATypedDate();

private:
    // Writes the settings before the licence file and only then opens the window, because the
    // window reads both files when it opens; returns the window that openWindow gives back.
    LicenceWindow& start(const QByteArray& licence) {
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n"); // English
        WriteBytes(m_paths->licenceFile(), licence);
        return openWindow();
    }
    QString endDate() const { return control<QLineEdit>(*m_window, "endDateEdit")->text(); }
    // The expiry state shows only as the Text colour of the end-date field's palette, so tests
    // compare that colour.
    QColor endDateColour() const {
        return control<QLineEdit>(*m_window, "endDateEdit")->palette().color(QPalette::Text);
    }

    // Default-constructed QLocale takes the default locale in force when the test object is built,
    // which is before any test changes it.
    const QLocale m_locale; // the default locale before the test
};

// The German-format file is opened under the C locale, a locale whose own format differs (en_US)
// and one whose format matches (de_DE).
void TestLicenceWindowDates::germanFileWorksUnderAnyLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void TestLicenceWindowDates::germanFileWorksUnderAnyLocale() {
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    // Three records: end 31.12.2030 is years away, 09.03.2025 is the day before Today and
    // 01.02.2024 is long past, so two of the three are expired.
    const QByteArray file = (Line(1, QStringLiteral("31.12.2030")) + "\r\n" + Line(2, QStringLiteral("09.03.2025")) +
                             "\r\n" + Line(3, QStringLiteral("01.02.2024")) + "\r\n")
                                .toUtf8();
    LicenceWindow& w = start(file);
    // No message may appear on opening; if one does, its text becomes the failure message.
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    // The tooltip names the file's format, not the default locale's, in every row.
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->toolTip(), QStringLiteral("Date format: dd.MM.yyyy"));
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->toolTip(), QStringLiteral("Date format: dd.MM.yyyy"));
    // The first record is shown on opening, and its 2030 end date is neither expired nor near.
    QCOMPARE(endDateColour(), QColor(Qt::black));
    w.onLastClicked();
    QCOMPARE(endDateColour(), LicenceWindow::expiredColor());
    // Steps back from the last record to the second one, whose end date is 09.03.2025.
    w.onPreviousClicked();
    QCOMPARE(endDateColour(), LicenceWindow::expiredColor()); // yesterday

    // The expired list opens and sorts its end dates as dates.
    QList<int> expired;
    // onListExpiredTriggered opens a modal list and does not return until it closes, so this
    // zero-delay timer runs inside the list's event loop: it finds the modal window, sorts by
    // header section 3, reads the row order and closes the list to let the slot return.
    QTimer::singleShot(0, this, [&] {
        auto* list = qobject_cast<LicenceListWindow*>(QApplication::activeModalWidget());
        QVERIFY2(list, "the list window is not open");
        // Emitting the header's signal sorts as a click would, without placing a mouse event on
        // the header.
        Q_EMIT control<QTableView>(*list, "recordView")->horizontalHeader()->sectionClicked(3); // as a click does
        expired = list->rows().recordOrder();
        list->close();
    });
    w.onListExpiredTriggered();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    // Only the two expired records may be listed, and their order must follow the dates.
    QCOMPARE(expired, (QList<int>{2, 1}));

    // A new record starts with dates in the file's format; a date in another format is
    // refused, and the warning shows the file's format.
    w.onNewClicked();
    // A new record starts on Today in the file's format, with the end one year later.
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(endDate(), QStringLiteral("10.03.2026"));
    control<QLineEdit>(w, "vendorEdit")->setText(QStringLiteral("Vendor4"));
    control<QLineEdit>(w, "emailEdit")->setText(QStringLiteral("v4@example.com"));
    // Day 32 exists in no month, so parsing fails whatever the format.
    control<QLineEdit>(w, "endDateEdit")->setText(QStringLiteral("32.1.2026"));
    w.onSaveClicked();
    // The warning names the field, repeats the typed text and shows the file's format with an
    // example date.
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn),
             QStringList{QStringLiteral("Expiration date: \"32.1.2026\" is not a valid date.\n"
                                        "Please enter the date as dd.MM.yyyy (for example 31.12.2025).")});
    // A refused save must leave the file byte for byte as it was.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    // A short form with one-digit day and month and a two-digit year is accepted and saved as
    // 01.02.2026, padded and with a four-digit year.
    control<QLineEdit>(w, "endDateEdit")->setText(QStringLiteral("1.2.26"));
    w.onSaveClicked();
    // Starts from FieldCount empty fields and sets only the four the test typed, so the expected
    // line has empty text in every other field.
    QStringList saved(FieldCount);
    saved[FieldVendor] = QStringLiteral("Vendor4");
    saved[FieldEmail] = QStringLiteral("v4@example.com");
    saved[FieldStartDate] = QStringLiteral("10.03.2025");
    saved[FieldEndDate] = QStringLiteral("01.02.2026");
    // The new record is appended as one CRLF-ended line after the unchanged earlier bytes.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file + joinFields(saved).toUtf8() + "\r\n");
}

// The rows show that the warning window includes both ends: with 30 days, offsets 0 to 30 are
// expiring and 31 is black; with 0, only a past end date is coloured.
void TestLicenceWindowDates::endDateColourFollowsTheWarningDays_data() {
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<int>("daysFromToday"); // the end date
    QTest::addColumn<QColor>("colour");
    const QColor black(Qt::black);
    QTest::newRow("30 days, yesterday") << 30 << -1 << LicenceWindow::expiredColor();
    QTest::newRow("30 days, today") << 30 << 0 << LicenceWindow::expiringColor();
    QTest::newRow("30 days, today+30") << 30 << 30 << LicenceWindow::expiringColor();
    QTest::newRow("30 days, today+31") << 30 << 31 << black;
    QTest::newRow("7 days, today+7") << 7 << 7 << LicenceWindow::expiringColor();
    QTest::newRow("7 days, today+8") << 7 << 8 << black;
    QTest::newRow("off, yesterday") << 0 << -1 << LicenceWindow::expiredColor();
    QTest::newRow("off, today") << 0 << 0 << black;
    QTest::newRow("off, tomorrow") << 0 << 1 << black;
}

void TestLicenceWindowDates::endDateColourFollowsTheWarningDays() {
    QFETCH(int, warnDays);
    QFETCH(int, daysFromToday);
    QFETCH(QColor, colour);
    // The German locale matches the file's dd.MM.yyyy, so only the warning days can change the
    // colour.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The warning days are line 9 of the settings file (line 8 empty: the default backup folder).
    const QByteArray settings = "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n\r\n" + QByteArray::number(warnDays) + "\r\n";
    WriteBytes(m_paths->settingsFile(), settings);
    // The end date is Today shifted by the row's offset, in the file's format; an offset of 30
    // gives 09.04.2025.
    WriteBytes(m_paths->licenceFile(),
               Line(1, Today.addDays(daysFromToday).toString(QStringLiteral("dd.MM.yyyy"))).toUtf8() + "\r\n");
    openWindow();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    QCOMPARE(endDateColour(), colour);
}

namespace {

// One record whose dates are written in the given form.
QString DatedLine(const QString& start, const QString& end) {
    // Like Line, but with a fixed vendor and email and both dates given as text, so the file's
    // format can be any form the test needs.
    return RecordBuilder()
        .vendor(QStringLiteral("Vendor"))
        .email(QStringLiteral("v@example.com"))
        .start(start)
        .end(end)
        .rawLine();
}

} // namespace

// Leaving the end date, the colour follows the date typed (the record stored before had
// another colour); text that is no date shows as a later date would.
void TestLicenceWindowDates::endDateColourFollowsATypedDate_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("colour");
    // Each stored end date is chosen to give a colour other than the expected one, so the check
    // before typing shows that any change comes from the typed text.
    QTest::newRow("yesterday") << "31.12.2030"
                               << "9.3.25" << LicenceWindow::expiredColor();
    QTest::newRow("within the warning days") << "31.12.2030"
                                             << "17.03.2025" << LicenceWindow::expiringColor();
    QTest::newRow("years on, year-month-day") << "01.02.2024"
                                              << "2030-12-31" << QColor(Qt::black);
    QTest::newRow("no date") << "01.02.2024"
                             << "32.1.2025" << QColor(Qt::black);
}

void TestLicenceWindowDates::endDateColourFollowsATypedDate() {
    QFETCH(QString, end);
    QFETCH(QString, typed);
    QFETCH(QColor, colour);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LicenceWindow& w = start(DatedLine(QStringLiteral("01.01.2024"), end).toUtf8() + "\r\n");
    // Checks that the colour differs before typing, so the final comparison proves the change.
    QVERIFY(endDateColour() != colour);
    auto* edit = control<QLineEdit>(w, "endDateEdit");
    // Selecting all first makes the typed keys replace the stored text instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return); // leaves the field as far as the field knows
    QCOMPARE(endDateColour(), colour);
}

void TestLicenceWindowDates::newFileTakesTheLocaleFormat() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With an empty licence file there is no format to keep, so the window takes the en_US short
    // date form M/d/yyyy.
    LicenceWindow& w = start(QByteArray());
    // The end date, Today plus one year, is already shown in that format on opening.
    QCOMPARE(endDate(), QStringLiteral("3/10/2026"));
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->toolTip(), QStringLiteral("Date format: M/d/yyyy"));
}

// A date typed into a register of another date format than the user's habit is read as the
// user meant it, shown in the register's format on leaving the field, stored so, and the
// reading named in the status bar whenever it was not the register's own.
void TestLicenceWindowDates::typedDatesAreStoredAsMeant_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("startDate"); // the record's start date, in the file's format
    QTest::addColumn<QString>("end");       // the record's end date, in the file's format
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("note"); // the status bar's note in full, empty: none
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Builds the expected note for a text read in the system's own format: the typed text, the
    // date in words, the format used, the stored text and the file's format.
    const auto read = [](const char* typed, const char* words, const char* how, const char* stored, const char* file) {
        return QStringLiteral("Expiration date: \"%1\" was read as %2 (%3, as your system writes dates). It is "
                              "stored as %4, in the register's date format %5.")
            .arg(QLatin1String(typed), QLatin1String(words), QLatin1String(how), QLatin1String(stored),
                 QLatin1String(file));
    };
    // Under en_US, 1/2/2028 is read month first as 2 January and stored as 02.01.2028 in the
    // file's day-first form.
    QTest::newRow("German file, en_US, US date")
        << us << "01.01.2024"
        << "31.12.2030"
        << "1/2/2028"
        << "02.01.2028" << read("1/2/2028", "2 January 2028", "M/d/yyyy", "02.01.2028", "dd.MM.yyyy");
    // 12/31/2027 fits only a month-first reading, as there is no month 31.
    QTest::newRow("German file, en_US, US-only date")
        << us << "01.01.2024"
        << "31.12.2030"
        << "12/31/2027"
        << "31.12.2027" << read("12/31/2027", "31 December 2027", "M/d/yyyy", "31.12.2027", "dd.MM.yyyy");
    // A dotted date is read in the file's own format, so no note appears.
    QTest::newRow("German file, en_US, German date") << us << "01.01.2024"
                                                     << "31.12.2030"
                                                     << "1.2.28"
                                                     << "01.02.2028"
                                                     << "";
    QTest::newRow("German file, de_DE") << de << "01.01.2024"
                                        << "31.12.2030"
                                        << "1.2.2028"
                                        << "01.02.2028"
                                        << "";
    // Under de_DE in a MM/dd/yyyy file, 1.2.2028 is read as 1 February and stored as 02/01/2028.
    QTest::newRow("US file, de_DE, German date")
        << de << "01/01/2024"
        << "12/31/2030"
        << "1.2.2028"
        << "02/01/2028" << read("1.2.2028", "1 February 2028", "dd.MM.yyyy", "02/01/2028", "MM/dd/yyyy");
    // 1/2/2028 matches the file's own format, so it is read as 1 February without a note and
    // padded to 01/02/2028.
    QTest::newRow("US file, de_DE, US date") << de << "01/01/2024"
                                             << "12/31/2030"
                                             << "1/2/2028"
                                             << "01/02/2028"
                                             << "";
    QTest::newRow("ISO file, de_DE") << de << "2024-01-01"
                                     << "2030-12-31"
                                     << "1.2.2028"
                                     << "2028-02-01"
                                     << read("1.2.2028", "1 February 2028", "dd.MM.yyyy", "2028-02-01", "yyyy-MM-dd");
    QTest::newRow("ISO file, en_US") << us << "2024-01-01"
                                     << "2030-12-31"
                                     << "1/2/2028"
                                     << "2028-01-02"
                                     << read("1/2/2028", "2 January 2028", "M/d/yyyy", "2028-01-02", "yyyy-MM-dd");
    // An ISO date with one-digit month and day is read in the ISO file's own format and padded,
    // without a note.
    QTest::newRow("ISO file, C") << QLocale::c() << "2024-01-01"
                                 << "2030-12-31"
                                 << "2028-1-2"
                                 << "2028-01-02"
                                 << "";
    QTest::newRow("German file, C, ISO date")
        << QLocale::c() << "01.01.2024"
        << "31.12.2030"
        << "2028-01-02"
        << "02.01.2028" << read("2028-01-02", "2 January 2028", "yyyy-MM-dd", "02.01.2028", "dd.MM.yyyy");
    // An ISO date typed into a German file is named as year-month-day, not as the system's format.
    QTest::newRow("German file, en_US, ISO date")
        << us << "01.01.2024"
        << "31.12.2030"
        << "2028-01-02"
        << "02.01.2028"
        << QStringLiteral("Expiration date: \"2028-01-02\" was read as 2 January 2028 (year-month-day). It is "
                          "stored as 02.01.2028, in the register's date format dd.MM.yyyy.");
    // 1-2-2028 fits neither the file's nor the system's format exactly; it is read in the file's
    // order, and the note gives the system's reading, 2 January, as the other meaning.
    QTest::newRow("German file, en_US, dashes (ambiguous)")
        << us << "01.01.2024"
        << "31.12.2030"
        << "1-2-2028"
        << "01.02.2028"
        << QStringLiteral("Expiration date: \"1-2-2028\" was read as 1 February 2028 (dd.MM.yyyy, the register's "
                          "date format); written as your system writes dates it would be 2 January 2028. It is "
                          "stored as 01.02.2028.");
}

void TestLicenceWindowDates::typedDatesAreStoredAsMeant() {
    QFETCH(QLocale, locale);
    QFETCH(QString, startDate);
    QFETCH(QString, end);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, note);
    QLocale::setDefault(locale);
    LicenceWindow& w = start(DatedLine(startDate, end).toUtf8() + "\r\n");
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    auto* edit = control<QLineEdit>(w, "endDateEdit");
    auto* noteLabel = control<QLabel>(w, "dateNoteLabel");
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return); // leaves the field as far as the field knows
    QCOMPARE(edit->text(), stored);
    // The full note is compared through the label's tooltip, and only while the label is visible;
    // an empty expectation means the label must stay hidden.
    QCOMPARE(noteLabel->isVisibleTo(&w) ? noteLabel->toolTip() : QString(), note);
    // The label must be shown exactly when it has text.
    QCOMPARE(noteLabel->isVisibleTo(&w), !noteLabel->text().isEmpty());
    w.onSaveClicked();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    // The start date stays as it was, and only the end date is rewritten in its stored form.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), DatedLine(startDate, stored).toUtf8() + "\r\n");
    // Saving clears the note.
    QVERIFY(!noteLabel->isVisibleTo(&w));
}

// Typed and saved at once, a date that could have meant another day is saved only after the
// user has seen how it was read.
void TestLicenceWindowDates::anAmbiguousDateIsNotSavedUnseen() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray file = DatedLine(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2030")).toUtf8() + "\r\n";
    LicenceWindow& w = start(file);
    auto* edit = control<QLineEdit>(w, "startDateEdit");
    edit->selectAll();
    // No Return is pressed, so the field is never left and the save itself must read the ambiguous
    // text.
    QTest::keyClicks(edit, QStringLiteral("3 4 2027"));
    // Scripts a "no" to the next question, declining the save.
    m_messages.answer(false);
    w.onSaveClicked();
    // The question uses the start field's label and the same reading text as the note, followed by
    // the confirmation question.
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask),
             QStringList{QStringLiteral(
                 "License date: \"3 4 2027\" was read as 3 April 2027 (dd.MM.yyyy, the register's date format); "
                 "written as your system writes dates it would be 4 March 2027. It is stored as 03.04.2027.\n\n"
                 "Save the record with this date?")});
    // Declining leaves the file unchanged.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    // Even when the save is declined, the field shows the date as it was read, in the file's
    // format.
    QCOMPARE(edit->text(), QStringLiteral("03.04.2027"));
    // Seen: the next save asks nothing.
    w.onSaveClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QCOMPARE(ReadBytes(m_paths->licenceFile()),
             DatedLine(QStringLiteral("03.04.2027"), QStringLiteral("31.12.2030")).toUtf8() + "\r\n");
}

// Generates main, which creates the application object that the widgets need and runs every test
// slot with its data rows.
QTEST_MAIN(TestLicenceWindowDates)
#include "tst_licencewindowdates.moc"
