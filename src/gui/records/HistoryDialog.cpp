/*
 * Lets the user pick an earlier version of the record or a deleted record, and hands back its
 * values. setHistory stores the two entry lists and clears the previous choice, and fill rebuilds
 * both trees from them. Each tree item carries its entry's index in VersionRole, which the restore
 * handlers map back to values: through versionValuesOf for versions, and through the entry's
 * before values for deleted records. A restore accepts the dialog only when those values are
 * non-empty. A language change rebuilds the trees, because translated field names and change kinds
 * sit inside the items.
 */
#include "gui/records/HistoryDialog.h"

#include "core/records/FieldCaptions.h"
#include "core/records/LicenceLine.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quilo {

namespace {

// The row of a version in the list: its index in the versions (child rows of changed fields
// carry their parent's).
constexpr int VersionRole = Qt::UserRole;

QString fieldName(int field) {
    // FollowingText gets its own caption; every other field uses its form caption without the
    // mnemonic marker.
    if (field == FollowingText)
        return QCoreApplication::translate("quilo::HistoryDialog", "Further fields");
    return withoutMnemonic(fieldCaption(field));
}

QString whenText(const QDateTime& when) {
    // A time that is not set shows as an empty cell; a valid one is converted to local time and
    // formatted short in the default locale.
    return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::ShortFormat) : QString();
}

} // namespace

QString changeKindText(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
        return QCoreApplication::translate("quilo::HistoryDialog", "added");
    case ChangeKind::Changed:
        return QCoreApplication::translate("quilo::HistoryDialog", "changed");
    case ChangeKind::Deleted:
        return QCoreApplication::translate("quilo::HistoryDialog", "deleted");
    case ChangeKind::Restored:
        return QCoreApplication::translate("quilo::HistoryDialog", "restored");
    case ChangeKind::Imported:
        return QCoreApplication::translate("quilo::HistoryDialog", "imported");
    case ChangeKind::Renewed:
        return QCoreApplication::translate("quilo::HistoryDialog", "renewed");
    }
    // Reached only for a value outside the listed enumerators, which shows as empty text.
    return {};
}

// Closing rejects and leaves restoredValues as setHistory cleared it. A double-click and a restore
// button both call the same handler, which takes no arguments and reads the tree's current item.
// retranslate at the end gives the widgets their texts before any history is set.
HistoryDialog::HistoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("historyDialog"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));

    auto* versionsPage = new QWidget(m_tabs);
    m_versionsNote = new QLabel(versionsPage);
    m_versionsNote->setObjectName(QStringLiteral("versionsNote"));
    m_versionsNote->setWordWrap(true);
    m_versionList = new QTreeWidget(versionsPage);
    m_versionList->setObjectName(QStringLiteral("versionList"));
    m_versionList->setColumnCount(3);
    m_versionList->setRootIsDecorated(true);
    m_restoreVersionButton = new QPushButton(versionsPage);
    m_restoreVersionButton->setObjectName(QStringLiteral("restoreVersionButton"));
    auto* versionsLayout = new QVBoxLayout(versionsPage);
    versionsLayout->addWidget(m_versionsNote);
    versionsLayout->addWidget(m_versionList);
    versionsLayout->addWidget(m_restoreVersionButton, 0, Qt::AlignRight);

    auto* deletedPage = new QWidget(m_tabs);
    m_deletedList = new QTreeWidget(deletedPage);
    m_deletedList->setObjectName(QStringLiteral("deletedList"));
    m_deletedList->setColumnCount(4);
    m_deletedList->setRootIsDecorated(false);
    m_restoreDeletedButton = new QPushButton(deletedPage);
    m_restoreDeletedButton->setObjectName(QStringLiteral("restoreDeletedButton"));
    auto* deletedLayout = new QVBoxLayout(deletedPage);
    deletedLayout->addWidget(m_deletedList);
    deletedLayout->addWidget(m_restoreDeletedButton, 0, Qt::AlignRight);

    m_tabs->addTab(versionsPage, QString());
    m_tabs->addTab(deletedPage, QString());

    auto* buttons = new QDialogButtonBox(this);
    m_closeButton = buttons->addButton(QDialogButtonBox::Close);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    connect(m_versionList, &QTreeWidget::currentItemChanged, this, &HistoryDialog::updateButtons);
    connect(m_deletedList, &QTreeWidget::currentItemChanged, this, &HistoryDialog::updateButtons);
    connect(m_versionList, &QTreeWidget::itemDoubleClicked, this, &HistoryDialog::onRestoreVersion);
    connect(m_deletedList, &QTreeWidget::itemDoubleClicked, this, &HistoryDialog::onRestoreDeleted);
    connect(m_restoreVersionButton, &QPushButton::clicked, this, &HistoryDialog::onRestoreVersion);
    connect(m_restoreDeletedButton, &QPushButton::clicked, this, &HistoryDialog::onRestoreDeleted);

    resize(720, 460);
    retranslate();
}

// Versions are newest first and each entry's after is the value it produced, so values[i] belongs
// to version row i. The oldest entry's before is appended last. For three entries whose oldest has
// non-empty before values there are four values, indices 0 to 3; for a record that began with the
// oldest entry there are three.
QList<QStringList> HistoryDialog::versionValuesOf(const QList<HistoryEntry>& versions) {
    QList<QStringList> values;
    for (const HistoryEntry& entry : versions)
        values.append(entry.after);
    // The version before the oldest change the history holds, when there was one.
    if (!versions.isEmpty() && !versions.last().before.isEmpty())
        values.append(versions.last().before);
    return values;
}

void HistoryDialog::setHistory(const QList<HistoryEntry>& versions, const QList<HistoryEntry>& deleted) {
    m_versions = versions;
    m_deleted = deleted;
    m_restored.clear();
    m_restoresDeleted = false;
    fill();
    // The deleted tab opens first only when there are no versions but there are deleted records.
    m_tabs->setCurrentIndex(m_versions.isEmpty() && !m_deleted.isEmpty() ? 1 : 0);
}

void HistoryDialog::fill() {
    m_versionList->clear();
    for (qsizetype i = 0; i < m_versions.size(); ++i) {
        const HistoryEntry& entry = m_versions.at(i);
        auto* item = new QTreeWidgetItem(m_versionList, {whenText(entry.when), entry.who, changeKindText(entry.kind)});
        item->setData(0, VersionRole, int(i));
        for (const FieldChange& change : fieldChanges(entry.before, entry.after)) {
            // Child rows take their parent's index, so choosing a changed field restores the whole
            // version. An emptied field shows a dash after the arrow, and the tooltips hold the
            // full old and new texts that a narrow column may cut.
            auto* child = new QTreeWidgetItem(
                item, {fieldName(change.field), change.before,
                       QStringLiteral("→ ") + (change.after.isEmpty() ? QStringLiteral("–") : change.after)});
            child->setData(0, VersionRole, int(i));
            child->setToolTip(1, change.before);
            child->setToolTip(2, change.after);
        }
        item->setExpanded(true);
    }
    // This test must match the one in versionValuesOf. The "before" row's index,
    // m_versions.size(), is then the last value's index; with different tests the rows and values
    // would fall out of step.
    if (!m_versions.isEmpty() && !m_versions.last().before.isEmpty()) {
        auto* item = new QTreeWidgetItem(m_versionList, {tr("before"), QString(), tr("earlier version")});
        item->setData(0, VersionRole, int(m_versions.size()));
    }
    // Making the first row current lets its restore button work at once, without a click.
    if (m_versionList->topLevelItemCount() > 0)
        m_versionList->setCurrentItem(m_versionList->topLevelItem(0));
    m_versionList->header()->resizeSections(QHeaderView::ResizeToContents);

    m_deletedList->clear();
    for (qsizetype i = 0; i < m_deleted.size(); ++i) {
        const HistoryEntry& entry = m_deleted.at(i);
        // A deleted record is described by its values before deletion. QStringList::value yields
        // an empty string for a field past the list's end.
        auto* item =
            new QTreeWidgetItem(m_deletedList, {whenText(entry.when), entry.who, entry.before.value(FieldSoftware),
                                                entry.before.value(FieldVendor)});
        item->setData(0, VersionRole, int(i));
    }
    if (m_deletedList->topLevelItemCount() > 0)
        m_deletedList->setCurrentItem(m_deletedList->topLevelItem(0));
    m_deletedList->header()->resizeSections(QHeaderView::ResizeToContents);
    // The buttons reflect empty lists here. retranslate refreshes the note, whose text depends on
    // whether m_versions is empty.
    updateButtons();
    retranslate();
}

void HistoryDialog::updateButtons() {
    m_restoreVersionButton->setEnabled(m_versionList->currentItem() != nullptr);
    m_restoreDeletedButton->setEnabled(m_deletedList->currentItem() != nullptr);
}

void HistoryDialog::onRestoreVersion() {
    const QTreeWidgetItem* item = m_versionList->currentItem();
    if (!item)
        return;
    const QList<QStringList> values = versionValuesOf(m_versions);
    // An index out of range gives an empty list, so the dialog then stays open. The deleted flag
    // is cleared so that the chosen values count as an edit of the record on screen.
    m_restored = values.value(item->data(0, VersionRole).toInt());
    m_restoresDeleted = false;
    if (!m_restored.isEmpty())
        accept();
}

void HistoryDialog::onRestoreDeleted() {
    const QTreeWidgetItem* item = m_deletedList->currentItem();
    if (!item)
        return;
    // An index out of range gives a default entry whose before values are empty, so nothing is
    // accepted.
    m_restored = m_deleted.value(item->data(0, VersionRole).toInt()).before;
    m_restoresDeleted = true;
    if (!m_restored.isEmpty())
        accept();
}

void HistoryDialog::retranslate() {
    setWindowTitle(tr("History"));
    m_tabs->setTabText(0, tr("Versions of this record"));
    m_tabs->setTabText(1, tr("Deleted records"));
    m_versionsNote->setText(m_versions.isEmpty() ? tr("The history holds no change of this record.")
                                                 : tr("Newest first. Each version shows when, by whom and how it "
                                                      "came about, and the fields it changed (old → new)."));
    m_versionList->setHeaderLabels({tr("When"), tr("Who"), tr("What")});
    m_deletedList->setHeaderLabels({tr("Deleted"), tr("Who"), fieldName(FieldSoftware), fieldName(FieldVendor)});
    m_restoreVersionButton->setText(tr("&Restore this version"));
    m_restoreDeletedButton->setText(tr("Restore this &record"));
}

void HistoryDialog::changeEvent(QEvent* event) {
    // fill also makes the first row of each tree current again, so the user's current row is lost.
    if (event->type() == QEvent::LanguageChange)
        fill();
    QDialog::changeEvent(event);
}

} // namespace quilo
