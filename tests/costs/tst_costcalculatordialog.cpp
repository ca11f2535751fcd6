/*
 * Qt Test suite that drives CostCalculatorDialog through setFigures, show, exec and its named
 * child widgets, checking captions per interface language, the fixed layout, how the figures are
 * normalised, and how price per user and total are worked out on opening and on Calc. Each test
 * builds a fresh dialog around a ScriptedMessages double, whose shown() and texts() report the
 * messages the dialog raised, so error counts can be compared exactly. Widgets are found only by
 * object name, so priceEdit, usersEdit, pricePerUserEdit, totalEdit, calculateButton, closeButton
 * and the matching Label names are part of what is tested. Modal tests post a zero-delay timer
 * before exec() so their checks run inside the dialog's own event loop and then close it.
 */
#include "core/settings/InterfaceLanguage.h"
#include "gui/costs/CostCalculatorDialog.h"

#include "support/TestDoubles.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace quilo;
using namespace quilo::test;

// Registers QLocale with the meta-type system for the locale data column of
// readsTheRegistersDecimalMark.
Q_DECLARE_METATYPE(QLocale)

class TestCostCalculatorDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void texts_data();
    void texts();
    void languageSwitchesBack();
    void layout();
    void setFiguresTrimsAndNormalises();
    void showComputesAtOnce();
    void readsTheRegistersDecimalMark_data();
    void readsTheRegistersDecimalMark();
    void showEmptiesEarlierResults();
    void emptyFiguresShowNothing();
    void recalculation_data();
    void recalculation();
    void typedPricePerUserWins();
    void modalOpeningsComputeEachTimeAndClose();
    void enterCalculates_data();
    void enterCalculates();
    void keysThatClose_data();
    void keysThatClose();

private:
    // Aborts the whole run with qFatal when no line edit has this name, so callers can dereference
    // the result without checking.
    static QLineEdit* edit(CostCalculatorDialog& form, const char* name) {
        auto* e = form.findChild<QLineEdit*>(QLatin1String(name));
        if (!e)
            qFatal("no field %s", name);
        return e;
    }
    // Derives the label name by swapping Edit for Label, e.g. pricePerUserEdit becomes
    // pricePerUserLabel; a missing label yields "<missing>" so it shows up as a QCOMPARE mismatch
    // instead of a crash.
    static QString label(CostCalculatorDialog& form, const char* editName) {
        auto* l = form.findChild<QLabel*>(
            QString::fromLatin1(editName).replace(QLatin1String("Edit"), QLatin1String("Label")));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    // Returns null when no button has this name; layout checks for that, while the other tests
    // dereference the result directly.
    static QPushButton* button(CostCalculatorDialog& form, const char* name) {
        return form.findChild<QPushButton*>(QLatin1String(name));
    }
};

// Every expected result below is written with a comma decimal mark (e.g. "33,33"), which matches
// this German default; readsTheRegistersDecimalMark changes it and restores it.
void TestCostCalculatorDialog::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Runs after each test function and fails if any top-level window is still visible, naming it by
// object name; this is why tests hide the form before their comparisons, since a failed comparison
// returns early and would otherwise leave the window open.
void TestCostCalculatorDialog::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// Only language 0 is expected to give German; 1, 2 and -1 all give English, so any other value
// falls back to English.
void TestCostCalculatorDialog::texts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // caption, four labels, calc, close
    const QStringList german{"Kalkulieren",  "Preis",     "Nutzeranzahl", "Preis/User",
                             "Gesamtkosten", "Berechnen", "Schliessen"};
    const QStringList english{"Calculate", "Price", "Number of users", "Price/User", "Total costs", "Calc", "Close"};
    QTest::newRow("0 German") << 0 << german;
    QTest::newRow("1 English") << 1 << english;
    QTest::newRow("2 English") << 2 << english;
    QTest::newRow("-1 English") << -1 << english;
}

// The language is set after the dialog is built but before show, so the captions are expected to
// be applied on showing, not in the constructor.
void TestCostCalculatorDialog::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    setInterfaceLanguage(language);
    form.show();
    // All seven texts are read while the form is visible, then the form is hidden before the
    // single comparison.
    const QStringList shown{form.windowTitle(),
                            label(form, "priceEdit"),
                            label(form, "usersEdit"),
                            label(form, "pricePerUserEdit"),
                            label(form, "totalEdit"),
                            button(form, "calculateButton")->text(),
                            button(form, "closeButton")->text()};
    form.hide();
    QCOMPARE(shown, texts);
}

// One dialog is shown three times with languages 0, 1, 0, which proves the captions are reapplied
// on every showing and can switch back to German.
void TestCostCalculatorDialog::languageSwitchesBack() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    for (int language : {0, 1, 0}) {
        setInterfaceLanguage(language);
        form.show();
        const QString title = form.windowTitle();
        const QString close = button(form, "closeButton")->text();
        form.hide();
        QCOMPARE(title, language == 0 ? QStringLiteral("Kalkulieren") : QStringLiteral("Calculate"));
        QCOMPARE(close, language == 0 ? QStringLiteral("Schliessen") : QStringLiteral("Close"));
    }
}

// Width and height are pinned to 177 by 226 through equal minimum and maximum sizes, and the
// "background" child must cover exactly the client rectangle.
void TestCostCalculatorDialog::layout() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.show();
    QCOMPARE(form.size(), QSize(177, 226));
    QCOMPARE(form.minimumSize(), QSize(177, 226));
    QCOMPARE(form.maximumSize(), QSize(177, 226));
    auto* gradient = form.findChild<QWidget*>(QStringLiteral("background"));
    QVERIFY(gradient);
    QCOMPARE(gradient->geometry(), form.rect());

    // Label above its field, the fields stacked in order, all inside the window.
    int previousBottom = -1;
    // previousBottom starts at -1 so the first label may sit at the very top; each later label
    // must start below the previous field.
    for (const char* name : {"priceEdit", "usersEdit", "pricePerUserEdit", "totalEdit"}) {
        QLineEdit* field = edit(form, name);
        auto* fieldLabel =
            form.findChild<QLabel*>(QString::fromLatin1(name).replace(QLatin1String("Edit"), QLatin1String("Label")));
        QVERIFY(fieldLabel);
        // mapTo(&form) puts fields and labels into form coordinates, so the order checks hold even
        // if they sit inside nested widgets.
        const QRect f(field->mapTo(&form, QPoint(0, 0)), field->size());
        const QRect l(fieldLabel->mapTo(&form, QPoint(0, 0)), fieldLabel->size());
        QCOMPARE(field->width(), 150);
        QVERIFY2(l.bottom() < f.top() && l.left() == f.left(), name);
        QVERIFY2(l.top() > previousBottom, name);
        QVERIFY2(form.rect().contains(f), name);
        QVERIFY(!field->isReadOnly());
        previousBottom = f.bottom();
    }
    // Both buttons must lie below the last field, Calc to the left of Close, flat, and each placed
    // directly inside a QFrame.
    QPushButton* calc = button(form, "calculateButton");
    QPushButton* close = button(form, "closeButton");
    QVERIFY(calc && close);
    QVERIFY(calc->isFlat() && close->isFlat());
    const QRect c(calc->mapTo(&form, QPoint(0, 0)), calc->size());
    const QRect x(close->mapTo(&form, QPoint(0, 0)), close->size());
    QVERIFY(c.top() > previousBottom);
    QVERIFY(c.right() < x.left());
    QVERIFY(form.rect().contains(c) && form.rect().contains(x));
    QVERIFY(qobject_cast<QFrame*>(calc->parentWidget()));
    QVERIFY(qobject_cast<QFrame*>(close->parentWidget()));
    form.hide();
}

// "  1.234,50 EUR " becomes "1.234,50": spaces and currency text go, the group mark stays; "-50"
// loses its minus sign, and users text "2,5" is kept as typed rather than rejected here.
void TestCostCalculatorDialog::setFiguresTrimsAndNormalises() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("  1.234,50 EUR "), QStringLiteral("  3 "));
    QCOMPARE(edit(form, "priceEdit")->text(), QStringLiteral("1.234,50"));
    QCOMPARE(edit(form, "usersEdit")->text(), QStringLiteral("3"));
    form.setFigures(QStringLiteral("-50"), QStringLiteral(" 2,5 "));
    QCOMPARE(edit(form, "priceEdit")->text(), QStringLiteral("50"));
    QCOMPARE(edit(form, "usersEdit")->text(), QStringLiteral("2,5"));
}

// 12,50 / 4 users = 3,125, shown as "3,13", so the half is rounded up to two places; the total is
// rewritten with two decimals, and showing raises no messages.
void TestCostCalculatorDialog::showComputesAtOnce() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("12,50 EUR"), QStringLiteral("4"));
    form.show();
    const QString pricePerUser = edit(form, "pricePerUserEdit")->text();
    const QString total = edit(form, "totalEdit")->text();
    form.hide();
    QCOMPARE(pricePerUser, QStringLiteral("3,13"));
    QCOMPARE(total, QStringLiteral("12,50"));
    QVERIFY(messages.shown().isEmpty());
}

// A register's prices are read with its own decimal mark, whatever the locale.
void TestCostCalculatorDialog::readsTheRegistersDecimalMark_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("pricePerUser");
    QTest::addColumn<QString>("total");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The DecimalMark enum travels through an int column and is cast back when passed to
    // setFigures.
    const int comma = int(DecimalMark::Comma), point = int(DecimalMark::Point);
    // In every row 1250 / 25 users = 50; results use the register's mark with no group separator
    // ("1250,00" or "1250.00"), whatever the default locale.
    QTest::newRow("German prices, en_US") << us << comma << "1.250,00 EUR"
                                          << "50,00"
                                          << "1250,00";
    QTest::newRow("English prices, de_DE") << de << point << "1,250.00"
                                           << "50.00"
                                           << "1250.00";
    QTest::newRow("German prices, de_DE") << de << comma << "1.250,00"
                                          << "50,00"
                                          << "1250,00";
    QTest::newRow("English prices, en_US") << us << point << "1,250.00"
                                           << "50.00"
                                           << "1250.00";
}

void TestCostCalculatorDialog::readsTheRegistersDecimalMark() {
    QFETCH(QLocale, locale);
    QFETCH(int, mark);
    QFETCH(QString, price);
    QLocale::setDefault(locale);
    // The scope guard restores the German default even when a QTEST below fails and returns early,
    // so later tests still see comma decimals.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); });
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(price, QStringLiteral("25"), DecimalMark(mark));
    form.show();
    const QString pricePerUser = edit(form, "pricePerUserEdit")->text();
    const QString total = edit(form, "totalEdit")->text();
    form.hide();
    // On failure, the first message's text is printed to show which conversion went wrong.
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.shown().value(0).text));
    QTEST(pricePerUser, "pricePerUser");
    QTEST(total, "total");
}

// Typed price per user 10 × 3 users gives total 30,00; on reopening, show recomputes from the
// record figures, 100 / 3 = 33,33 with total 100,00, discarding the typed value.
void TestCostCalculatorDialog::showEmptiesEarlierResults() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("100"), QStringLiteral("3"));
    form.show();
    edit(form, "pricePerUserEdit")->setText(QStringLiteral("10"));
    button(form, "calculateButton")->click();
    QCOMPARE(edit(form, "totalEdit")->text(), QStringLiteral("30,00"));
    form.hide();
    // The next opening starts afresh: the typed price per user is gone.
    form.show();
    const QString pricePerUser = edit(form, "pricePerUserEdit")->text();
    const QString total = edit(form, "totalEdit")->text();
    form.hide();
    QCOMPARE(pricePerUser, QStringLiteral("33,33"));
    QCOMPARE(total, QStringLiteral("100,00"));
}

// The first opening leaves 100,00 in the total; after "EUR" normalises to an empty price, showing
// must clear both results rather than keep that stale total, and Calc leaves them empty without
// any error message.
void TestCostCalculatorDialog::emptyFiguresShowNothing() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("100"), QStringLiteral("4"));
    form.show();
    form.hide();
    QCOMPARE(edit(form, "totalEdit")->text(), QStringLiteral("100,00"));
    form.setFigures(QStringLiteral("EUR"), QStringLiteral("4")); // normalises to nothing
    form.show();
    const QString pricePerUser = edit(form, "pricePerUserEdit")->text();
    const QString total = edit(form, "totalEdit")->text();
    button(form, "calculateButton")->click();
    const QString totalAfterCalc = edit(form, "totalEdit")->text();
    form.hide();
    QCOMPARE(pricePerUser, QString());
    QCOMPARE(total, QString());
    QCOMPARE(totalAfterCalc, QString());
    QVERIFY(messages.shown().isEmpty());
}

void TestCostCalculatorDialog::recalculation_data() {
    QTest::addColumn<QString>("recordPrice");
    QTest::addColumn<QString>("recordUsers");
    // Steps run in order after opening, and errors counts the "Convert error!" messages expected
    // over the whole row, including one raised on opening.
    QTest::addColumn<QStringList>("steps"); // "<field>=<text>" puts a text into a field, "calc" presses Calc
    QTest::addColumn<QString>("pricePerUser");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("errors");

    // 1234,50 / 3 = 411,50; the group mark in the record price is accepted on opening.
    QTest::newRow("grouped record price") << "1.234,50 EUR"
                                          << "3" << QStringList{} << "411,50"
                                          << "1234,50" << 0;
    // "1.23,4 EUR" fails to convert on opening, giving the one error; the corrected price then
    // yields 411,50.
    QTest::newRow("wrongly grouped price, then corrected")
        << "1.23,4 EUR"
        << "3" << QStringList{"priceEdit=1234,50", "calc"} << "411,50"
        << "1234,50" << 1;
    QTest::newRow("users changed") << "100"
                                   << "3" << QStringList{"usersEdit=4", "calc"} << "25,00"
                                   << "100,00" << 0;
    QTest::newRow("users changed and back")
        << "100"
        << "3" << QStringList{"usersEdit=4", "calc", "usersEdit=3", "calc"} << "33,33"
        << "100,00" << 0;
    QTest::newRow("price changed") << "100"
                                   << "3" << QStringList{"priceEdit=200", "calc"} << "66,67"
                                   << "200,00" << 0;
    QTest::newRow("calc again, nothing changed") << "100"
                                                 << "3" << QStringList{"calc", "calc"} << "33,33"
                                                 << "100,00" << 0;
    QTest::newRow("typed per user, calc twice") << "100"
                                                << "3" << QStringList{"pricePerUserEdit=10", "calc", "calc"} << "10,00"
                                                << "30,00" << 0;
    // After a typed 10 is used once, changing users to 5 makes the per-user price derived again:
    // 100 / 5 = 20,00 and the total returns to the price.
    QTest::newRow("typed per user, then users changed")
        << "100"
        << "3" << QStringList{"pricePerUserEdit=10", "calc", "usersEdit=5", "calc"} << "20,00"
        << "100,00" << 0;
    QTest::newRow("typed per user, then price changed")
        << "100"
        << "3" << QStringList{"pricePerUserEdit=10", "calc", "priceEdit=60", "calc"} << "20,00"
        << "60,00" << 0;
    // When users and price per user both change before Calc, the typed price per user wins: 10 × 5
    // = 50,00, in either order of typing.
    QTest::newRow("users changed, then per user typed")
        << "100"
        << "3" << QStringList{"usersEdit=5", "pricePerUserEdit=10", "calc"} << "10,00"
        << "50,00" << 0;
    QTest::newRow("per user typed, then users changed")
        << "100"
        << "3" << QStringList{"pricePerUserEdit=10", "usersEdit=5", "calc"} << "10,00"
        << "50,00" << 0;
    // Emptying the typed price per user returns to dividing the price: 100 / 3 = 33,33.
    QTest::newRow("typed per user emptied")
        << "100"
        << "3" << QStringList{"pricePerUserEdit=10", "calc", "pricePerUserEdit=", "calc"} << "33,33"
        << "100,00" << 0;
    // Zero users fails on opening, the error counted once; 100 / 4 = 25,00 after correcting.
    QTest::newRow("zero users, then corrected") << "100"
                                                << "0" << QStringList{"usersEdit=4", "calc"} << "25,00"
                                                << "100,00" << 1;
    // Negative users also fail on opening, and both results are set to 0,00.
    QTest::newRow("negative users") << "100"
                                    << "-4" << QStringList{} << "0,00"
                                    << "0,00" << 1;
    QTest::newRow("zero users, calc again") << "100"
                                            << "0" << QStringList{"calc"} << "0,00"
                                            << "0,00" << 2;
    // "zehn" fails the first Calc once; the second Calc raises no further error and falls back to
    // 100 / 3.
    QTest::newRow("typed per user invalid, then calc again")
        << "100"
        << "3" << QStringList{"pricePerUserEdit=zehn", "calc", "calc"} << "33,33"
        << "100,00" << 1;
}

// The dialog opens with the record's figures; the steps then edit and calculate.
void TestCostCalculatorDialog::recalculation() {
    QFETCH(QString, recordPrice);
    QFETCH(QString, recordUsers);
    QFETCH(QStringList, steps);
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(recordPrice, recordUsers);
    form.show();
    for (const QString& step : steps) {
        if (step == QLatin1String("calc")) {
            button(form, "calculateButton")->click();
        } else {
            // Splitting on '=' gives the field name and its text; "pricePerUserEdit=" yields an
            // empty second part, which clears the field.
            const QStringList field = step.split(QLatin1Char('='));
            edit(form, qPrintable(field.at(0)))->setText(field.at(1));
        }
    }
    const QString pricePerUser = edit(form, "pricePerUserEdit")->text();
    const QString total = edit(form, "totalEdit")->text();
    // Visibility is read before hide, since hide always makes it false.
    const bool open = form.isVisible();
    form.hide();
    QTEST(pricePerUser, "pricePerUser");
    QTEST(total, "total");
    QFETCH(int, errors);
    // The expected list holds errors copies of "Convert error!" of type Error, and the size check
    // below ensures no other kind of message appeared.
    QCOMPARE(messages.texts(ScriptedMessages::Error), QStringList(errors, QStringLiteral("Convert error!")));
    QCOMPARE(messages.shown().size(), errors);
    QVERIFY(open); // an error leaves the dialog open
}

// Price 999 / 3 would give 333; the typed 10 is kept and reformatted as "10,00", and the total is
// 10 × 3 = 30,00.
void TestCostCalculatorDialog::typedPricePerUserWins() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("999"), QStringLiteral("3"));
    form.show();
    edit(form, "pricePerUserEdit")->setText(QStringLiteral("10"));
    button(form, "calculateButton")->click();
    QCOMPARE(edit(form, "pricePerUserEdit")->text(), QStringLiteral("10,00"));
    QCOMPARE(edit(form, "totalEdit")->text(), QStringLiteral("30,00"));
    QVERIFY(messages.shown().isEmpty());

    // An invalid price fails even a calculation that would not use it.
    edit(form, "priceEdit")->setText(QStringLiteral("9x"));
    // Even though the typed per-user price makes the price unneeded, "9x" raises one error and
    // both results drop to 0,00.
    button(form, "calculateButton")->click();
    QCOMPARE(messages.texts(ScriptedMessages::Error), QStringList{QStringLiteral("Convert error!")});
    QCOMPARE(edit(form, "pricePerUserEdit")->text(), QStringLiteral("0,00"));
    QCOMPARE(edit(form, "totalEdit")->text(), QStringLiteral("0,00"));
    form.hide();
}

void TestCostCalculatorDialog::modalOpeningsComputeEachTimeAndClose() {
    ScriptedMessages messages;
    QWidget owner;
    owner.setObjectName(QStringLiteral("owner"));
    owner.resize(600, 400);
    owner.show();
    // The dialog has a visible owner so exec() runs it as a real modal child of a shown window.
    CostCalculatorDialog form(messages, &owner);

    struct Opening {
        QString price, users, pricePerUser, total;
    };
    // Second opening: 12,5 / 4 = 3,125, shown as "3,13", with the total rewritten as "12,50".
    const QList<Opening> openings{{"100", "3", "33,33", "100,00"}, {"12,5", "4", "3,13", "12,50"}};
    for (const Opening& opening : openings) {
        setInterfaceLanguage(0);
        form.setFigures(opening.price, opening.users);
        QString seenPricePerUser, seenTotal, seenTitle;
        bool wasModal = false;
        // The zero-delay timer fires only once exec() has started its event loop, so the dialog is
        // then the active modal widget; clicking Close ends exec() and lets the loop move to the
        // next opening.
        QTimer::singleShot(0, &form, [&] {
            wasModal = form.isModal() && QApplication::activeModalWidget() == &form;
            seenPricePerUser = edit(form, "pricePerUserEdit")->text();
            seenTotal = edit(form, "totalEdit")->text();
            seenTitle = form.windowTitle();
            button(form, "closeButton")->click();
        });
        form.exec();
        QVERIFY(wasModal);
        QVERIFY(!form.isVisible());
        QCOMPARE(seenTitle, QStringLiteral("Kalkulieren"));
        QCOMPARE(seenPricePerUser, opening.pricePerUser);
        QCOMPARE(seenTotal, opening.total);
    }
    QVERIFY(messages.shown().isEmpty());
    owner.hide();
}

// Covers both Return and keypad Enter, in each field and on the Calc button itself.
void TestCostCalculatorDialog::enterCalculates_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in price") << "priceEdit" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in users") << "usersEdit" << int(Qt::Key_Enter);
    QTest::newRow("Return in price per user") << "pricePerUserEdit" << int(Qt::Key_Return);
    QTest::newRow("Return in total") << "totalEdit" << int(Qt::Key_Return);
    QTest::newRow("Return on Calc") << "calculateButton" << int(Qt::Key_Return);
}

// In the modal dialog, Enter works the figures out and leaves the dialog open.
void TestCostCalculatorDialog::enterCalculates() {
    QFETCH(QString, target);
    QFETCH(int, key);
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    // With empty users nothing is worked out on opening, so any result seen later comes from the
    // key press.
    form.setFigures(QStringLiteral("100"), QString()); // nothing to work out on opening
    QString pricePerUser, total;
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
        edit(form, "usersEdit")->setText(QStringLiteral("4"));
        // Users 4 and price 100 give 25,00; the dialog must still be visible afterwards, so Enter
        // calculates instead of accepting, and reject() then ends exec().
        QTest::keyClick(form.findChild<QWidget*>(target), Qt::Key(key));
        stayedOpen = form.isVisible();
        pricePerUser = edit(form, "pricePerUserEdit")->text();
        total = edit(form, "totalEdit")->text();
        form.reject();
    });
    form.exec();
    QVERIFY(stayedOpen);
    QCOMPARE(pricePerUser, QStringLiteral("25,00"));
    QCOMPARE(total, QStringLiteral("100,00"));
    QVERIFY(messages.shown().isEmpty());
}

// Escape in fields and on Calc, and Return on the Close button, are each expected to close the
// dialog.
void TestCostCalculatorDialog::keysThatClose_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::newRow("Escape in price") << "priceEdit" << int(Qt::Key_Escape);
    QTest::newRow("Escape in price per user") << "pricePerUserEdit" << int(Qt::Key_Escape);
    QTest::newRow("Escape on Calc") << "calculateButton" << int(Qt::Key_Escape);
    QTest::newRow("Return on Close") << "closeButton" << int(Qt::Key_Return);
}

void TestCostCalculatorDialog::keysThatClose() {
    QFETCH(QString, target);
    QFETCH(int, key);
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.setFigures(QStringLiteral("100"), QStringLiteral("3"));
    bool closed = false;
    // Users are changed to 4 before the key, yet the checks below expect the opening results 33,33
    // and 100,00, so closing must not recalculate; if the key fails to close, reject() ends exec()
    // so the test fails instead of hanging.
    QTimer::singleShot(0, &form, [&] {
        edit(form, "usersEdit")->setText(QStringLiteral("4"));
        QTest::keyClick(form.findChild<QWidget*>(target), Qt::Key(key));
        closed = !form.isVisible();
        if (!closed)
            form.reject();
    });
    form.exec();
    QVERIFY(closed);
    QCOMPARE(edit(form, "totalEdit")->text(), QStringLiteral("100,00")); // not worked out again on closing
    QCOMPARE(edit(form, "pricePerUserEdit")->text(), QStringLiteral("33,33"));
}

// Builds the application object and runs each private slot as a test, with each _data slot feeding
// rows to the slot of the same name; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestCostCalculatorDialog)
#include "tst_costcalculatordialog.moc"
