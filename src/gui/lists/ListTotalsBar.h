#pragma once

#include "core/files/LineList.h"
#include "core/lists/ListTotals.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QStatusBar;
class QTimer;

namespace quilo {

// The totals of the licence list in its status bar: the price and users of the records listed,
// and in the label's tool tip the records whose price or users could not be read. A long list
// is summed in the background, so that its rows show first.
class ListTotalsBar : public QObject {
    Q_OBJECT
public:
    // Puts the label ("totalsLabel") into the status bar, where it takes the rest of the width.
    explicit ListTotalsBar(QStatusBar* statusBar);
    ~ListTotalsBar() override;

    // Sums the price and users of the records at `order` (the rows listed, `rowCount` of them)
    // in `lines` and shows them; every line in order when there is no `order`. Many rows are
    // summed in the background, from when the bar is on screen and its rows have been shown
    // (rowsShown), so that the sums do not slow the rows down.
    void update(const LineList& lines, const std::optional<QList<int>>& order, int rowCount);
    // The rows the sums are for are on screen: sums waiting for that are begun.
    void rowsShown();
    // Waits for sums being made in the background (or makes those not begun yet) and shows them.
    void finish();
    // Sets the texts in the interface language.
    void retranslate();
    // How the register writes its prices, decided from all of them at the last update.
    DecimalMark priceMark() const { return m_priceMark; }

private:
    // Shows the sums in the interface language, with the unread records in the tool tip.
    void show();
    // Stops the sums being made in the background and drops them.
    void dropPending();

    QLabel* m_label = nullptr;
    ListTotals m_totals;
    DecimalMark m_priceMark = decimalMarkOf();
    LineList m_priceMarkLines; // the lines m_priceMark was found in (shared, not copied)
    // Sums being made in the background: the price mark and the totals.
    using Sums = std::pair<DecimalMark, ListTotals>;
    std::future<Sums> m_pendingTotals;
    std::function<Sums()> m_waitingSums;             // sums to be made in the background once the rows show
    std::shared_ptr<std::atomic_bool> m_stopPending; // tells the sums being made that they are not wanted
    bool m_pendingFindsMark = false;                 // whether they look for the decimal mark too
    QTimer* m_totalsCheck = nullptr;
    // What was summed last (or is being summed).
    LineList m_summedLines;
    std::optional<QList<int>> m_summedOrder;
    bool m_summed = false;
};

} // namespace quilo
