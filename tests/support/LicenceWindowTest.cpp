/*
 * Sets up and tears down the licence window for each test. freshFolder gives each test its own
 * data folder and doubles, openWindow builds the window over them, and closeWindowAndFolder drops
 * the window before the folder it uses.
 */
#include "support/LicenceWindowTest.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace quilo::test {

void LicenceWindowTest::freshFolder() {
    m_paths = std::make_unique<TempPaths>();
    m_messages.clear();
    m_shell = RecordingShell();
}

LicenceWindow& LicenceWindowTest::openWindow() {
    // The services hold the fixture's doubles and folder, so the window must be reset before
    // m_paths is.
    m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents(); // start-up runs once the window is shown
    return *m_window;
}

void LicenceWindowTest::closeWindowAndFolder() {
    if (m_window) {
        m_messages.answer({false, false});
        m_window->close();
        m_window.reset();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Any visible top-level widget left over, such as a stray dialog, fails the test.
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); }));
    m_paths.reset();
}

} // namespace quilo::test
