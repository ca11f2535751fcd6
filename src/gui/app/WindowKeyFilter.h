#pragma once

#include <QObject>

class QWidget;

namespace quilo {

// Keeps the window's keys for the window. A field would keep some of them for itself (Ctrl+Home
// and Ctrl+End move its cursor): before a key becomes a shortcut, the focused widget is asked
// whether it wants it. The widgets this filter watches decline every key of the window's enabled
// actions, so these always run their command.
class WindowKeyFilter : public QObject {
public:
    explicit WindowKeyFilter(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace quilo
