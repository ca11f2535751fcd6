#include "gui/lists/ListTotalsBar.h"
#include "core/platform/LocaleFormat.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

#include <chrono>

namespace quilo {

ListTotalsBar::ListTotalsBar(QStatusBar* statusBar) : QObject(statusBar) {
    m_label = new QLabel(statusBar);
    m_label->setObjectName(QStringLiteral("totalsLabel"));
    statusBar->addWidget(m_label, 1);
}

ListTotalsBar::~ListTotalsBar() {
    dropPending();
}

void ListTotalsBar::dropPending() {
    const bool waiting = bool(std::exchange(m_waitingSums, {}));
    if (m_pendingTotals.valid()) {
        m_stopPending->store(true);
        m_pendingTotals.wait();
        m_pendingTotals = {};
    } else if (!waiting) {
        return;
    }
    if (m_pendingFindsMark)
        m_priceMarkLines = LineList(); // its mark was not taken: the next sums look for it again
}

void ListTotalsBar::update(const LineList& lines, const std::optional<QList<int>>& order, int rowCount) {
    // The same rows of the same lines (the list shown again after a fill): their sums are
    // made or being made already.
    if (m_summedLines.isSameCopy(lines) && m_summedOrder == order &&
        (m_pendingTotals.valid() || m_waitingSums || m_summed))
        return;
    m_summedLines = lines;
    m_summedOrder = order;
    m_summed = true;
    dropPending(); // sums of an earlier fill: no longer wanted
    // The register's decimal mark is looked for once per set of lines, not at each showing.
    const bool findMark = !m_priceMarkLines.isSameCopy(lines);
    m_priceMarkLines = lines;
    m_pendingFindsMark = findMark;
    m_stopPending = std::make_shared<std::atomic_bool>(false);
    auto sum = [lines, order, findMark, mark = m_priceMark, stop = m_stopPending] {
        const DecimalMark used = findMark ? priceMarkOf(lines, QLocale(), stop.get()) : mark;
        return std::make_pair(used, order ? sumListedRecords(lines, *order, used, stop.get())
                                          : sumAllRecords(lines, used, stop.get()));
    };
    // A few thousand rows are summed at once; more are summed while their rows show.
    constexpr int SummedAtOnce = 20000;
    if (rowCount < SummedAtOnce) {
        std::tie(m_priceMark, m_totals) = sum();
        m_pendingFindsMark = false;
        show();
        return;
    }
    m_label->setText(tr("Adding up…"));
    m_waitingSums = std::move(sum);
    if (m_label->isVisible())
        rowsShown();
}

void ListTotalsBar::rowsShown() {
    if (!m_waitingSums)
        return;
    m_pendingTotals = std::async(std::launch::async, std::exchange(m_waitingSums, {}));
    if (!m_totalsCheck) {
        m_totalsCheck = new QTimer(this);
        m_totalsCheck->setInterval(20);
        connect(m_totalsCheck, &QTimer::timeout, this, [this] {
            if (m_pendingTotals.valid() &&
                m_pendingTotals.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                finish();
        });
    }
    m_totalsCheck->start();
}

void ListTotalsBar::finish() {
    if (m_waitingSums) {
        std::tie(m_priceMark, m_totals) = std::exchange(m_waitingSums, {})();
        m_pendingFindsMark = false;
        show();
        return;
    }
    if (!m_pendingTotals.valid())
        return;
    std::tie(m_priceMark, m_totals) = m_pendingTotals.get();
    m_pendingFindsMark = false;
    m_totalsCheck->stop();
    show();
}

void ListTotalsBar::retranslate() {
    m_label->setAccessibleName(tr("Totals of the listed records"));
    if (m_waitingSums || m_pendingTotals.valid())
        m_label->setText(tr("Adding up…")); // not the sums of an earlier list
    else
        show();
}

void ListTotalsBar::show() {
    const QLocale locale;
    QString text =
        tr("Total: %1 · Users: %2").arg(locale.toString(m_totals.price, 'f', 2), locale.toString(m_totals.users));
    // What the sums leave out is said where the sums stand, not only in the tool tip.
    const int unreadPrices = int(m_totals.unreadPrices.size());
    const int unreadUsers = int(m_totals.unreadUsers.size());
    if (unreadPrices > 0)
        text += QStringLiteral(" · ") + (unreadPrices == 1 ? tr("%n price not counted", nullptr, unreadPrices)
                                                           : tr("%n prices not counted", nullptr, unreadPrices));
    if (unreadUsers > 0)
        text += QStringLiteral(" · ") + (unreadUsers == 1 ? tr("%n user count not counted", nullptr, unreadUsers)
                                                          : tr("%n user counts not counted", nullptr, unreadUsers));
    m_label->setText(text);
    const auto numbers = [](const QList<int>& records) {
        QStringList texts;
        for (const int record : records)
            texts.append(QString::number(record)); // as the number column shows it
        return texts.join(QStringLiteral(", "));
    };
    QStringList problems;
    if (!m_totals.unreadPrices.isEmpty())
        problems.append(tr("Prices that could not be read: %1 (records %2)")
                            .arg(locale.toString(m_totals.unreadPrices.size()), numbers(m_totals.unreadPrices)));
    if (!m_totals.unreadUsers.isEmpty())
        problems.append(tr("User counts that could not be read: %1 (records %2)")
                            .arg(locale.toString(m_totals.unreadUsers.size()), numbers(m_totals.unreadUsers)));
    m_label->setToolTip(problems.join(QLatin1Char('\n')));
    m_label->setAccessibleDescription(problems.join(QLatin1Char('\n')));
}

} // namespace quilo
