#include "gui/app/ExpiryNotice.h"

#include "gui/app/RecordForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <chrono>

namespace quilo {

namespace {

// The link of the notice's text: it leads to exactly the licences the notice counts.
const QLatin1String NoticedLink("noticed");
// The room between the notice and the first field below it.
constexpr int FieldGap = 4;

// The notice's text, which ends in its link ("show"). A screen reader announces it as
// a link named by the notice, and its press action follows the link, as Enter and a click do.
class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The address of the label's link; empty when it has none.
    QString link() const {
        const QString html = text();
        const qsizetype at = html.indexOf(QLatin1String("href=\""));
        if (at < 0)
            return {};
        const qsizetype end = html.indexOf(QLatin1Char('"'), at + 6);
        return html.mid(at + 6, end - at - 6);
    }
    void follow() {
        const QString address = link();
        if (!address.isEmpty())
            Q_EMIT linkActivated(address);
    }
};

class AccessibleNoticeLink : public QAccessibleWidget {
public:
    explicit AccessibleNoticeLink(NoticeLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override {
        auto* label = static_cast<NoticeLabel*>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName();
        if (t == QAccessible::Value)
            return label->link();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<NoticeLabel*>(widget())->follow();
    }
};

QAccessibleInterface* noticeLinkAccessible(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<NoticeLabel*>(object))
        return new AccessibleNoticeLink(label);
    return nullptr;
}

} // namespace

ExpiryNotice::ExpiryNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("expiryNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 244, 206)); // a pale yellow, like an information bar
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    static const bool linkAnnounced = (QAccessible::installFactory(noticeLinkAccessible), true);
    Q_UNUSED(linkAnnounced);
    m_label = new NoticeLabel(this);
    m_label->setObjectName(QStringLiteral("expiryNoticeLabel"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("expiryNoticeCloseButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setText(QString(QChar(0x00D7))); // ×
    connect(m_label, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == NoticedLink)
            Q_EMIT showRequested();
    });
    connect(m_closeButton, &QToolButton::clicked, this, &ExpiryNotice::closeRequested);
    retranslate();
    hide();
}

void ExpiryNotice::setCounts(const ExpiryCounts& counts, int warnDays) {
    m_counts = counts;
    m_warnDays = warnDays;
    retranslate();
}

void ExpiryNotice::count(const LineList& lines, const QDate& today, int warnDays, const DateFormat& format,
                         std::function<void()> counted) {
    if (m_pending.valid())
        m_pending.wait(); // a count no longer wanted: the lines it reads are shared, not copied
    m_pending = {};
    if (lines.count() < m_backgroundFrom) {
        setCounts(countExpiries(lines, today, warnDays, format, RecentlyExpiredDays), warnDays);
        if (counted)
            counted();
        return;
    }
    m_counted = std::move(counted);
    m_pendingWarnDays = warnDays;
    m_pending = std::async(std::launch::async, [lines, today, warnDays, format] {
        return countExpiries(lines, today, warnDays, format, RecentlyExpiredDays);
    });
    if (!m_pendingCheck) {
        m_pendingCheck = new QTimer(this);
        m_pendingCheck->setInterval(20);
        connect(m_pendingCheck, &QTimer::timeout, this, [this] {
            if (m_pending.valid() && m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                takePending();
        });
    }
    m_pendingCheck->start();
}

void ExpiryNotice::takePending() {
    m_pendingCheck->stop();
    setCounts(m_pending.get(), m_pendingWarnDays);
    if (m_counted)
        std::exchange(m_counted, nullptr)();
}

void ExpiryNotice::showOver(RecordForm& form, int top, bool shown) {
    // Over the field column, from the left edge of the fields to the right of the small buttons.
    const int left = form.columnLeft() - 6;
    int offset = 0;
    if (shown) {
        const int height = placeAt(left, top, form.columnRight() - left);
        // The first label stood above `top`: the fields move below the notice.
        offset = top + height + FieldGap - form.top();
    }
    form.moveDown(offset);
    setVisible(shown);
}

int ExpiryNotice::placeAt(int left, int top, int width) {
    const int closeWidth = 20;
    const int labelWidth = width - closeWidth - 10;
    const int labelHeight = qMax(16, m_label->heightForWidth(labelWidth));
    const int height = labelHeight + 6;
    setGeometry(left, top, width, height);
    m_label->setGeometry(6, 3, labelWidth, labelHeight);
    m_closeButton->setGeometry(width - closeWidth - 2, (height - 18) / 2, closeWidth, 18);
    return height;
}

void ExpiryNotice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void ExpiryNotice::retranslate() {
    const int soon = m_counts.soon;
    const int expired = m_counts.recentlyExpired;
    // English has no translation file of its own, so its singular and plural are separate
    // texts; each is a plural text for the languages that have more forms.
    QStringList parts;
    if (soon > 0)
        parts.append((soon == 1 ? tr("%n license expires within %1 days", nullptr, soon)
                                : tr("%n licenses expire within %1 days", nullptr, soon))
                         .arg(m_warnDays));
    if (expired > 0 && soon > 0)
        parts.append(tr("%n expired in the last %1 days", nullptr, expired).arg(RecentlyExpiredDays));
    else if (expired > 0)
        parts.append((expired == 1 ? tr("%n license expired in the last %1 days", nullptr, expired)
                                   : tr("%n licenses expired in the last %1 days", nullptr, expired))
                         .arg(RecentlyExpiredDays));
    m_label->setText(parts.join(QStringLiteral("; ")).toHtmlEscaped() + QStringLiteral(" \u2014 <a href=\"") +
                     NoticedLink + QStringLiteral("\">") + tr("show").toHtmlEscaped() + QStringLiteral("</a>"));
    // Read out as a link: what the notice says, then where its link leads.
    m_label->setAccessibleName(parts.join(QStringLiteral("; ")) + QStringLiteral(" \u2014 ") + tr("show"));
    m_closeButton->setToolTip(tr("Close the notice"));
    m_closeButton->setAccessibleName(tr("Close the notice"));
}

} // namespace quilo
