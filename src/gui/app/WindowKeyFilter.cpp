#include "gui/app/WindowKeyFilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace quilo {

namespace {

// True when a key press is one of the window's own keys (its enabled actions' shortcuts).
bool isWindowKey(const QWidget& window, const QKeyEvent& event) {
    const QKeySequence pressed(event.keyCombination());
    for (const QAction* action : window.actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}

} // namespace

WindowKeyFilter::WindowKeyFilter(QWidget* window) : QObject(window), m_window(window) {}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isWindowKey(*m_window, *static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quilo
