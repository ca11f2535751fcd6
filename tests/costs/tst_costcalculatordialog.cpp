#include "costs/CostCalculatorDialog.h"

#include "support/TestDoubles.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quilo;
using namespace quilo::test;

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
    void showEmptiesEarlierResults();
    void emptyFiguresShowNothing();
    void convertErrorLeavesZeroPerUser();
    void typedPricePerUserWins();
    void modalOpeningsComputeEachTimeAndClose();

private:
    static QLineEdit* edit(CostCalculatorDialog& form, const char* name) {
        auto* e = form.findChild<QLineEdit*>(QLatin1String(name));
        if (!e)
            qFatal("no field %s", name);
        return e;
    }
    static QString label(CostCalculatorDialog& form, const char* editName) {
        auto* l = form.findChild<QLabel*>(QLatin1String(editName) + QLatin1String("Label"));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    static QPushButton* button(CostCalculatorDialog& form, const char* name) {
        return form.findChild<QPushButton*>(QLatin1String(name));
    }
};

void TestCostCalculatorDialog::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestCostCalculatorDialog::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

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

void TestCostCalculatorDialog::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.KLanguage = language;
    form.show();
    const QStringList shown{form.windowTitle(),
                            label(form, "EditPreis"),
                            label(form, "EditUser"),
                            label(form, "EditProUser"),
                            label(form, "EditTotal"),
                            button(form, "ButtonCalc")->text(),
                            button(form, "ButtonClose")->text()};
    form.hide();
    QCOMPARE(shown, texts);
}

void TestCostCalculatorDialog::languageSwitchesBack() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    for (int language : {0, 1, 0}) {
        form.KLanguage = language;
        form.show();
        const QString title = form.windowTitle();
        const QString close = button(form, "ButtonClose")->text();
        form.hide();
        QCOMPARE(title, language == 0 ? QStringLiteral("Kalkulieren") : QStringLiteral("Calculate"));
        QCOMPARE(close, language == 0 ? QStringLiteral("Schliessen") : QStringLiteral("Close"));
    }
}

void TestCostCalculatorDialog::layout() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.show();
    QCOMPARE(form.size(), QSize(177, 226));
    QCOMPARE(form.minimumSize(), QSize(177, 226));
    QCOMPARE(form.maximumSize(), QSize(177, 226));
    auto* gradient = form.findChild<QWidget*>(QStringLiteral("JvGradient7"));
    QVERIFY(gradient);
    QCOMPARE(gradient->geometry(), form.rect());

    // Label above its field, the fields stacked in order, all inside the window.
    int previousBottom = -1;
    for (const char* name : {"EditPreis", "EditUser", "EditProUser", "EditTotal"}) {
        QLineEdit* field = edit(form, name);
        auto* fieldLabel = form.findChild<QLabel*>(QLatin1String(name) + QLatin1String("Label"));
        QVERIFY(fieldLabel);
        const QRect f(field->mapTo(&form, QPoint(0, 0)), field->size());
        const QRect l(fieldLabel->mapTo(&form, QPoint(0, 0)), fieldLabel->size());
        QCOMPARE(field->width(), 150);
        QVERIFY2(l.bottom() < f.top() && l.left() == f.left(), name);
        QVERIFY2(l.top() > previousBottom, name);
        QVERIFY2(form.rect().contains(f), name);
        QVERIFY(!field->isReadOnly());
        previousBottom = f.bottom();
    }
    QPushButton* calc = button(form, "ButtonCalc");
    QPushButton* close = button(form, "ButtonClose");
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

void TestCostCalculatorDialog::setFiguresTrimsAndNormalises() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("  1.234,50 EUR "), QStringLiteral("  3 "));
    QCOMPARE(edit(form, "EditPreis")->text(), QStringLiteral("1.234,50"));
    QCOMPARE(edit(form, "EditUser")->text(), QStringLiteral("3"));
    form.SetFigures(QStringLiteral("-50"), QStringLiteral(" 2,5 "));
    QCOMPARE(edit(form, "EditPreis")->text(), QStringLiteral("50"));
    QCOMPARE(edit(form, "EditUser")->text(), QStringLiteral("2,5"));
}

void TestCostCalculatorDialog::showComputesAtOnce() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("12,50 EUR"), QStringLiteral("4"));
    form.show();
    const QString proUser = edit(form, "EditProUser")->text();
    const QString total = edit(form, "EditTotal")->text();
    form.hide();
    QCOMPARE(proUser, QStringLiteral("3,13"));
    QCOMPARE(total, QStringLiteral("12,50"));
    QVERIFY(messages.shown().isEmpty());
}

void TestCostCalculatorDialog::showEmptiesEarlierResults() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("100"), QStringLiteral("3"));
    form.show();
    edit(form, "EditProUser")->setText(QStringLiteral("10"));
    button(form, "ButtonCalc")->click();
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("30,00"));
    form.hide();
    // The next opening starts afresh: the typed price per user is gone.
    form.show();
    const QString proUser = edit(form, "EditProUser")->text();
    const QString total = edit(form, "EditTotal")->text();
    form.hide();
    QCOMPARE(proUser, QStringLiteral("33,33"));
    QCOMPARE(total, QStringLiteral("100,00"));
}

void TestCostCalculatorDialog::emptyFiguresShowNothing() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("100"), QStringLiteral("4"));
    form.show();
    form.hide();
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("100,00"));
    form.SetFigures(QStringLiteral("EUR"), QStringLiteral("4")); // normalises to nothing
    form.show();
    const QString proUser = edit(form, "EditProUser")->text();
    const QString total = edit(form, "EditTotal")->text();
    button(form, "ButtonCalc")->click();
    const QString totalAfterCalc = edit(form, "EditTotal")->text();
    form.hide();
    QCOMPARE(proUser, QString());
    QCOMPARE(total, QString());
    QCOMPARE(totalAfterCalc, QString());
    QVERIFY(messages.shown().isEmpty());
}

void TestCostCalculatorDialog::convertErrorLeavesZeroPerUser() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("1.234,50 EUR"), QStringLiteral("3"));
    form.show();
    QCOMPARE(messages.texts(ScriptedMessages::Error), QStringList{QStringLiteral("Convert error!")});
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(edit(form, "EditProUser")->text(), QStringLiteral("0,00"));
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("0,00"));

    // Price corrected, but the price-per-user field still holds the zero: the total is zero.
    edit(form, "EditPreis")->setText(QStringLiteral("1234,50"));
    button(form, "ButtonCalc")->click();
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(edit(form, "EditProUser")->text(), QStringLiteral("0,00"));
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("0,00"));

    // Emptied, it is derived from the price again.
    edit(form, "EditProUser")->clear();
    button(form, "ButtonCalc")->click();
    QCOMPARE(edit(form, "EditProUser")->text(), QStringLiteral("411,50"));
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("1234,50"));
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(form.isVisible()); // the dialog stays open after the error
    form.hide();
}

void TestCostCalculatorDialog::typedPricePerUserWins() {
    ScriptedMessages messages;
    CostCalculatorDialog form(messages);
    form.SetFigures(QStringLiteral("999"), QStringLiteral("3"));
    form.show();
    edit(form, "EditProUser")->setText(QStringLiteral("10"));
    button(form, "ButtonCalc")->click();
    QCOMPARE(edit(form, "EditProUser")->text(), QStringLiteral("10,00"));
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("30,00"));
    QVERIFY(messages.shown().isEmpty());

    // An invalid price fails even a calculation that would not use it.
    edit(form, "EditPreis")->setText(QStringLiteral("9x"));
    button(form, "ButtonCalc")->click();
    QCOMPARE(messages.texts(ScriptedMessages::Error), QStringList{QStringLiteral("Convert error!")});
    QCOMPARE(edit(form, "EditProUser")->text(), QStringLiteral("0,00"));
    QCOMPARE(edit(form, "EditTotal")->text(), QStringLiteral("0,00"));
    form.hide();
}

void TestCostCalculatorDialog::modalOpeningsComputeEachTimeAndClose() {
    ScriptedMessages messages;
    QWidget owner;
    owner.setObjectName(QStringLiteral("owner"));
    owner.resize(600, 400);
    owner.show();
    CostCalculatorDialog form(messages, &owner);
    QCOMPARE(form.KLanguage, 1);

    struct Opening {
        QString price, users, proUser, total;
    };
    const QList<Opening> openings{{"100", "3", "33,33", "100,00"}, {"12,5", "4", "3,13", "12,50"}};
    for (const Opening& opening : openings) {
        form.KLanguage = 0;
        form.SetFigures(opening.price, opening.users);
        QString seenProUser, seenTotal, seenTitle;
        bool wasModal = false;
        QTimer::singleShot(0, &form, [&] {
            wasModal = form.isModal() && QApplication::activeModalWidget() == &form;
            seenProUser = edit(form, "EditProUser")->text();
            seenTotal = edit(form, "EditTotal")->text();
            seenTitle = form.windowTitle();
            button(form, "ButtonClose")->click();
        });
        form.exec();
        QVERIFY(wasModal);
        QVERIFY(!form.isVisible());
        QCOMPARE(seenTitle, QStringLiteral("Kalkulieren"));
        QCOMPARE(seenProUser, opening.proUser);
        QCOMPARE(seenTotal, opening.total);
    }
    QVERIFY(messages.shown().isEmpty());
    owner.hide();
}

QTEST_MAIN(TestCostCalculatorDialog)
#include "tst_costcalculatordialog.moc"
