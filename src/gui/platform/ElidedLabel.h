#pragma once

#include <QLabel>
#include <QResizeEvent>

namespace quilo {

// A status bar panel that shows as much of its text as fits, cut at the end.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text) {
        m_fullText = text;
        showFitting();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    void showFitting() { setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width())); }
    QString m_fullText;
};

} // namespace quilo
