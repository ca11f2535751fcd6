#pragma once

#include "core/records/ChangeHistory.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace quilo {

// The history of the register on screen: the versions of the record being edited (when, who,
// what the change was and which fields it changed, old → new), newest first; and the records
// that were deleted and are not back. "Restore this version" and "Restore this record" close the
// dialog with the values chosen (restoredValues); the window puts them into the form as an
// ordinary edit, which the user then saves.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryDialog(QWidget* parent = nullptr);

    // What to show: the changes that led to the record on screen (newest first; empty for a new
    // record) and the deleted records (newest first).
    void setHistory(const QList<HistoryEntry>& versions, const QList<HistoryEntry>& deleted);

    // The values chosen in the last showing (the sixteen fields and the text behind them), and
    // whether they are a deleted record's (to be saved as a new record); empty when none was.
    const QStringList& restoredValues() const { return m_restored; }
    bool restoresDeletedRecord() const { return m_restoresDeleted; }

    // The versions as shown: one for each value the record had, newest first.
    static QList<QStringList> versionValuesOf(const QList<HistoryEntry>& versions);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fill();
    void updateButtons();
    void onRestoreVersion();
    void onRestoreDeleted();

    QList<HistoryEntry> m_versions;
    QList<HistoryEntry> m_deleted;
    QStringList m_restored;
    bool m_restoresDeleted = false;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_versionsNote = nullptr;
    QTreeWidget* m_versionList = nullptr;
    QPushButton* m_restoreVersionButton = nullptr;
    QTreeWidget* m_deletedList = nullptr;
    QPushButton* m_restoreDeletedButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// The kind of change in the interface language ("changed", "deleted", ...).
QString changeKindText(ChangeKind kind);

} // namespace quilo
