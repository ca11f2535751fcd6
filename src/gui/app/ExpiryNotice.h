#pragma once

#include "core/records/Expiry.h"

#include <QFrame>

class QLabel;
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
    // Lays the notice out at `left`, `top` in `width`; returns its height.
    int placeAt(int left, int top, int width);

    QLabel* m_label = nullptr;
    QToolButton* m_closeButton = nullptr;
    ExpiryCounts m_counts;
    int m_warnDays = 0;
};

} // namespace quilo
