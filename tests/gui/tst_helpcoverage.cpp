// A new user finds every command in the help: each command of the main window's menu and tool
// bar and of the licence list's tool bar is named, as the interface names it, on some page of
// the help file in the same language.

#include "core/records/FieldCaptions.h"
#include "gui/app/LicenceWindow.h"
#include "gui/info/ChmFile.h"
#include "gui/lists/LicenceListWindow.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

using namespace quilo;
using namespace quilo::test;

namespace {

// The text of every page of the help file, without its mark-up, blanks run together.
QStringList PageTexts(const QString& helpFile) {
    ChmFile chm;
    if (!chm.open(helpFile))
        return {};
    QStringList texts;
    for (const QString& page : chm.pages()) {
        const QString html = QString::fromUtf8(chm.read(page).value_or(QByteArray()));
        texts.append(QTextDocumentFragment::fromHtml(html).toPlainText().simplified());
    }
    return texts;
}

// A command as the user reads it: without its mnemonic and without the dots of "Import…".
QString CommandName(const QString& text) {
    QString name = withoutMnemonic(text).trimmed();
    while (name.endsWith(QChar(0x2026)) || name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

void CollectMenu(const QMenu* menu, QStringList& commands) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        commands.append(CommandName(action->text()));
        if (action->menu())
            CollectMenu(action->menu(), commands);
    }
}

} // namespace

class TestHelpCoverage : public LicenceWindowTest {
    Q_OBJECT
public:
    TestHelpCoverage() : LicenceWindowTest(QDate(2026, 12, 13)) {}

private Q_SLOTS:
    void init() { freshFolder(); }
    void cleanup() { closeWindowAndFolder(); }
    void everyCommandIsInTheHelp_data();
    void everyCommandIsInTheHelp();
};

void TestHelpCoverage::everyCommandIsInTheHelp_data() {
    QTest::addColumn<QByteArray>("language"); // the settings' language line
    QTest::addColumn<QString>("helpFile");
    QTest::newRow("German") << QByteArray("0") << QStringLiteral("quilo.chm");
    QTest::newRow("English") << QByteArray("1") << QStringLiteral("quiloe.chm");
}

void TestHelpCoverage::everyCommandIsInTheHelp() {
    QFETCH(QByteArray, language);
    QFETCH(QString, helpFile);
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n" + language + "\r\n\r\n\r\n\r\n");
    LicenceWindow& w = openWindow();

    QStringList commands;
    CollectMenu(control<QMenu>(w, "commandMenu"), commands);
    for (const QToolButton* button : control<QWidget>(w, "toolBar")->findChildren<QToolButton*>())
        commands.append(CommandName(button->accessibleName()));
    for (const char* name : {"mailButton", "webButton"})
        commands.append(CommandName(control<QToolButton>(w, name)->accessibleName()));
    const auto* list = w.findChild<LicenceListWindow*>();
    QVERIFY(list);
    for (const QToolButton* button : list->findChildren<QToolButton*>())
        if (!button->accessibleName().isEmpty())
            commands.append(CommandName(button->accessibleName()));
    commands.removeAll(QString());
    commands.removeDuplicates();
    QVERIFY(commands.size() >= 20);

    const QStringList pages = PageTexts(QStringLiteral(QUILO_HELP_DIR "/") + helpFile);
    QVERIFY2(!pages.isEmpty(), qPrintable(helpFile));
    QStringList missing;
    for (const QString& command : std::as_const(commands)) {
        const bool named = std::any_of(pages.cbegin(), pages.cend(), [&](const QString& page) {
            return page.contains(command, Qt::CaseInsensitive);
        });
        if (!named)
            missing.append(command);
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not in %1: %2").arg(helpFile, missing.join(QStringLiteral(", ")))));
}

QTEST_MAIN(TestHelpCoverage)
#include "tst_helpcoverage.moc"
