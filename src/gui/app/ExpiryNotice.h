#pragma once

#include "core/records/Expiry.h"

#include <QFrame>

#include <functional>
#include <future>

class QLabel;
class QTimer;
class QToolButton;

namespace quilo {
class RecordForm;

// The notice above the fields of licences that expire soon or expired lately, with a link
// that shows them and a button that closes it. Hidden while there is nothing to say.
class ExpiryNotice : public QFrame {
    Q_OBJECT
public:
    // The days before today in which an expired licence is still news.
    static constexpr int RecentlyExpiredDays = 30;

    explicit ExpiryNotice(QWidget* parent = nullptr);

    // What the notice says: the licences that expire within `warnDays` and those that expired
    // in the last RecentlyExpiredDays.
    void setCounts(const ExpiryCounts& counts, int warnDays);
    // Counts the licences of `lines` the notice speaks of (as setCounts), then calls `counted`.
    // Many lines are counted in the background, so that the window answers meanwhile; a
    // count asked for later replaces one not yet done.
    void count(const LineList& lines, const QDate& today, int warnDays, const DateFormat& format,
               std::function<void()> counted);
    bool isCounting() const { return m_pending.valid(); }
    // From how many lines the count is made in the background (200,000 unless set: fewer are
    // counted in a few hundredths of a second).
    void setBackgroundCountFrom(int lines) { m_backgroundFrom = lines; }
    // True when the counts name any licence.
    bool hasNews() const { return m_counts.soon > 0 || m_counts.recentlyExpired > 0; }
    // Shows the notice at `top` over the field column of `form` and moves the fields down below
    // it, or hides it and moves the fields back to their places.
    void showOver(RecordForm& form, int top, bool shown);

Q_SIGNALS:
    // The link: the user wants to see the licences the notice counts.
    void showRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // Takes the background count once it is done.
    void takePending();
    // Lays the notice out at `left`, `top` in `width`; returns its height.
    int placeAt(int left, int top, int width);

    QLabel* m_label = nullptr;
    QToolButton* m_closeButton = nullptr;
    ExpiryCounts m_counts;
    int m_warnDays = 0;
    int m_backgroundFrom = 200000;
    std::future<ExpiryCounts> m_pending; // a count at work in the background
    std::function<void()> m_counted;     // told when it is done
    int m_pendingWarnDays = 0;
    QTimer* m_pendingCheck = nullptr;
};

} // namespace quilo
