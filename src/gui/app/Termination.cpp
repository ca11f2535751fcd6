#include "gui/app/Termination.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quilo {

namespace {

int g_requests = 0;

// Cancels every modal dialog that is open; true when there was one.
bool cancelOpenDialogs() {
    bool any = false;
    for (int open = 0; open < 100; ++open) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            break;
        dialog->reject(); // as Escape would, so the dialog keeps its own rules for cancelling
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected); // a dialog that ignores Escape
        any = true;
    }
    return any;
}

// Closes the window once no dialog is open any more: a dialog's own event loop returns
// only after the current event, and the command that opened it may still show a message.
void closeWhenNoDialogIsOpen(QPointer<QWidget> window) {
    if (!window)
        return;
    if (cancelOpenDialogs() || QApplication::activeModalWidget()) {
        QTimer::singleShot(10, window, [window] { closeWhenNoDialogIsOpen(window); });
        return;
    }
    window->close();
}

} // namespace

void closeForTermination(QWidget* mainWindow) {
    if (++g_requests > 1) {
        QCoreApplication::exit(0);
        return;
    }
    cancelOpenDialogs();
    QPointer<QWidget> window(mainWindow);
    QTimer::singleShot(0, mainWindow, [window] { closeWhenNoDialogIsOpen(window); });
}

} // namespace quilo
