#pragma once

class QWidget;

namespace quilo {

// What the program does when the system asks it to end (SIGTERM at log-out or shut-down,
// SIGINT, SIGHUP): the open dialogs and message boxes close as if cancelled, then the main
// window closes by its usual rules (an edited record gets the save question). A second
// request while that question is open ends the event loop at once, writing nothing.
void closeForTermination(QWidget* mainWindow);

} // namespace quilo
