#pragma once

#include "gui/app/LicenceWindow.h"
#include "support/TestDoubles.h"

#include <QDate>
#include <QObject>

#include <memory>

namespace quilo::test {

// What every test of the licence window shares: a fresh data folder per test, the test
// doubles of the window's services, and opening and closing the window the same way.
class LicenceWindowTest : public QObject {
    Q_OBJECT
protected:
    explicit LicenceWindowTest(QDate today) : m_clock(today) {}

    // A new, empty temporary folder for the next test; no messages, no answers, nothing
    // handed to the shell.
    void freshFolder();
    // Builds the window over the folder, shows it and lets its start-up run.
    LicenceWindow& openWindow();
    // Closes the window (answering No to any question), then checks that no window is left
    // open and drops the folder.
    void closeWindowAndFolder();

    std::unique_ptr<TempPaths> m_paths;
    ScriptedMessages m_messages;
    RecordingShell m_shell;
    FixedClock m_clock;
    std::unique_ptr<LicenceWindow> m_window;
};

} // namespace quilo::test
