// What a screen reader and a keyboard user meet in every window, in both interface
// languages, with all windows open side by side (not modally): every control a user works
// with has a name, every label and button an Alt key of its own that works, and Tab goes
// through the controls in the order they are laid out.

#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/records/ImportDialog.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

// The windows the main window owns, opened side by side for the checks.
const char* const Dialogs[] = {"searchDialog", "costCalculatorDialog", "settingsDialog", "backupDialog",
                               "aboutDialog",  "licenceListWindow",    "helpViewer",     "importDialog"};

// The roles of what a user works with: each must tell a screen reader its name.
bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::HotkeyField:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Graphic: // pictures: the banners a click opens, the logo
        return true;
    default:
        return false;
    }
}

QString roleName(QAccessible::Role role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// Walks the accessibility tree below `item` and notes every interactive element on screen
// that has no name, by its object name and role.
void collectUnnamed(QAccessibleInterface* item, QStringList& unnamed, int& interactive) {
    if (!item || !item->isValid() || item->state().invisible)
        return; // hidden: no one reaches it
    if (isInteractive(item->role())) {
        ++interactive;
        if (item->text(QAccessible::Name).trimmed().isEmpty()) {
            const QObject* object = item->object();
            unnamed.append(QStringLiteral("%1 (%2)").arg(object ? object->objectName() : QStringLiteral("?"),
                                                         roleName(item->role())));
        }
    }
    for (int i = 0; i < item->childCount(); ++i)
        collectUnnamed(item->child(i), unnamed, interactive);
}

// The letter after the "&" of a label or button text, lower-cased; none when it has none.
QChar altLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// The texts with an Alt key in a window (its own controls, not those of windows it owns):
// the labels of fields, the titles of groups, the captions of buttons.
struct Captioned {
    QWidget* control;
    QString text;
    QWidget* focusTarget; // where Alt and the letter put the focus; null for a button
};

QList<Captioned> captionedControls(QWidget* window) {
    QList<Captioned> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            found.append({label, label->text(), label->buddy()});
        else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty())
            found.append({group, group->title(), nullptr});
        else if ((qobject_cast<QPushButton*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) &&
                 !static_cast<QAbstractButton*>(w)->text().isEmpty())
            found.append({w, static_cast<QAbstractButton*>(w)->text(), nullptr});
    }
    return found;
}

} // namespace

class TestAccessibility : public LicenceWindowTest {
    Q_OBJECT
public:
    TestAccessibility() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { freshFolder(); }
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void everyLabelAndButtonHasItsOwnAltKey_data();
    void everyLabelAndButtonHasItsOwnAltKey();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void listIsATableWithNamedHeaders();
    void mailAndWebButtonsByKeyboard();
    void greyedButtonIsReadable();

private:
    // The main window with two records (so that the list has rows) in a language, its
    // dialogs shown beside it.
    LicenceWindow& openAll(int language);
    QWidget* windowNamed(const QString& name) const;
    // Makes a window the active one, the one the keys go to.
    static bool activate(QWidget* window);
};

LicenceWindow& TestAccessibility::openAll(int language) {
    WriteBytes(m_paths->licenceFile(), "Vendor;;v@example.com;01.01.2024;31.12.2030;Tool\r\n"
                                       "Other;;o@example.com;01.01.2024;31.12.2020;Program\r\n");
    LicenceWindow& window = openWindow();
    window.setLanguage(language);
    window.listAllRecords();
    // The import dialog with a table of two columns, one row of which can be added.
    window.findChild<ImportDialog*>()->setImport(
        CsvImport(readCsv("Hersteller/Vertrieb;Email;Lizenzende\r\nNew;n@x.de;31.12.2030\r\n").rows, {},
                  DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy")), Today));
    for (const char* name : Dialogs)
        windowNamed(QString::fromLatin1(name))->show();
    QCoreApplication::processEvents(); // the window system's news of the showings
    return window;
}

bool TestAccessibility::activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QWidget* TestAccessibility::windowNamed(const QString& name) const {
    if (name.isEmpty())
        return m_window.get();
    return m_window->findChild<QWidget*>(name);
}

void TestAccessibility::cleanup() {
    if (m_window) {
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (w->isWindow())
                w->hide();
    }
    closeWindowAndFolder();
}

void TestAccessibility::everyControlIsNamed_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 0;
    QTest::newRow("English") << 1;
}

void TestAccessibility::everyControlIsNamed() {
    QFETCH(int, language);
    LicenceWindow& window = openAll(language);
    // The command menu and its list menu open beside the window, so that their items count
    // as shown.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("commandMenu"));
    auto* listMenu = window.findChild<QMenu*>(QStringLiteral("listMenu"));
    menu->popup(QPoint(10, 10));
    listMenu->popup(QPoint(300, 10));

    QList<QObject*> roots{&window, menu, listMenu};
    for (const char* name : Dialogs)
        roots.append(windowNamed(QString::fromLatin1(name)));
    for (QObject* root : roots) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(root);
        QVERIFY2(item, qPrintable(root->objectName()));
        QStringList unnamed;
        int interactive = 0;
        collectUnnamed(item, unnamed, interactive);
        QVERIFY2(interactive > 0, qPrintable(root->objectName() + QStringLiteral(": nothing found to check")));
        QVERIFY2(unnamed.isEmpty(), qPrintable(root->objectName() + QStringLiteral(" has controls without a name: ") +
                                               unnamed.join(QStringLiteral(", "))));
    }
    listMenu->hide();
    menu->hide();

    // The fields are named by their labels, as they read.
    QAccessibleInterface* endDate =
        QAccessible::queryAccessibleInterface(window.findChild<QLineEdit*>(LicenceWindow::fieldEditName(FieldEndDate)));
    QCOMPARE(endDate->text(QAccessible::Name),
             language == 0 ? QStringLiteral("Lizenzende") : QStringLiteral("Expiration date"));
    // The buttons with only a picture, and the banner strip, also say what they do.
    const char* const described[] = {"firstButton", "previousButton", "nextButton",   "lastButton",
                                     "saveButton",  "newButton",      "deleteButton", "menuButton",
                                     "mailButton",  "webButton",      "bannerStrip"};
    for (const char* name : described) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(name));
        QVERIFY2(!item->text(QAccessible::Name).isEmpty(), name);
        QVERIFY2(!item->text(QAccessible::Description).isEmpty(), name);
        QVERIFY2(item->text(QAccessible::Description) != item->text(QAccessible::Name), name);
    }
}

void TestAccessibility::everyLabelAndButtonHasItsOwnAltKey_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("language");
    // The cost calculator's keys are its own business: left out here.
    for (const char* name : {"", "searchDialog", "settingsDialog", "backupDialog", "aboutDialog", "importDialog"})
        for (int language : {0, 1})
            QTest::addRow("%s, %s", *name ? name : "licenceWindow", language == 0 ? "German" : "English")
                << QString::fromLatin1(name) << language;
}

void TestAccessibility::everyLabelAndButtonHasItsOwnAltKey() {
    QFETCH(QString, window);
    QFETCH(int, language);
    openAll(language);
    QWidget* shown = windowNamed(window);
    QVERIFY(shown);
    const QList<Captioned> captioned = captionedControls(shown);
    QVERIFY(!captioned.isEmpty());
    QHash<QChar, QString> owners;
    for (const Captioned& c : captioned) {
        const QChar letter = altLetter(c.text);
        QVERIFY2(!letter.isNull(), qPrintable(c.control->objectName() + QStringLiteral(" \"") + c.text +
                                              QStringLiteral("\" has no Alt key")));
        QVERIFY2(!owners.contains(letter),
                 qPrintable(QStringLiteral("Alt+%1 twice: %2 and %3")
                                .arg(letter.toUpper(), owners.value(letter), c.control->objectName())));
        owners.insert(letter, c.control->objectName());
    }
    // Alt and a label's letter put the focus into its field, whatever held it.
    QVERIFY(activate(shown));
    for (const Captioned& c : captioned) {
        if (!c.focusTarget)
            continue;
        shown->setFocus();
        const Qt::Key key = Qt::Key(Qt::Key_A + (altLetter(c.text).unicode() - 'a'));
        QTest::keyClick(shown->windowHandle(), key, Qt::AltModifier);
        QVERIFY2(c.focusTarget->hasFocus(), qPrintable(c.control->objectName()));
    }
}

void TestAccessibility::tabFollowsTheLayout_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    // From the first control on, the controls Tab reaches before it comes back round.
    QTest::newRow("main window") << QString()
                                 << QStringList{"softwareEdit", "startDateEdit", "priceEdit",      "endDateEdit",
                                                "usersEdit",    "licenseeEdit",  "productKeyEdit", "vendorEdit",
                                                "emailEdit",    "mailButton",    "webEdit",        "webButton",
                                                "streetEdit",   "postcodeEdit",  "countryEdit",    "cityEdit",
                                                "phoneEdit",    "faxEdit"};
    QTest::newRow("search") << "searchDialog" << QStringList{"termEdit", "okButton", "cancelButton"};
    QTest::newRow("costs") << "costCalculatorDialog" << QStringList{"priceEdit", "usersEdit",       "pricePerUserEdit",
                                                                    "totalEdit", "calculateButton", "closeButton"};
    // The language buttons are one stop, at the language chosen (English here); the arrow keys
    // move between them. The Test button is greyed while no shared register is typed.
    QTest::newRow("settings") << "settingsDialog"
                              << QStringList{"dataFolderEdit", "backupButton", "licenseeEdit",     "mailClientChoice",
                                             "warnDaysSpin",   "historyCheck", "historyYearsSpin", "sharedRegisterEdit",
                                             "englishRadio",   "saveButton",   "closeButton"};
    QTest::newRow("backup") << "backupDialog"
                            << QStringList{"dataFolderEdit", "openFolderButton", "backupFolderEdit", "browseButton",
                                           "backUpButton",   "backupList",       "restoreButton",    "closeButton"};
    QTest::newRow("about") << "aboutDialog" << QStringList{"okButton"};
    QTest::newRow("list") << "licenceListWindow" << QStringList{"recordView"};
    QTest::newRow("import") << "importDialog"
                            << QStringList{"headerCheck", "columnBox0",   "columnBox1",   "columnBox2",
                                           "columnBox3",  "columnBox4",   "columnBox5",   "columnBox6",
                                           "columnBox7",  "columnBox8",   "columnBox9",   "columnBox10",
                                           "columnBox11", "columnBox12",  "columnBox13",  "columnBox14",
                                           "columnBox15", "previewTable", "importButton", "cancelButton"};
}

void TestAccessibility::tabFollowsTheLayout() {
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    openAll(1);
    QWidget* shown = windowNamed(window);
    QVERIFY(shown);
    QVERIFY(activate(shown));
    if (window.isEmpty()) {
        // At start the first field holds the focus.
        QCOMPARE(shown->focusWidget()->objectName(), order.first());
    } else {
        shown->findChild<QWidget*>(order.first())->setFocus();
    }
    QStringList reached{shown->focusWidget()->objectName()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(shown->windowHandle(), Qt::Key_Tab);
        QWidget* focus = shown->focusWidget();
        QVERIFY(focus);
        if (focus->objectName() == reached.first())
            break;
        reached.append(focus->objectName());
    }
    QCOMPARE(reached, order);
    // Every field of the window is among them.
    for (QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
        // A spin box's own edit is reached through the spin box.
        QWidget* field = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) ? edit->parentWidget() : edit;
        if (field->window() == shown && field->isVisible() && field->isEnabled()) // a greyed field takes no focus
            QVERIFY2(reached.contains(field->objectName()), qPrintable(field->objectName()));
    }
}

// The licence list as a screen reader meets it: a table, each column header named, no cell
// of a row announced empty.
void TestAccessibility::listIsATableWithNamedHeaders() {
    openAll(1);
    QWidget* view = windowNamed(QStringLiteral("licenceListWindow"))->findChild<QWidget*>(QStringLiteral("recordView"));
    QVERIFY(view);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QVERIFY(table);
    QCOMPARE(roleName(table->role()), roleName(QAccessible::Table));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 2);
    for (int column = 0; column < cells->columnCount(); ++column) {
        for (int row = 0; row < cells->rowCount(); ++row) {
            QAccessibleInterface* cell = cells->cellAt(row, column);
            QVERIFY(cell);
            // The narrow first column, empty on screen, reads the row's place in the list.
            if (column == 0)
                QCOMPARE(cell->text(QAccessible::Name), QString::number(row + 1));
            const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QVERIFY2(!headers.first()->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(QString::number(column)));
        }
    }
    QCOMPARE(cells->cellAt(0, 3)->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name),
             QStringLiteral("Expiration date"));
}

// The mail and web buttons take the focus by Tab (see the order above) and by their keys,
// and Space presses them.
void TestAccessibility::mailAndWebButtonsByKeyboard() {
    WriteBytes(m_paths->licenceFile(), "Vendor;;v@example.com;01.01.2024;31.12.2030;Tool;;www.vendor.example\r\n");
    LicenceWindow& window = openWindow();
    QVERIFY(activate(&window));
    auto* mail = window.findChild<QAbstractButton*>(QStringLiteral("mailButton"));
    auto* web = window.findChild<QAbstractButton*>(QStringLiteral("webButton"));
    QVERIFY(mail && web);
    QVERIFY(mail->focusPolicy() & Qt::TabFocus);
    QVERIFY(web->focusPolicy() & Qt::TabFocus);
    QVERIFY2(mail->toolTip().contains(QLatin1String("Ctrl+M")) || mail->toolTip().contains(QLatin1String("Strg+M")),
             qPrintable(mail->toolTip()));
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(m_shell.startedPrograms.size() + m_shell.openedUrls.size(), 1);
    QTest::keyClick(window.windowHandle(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(m_shell.openedUrls.value(m_shell.openedUrls.size() - 1), QStringLiteral("http://www.vendor.example"));
    const qsizetype opened = m_shell.openedUrls.size();
    web->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QCOMPARE(m_shell.openedUrls.size(), opened + 1);
}

// A greyed button (Test, while no register is typed) stays readable: its text stands out
// from the panel behind it by a contrast of at least 3 to 1.
void TestAccessibility::greyedButtonIsReadable() {
    openAll(1);
    QWidget* settings = windowNamed(QStringLiteral("settingsDialog"));
    auto* test = settings->findChild<QPushButton*>(QStringLiteral("testRegisterButton"));
    QVERIFY(test);
    QVERIFY(!test->isEnabled());
    // As the window shows it, the gradient behind the flat button included.
    const QImage picture = settings->grab(QRect(test->mapTo(settings, QPoint(0, 0)), test->size())).toImage();
    const auto luminance = [](QRgb pixel) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
    };
    double darkest = 1, background = 0;
    const QRgb middleLeft = picture.pixel(2, picture.height() / 2);
    background = luminance(middleLeft);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::min(darkest, luminance(picture.pixel(x, y)));
    const double contrast = (background + 0.05) / (darkest + 0.05);
    QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
