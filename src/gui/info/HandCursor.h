#pragma once

#include <QApplication>
#include <QCursor>

namespace quilo {

// The application-wide hand cursor that link-like controls show while the mouse is over
// them. Setting it twice keeps one hand cursor; resetting restores the cursor that was in
// force before. The owner resets it when it is hidden or destroyed, so that the hand never
// stays behind over another window.
class HandCursor {
public:
    HandCursor() = default;
    HandCursor(const HandCursor&) = delete;
    HandCursor& operator=(const HandCursor&) = delete;
    ~HandCursor() { reset(); }

    void set() {
        if (m_set)
            return;
        QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
        m_set = true;
    }
    void reset() {
        if (!m_set)
            return;
        if (QCoreApplication::instance())
            QApplication::restoreOverrideCursor();
        m_set = false;
    }
    bool isSet() const { return m_set; }

private:
    bool m_set = false;
};

} // namespace quilo
