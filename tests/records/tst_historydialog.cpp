// The history dialog: the versions of a record newest first with the fields each change changed
// (old → new), and what "Restore this version" and "Restore this record" hand back.

#include "core/records/LicenceLine.h"
#include "gui/records/HistoryDialog.h"
#include "support/RecordBuilder.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace quilo;
using quilo::test::RecordBuilder;

namespace {

// Every version uses the same filled record and differs only in price and product key, so those
// two fields are the only ones a change can show.
QString line(const QString& key, const QString& price) {
    return RecordBuilder::filled().software(QStringLiteral("Office")).price(price).productKey(key).rawLine();
}

// All entries share one timestamp. An empty before or after text gives an empty value list, as for
// a deletion that has no after.
HistoryEntry entry(ChangeKind kind, const QString& before, const QString& after, const QString& who) {
    return {QDateTime(QDate(2026, 3, 1), QTime(9, 30)),
            who,
            kind,
            1,
            before.isEmpty() ? QStringList() : versionValues(before),
            after.isEmpty() ? QStringList() : versionValues(after)};
}

// Shows the dialog and runs `act` in it once it is open.
void runDialog(HistoryDialog& dialog, const std::function<void()>& act) {
    // The zero-delay timer queues `act` until exec() is already running its event loop with the
    // dialog open. `act` must close the dialog, or exec() never returns.
    QTimer::singleShot(0, &dialog, act);
    dialog.exec();
}

} // namespace

class TestHistoryDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After each test no modal dialog may still be running, so a hung exec() shows up as a failure
    // here.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget()); }

    void versionsShowTheirChangesNewestFirst();
    void restoreVersionHandsBackItsValues_data();
    void restoreVersionHandsBackItsValues();
    void restoreDeletedRecord();
};

void TestHistoryDialog::versionsShowTheirChangesNewestFirst() {
    HistoryDialog dialog;
    // The record was in the file before the history began (K1, 100), then renewed, then changed.
    const QList<HistoryEntry> versions{entry(ChangeKind::Changed, line("K2", "120"), line("K2", "130"), "bob"),
                                       entry(ChangeKind::Renewed, line("K1", "100"), line("K2", "120"), "ann")};
    // The entries are passed newest first. The dialog adds one more row at the bottom, built from
    // the oldest entry's before values.
    dialog.setHistory(versions, {});
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("versionList"));
    QCOMPARE(list->topLevelItemCount(), 3); // two changes and the version before them
    // Column 1 holds who made the change and column 2 its kind. Each field row beneath it shows
    // the old value in column 1 and the new one as "→ new" in column 2.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("bob"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("changed"));
    QCOMPARE(list->topLevelItem(0)->childCount(), 1);
    QCOMPARE(list->topLevelItem(0)->child(0)->text(1), QStringLiteral("120"));
    QCOMPARE(list->topLevelItem(0)->child(0)->text(2), QStringLiteral("→ 130"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("renewed"));
    QCOMPARE(list->topLevelItem(1)->childCount(), 2); // the price and the product key
    QStringList fields;
    for (int i = 0; i < 2; ++i)
        fields.append(list->topLevelItem(1)->child(i)->text(0));
    // Only part of the caption is checked, so the exact wording can change; the key field must
    // come after the price.
    QVERIFY2(fields.last().contains(QStringLiteral("key"), Qt::CaseInsensitive), qPrintable(fields.join(',')));
    // With versions and no deleted records, only restoring a version is possible.
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("restoreVersionButton"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("restoreDeletedButton"))->isEnabled());
}

void TestHistoryDialog::restoreVersionHandsBackItsValues_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("values");
    QTest::newRow("the newest") << 0 << line("K2", "130");
    QTest::newRow("the renewed one") << 1 << line("K2", "120");
    // Row 2 is the extra row, so restoring it hands back the oldest entry's before values.
    QTest::newRow("the one before the history") << 2 << line("K1", "100");
}

void TestHistoryDialog::restoreVersionHandsBackItsValues() {
    QFETCH(int, row);
    QFETCH(QString, values);
    HistoryDialog dialog;
    dialog.setHistory({entry(ChangeKind::Changed, line("K2", "120"), line("K2", "130"), "bob"),
                       entry(ChangeKind::Renewed, line("K1", "100"), line("K2", "120"), "ann")},
                      {});
    runDialog(dialog, [&] {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("versionList"));
        // A field row picks its version too.
        list->setCurrentItem(list->topLevelItem(row)->childCount() > 0 ? list->topLevelItem(row)->child(0)
                                                                       : list->topLevelItem(row));
        dialog.findChild<QPushButton*>(QStringLiteral("restoreVersionButton"))->click();
    });
    // The restore button accepts the dialog, which lets exec() in runDialog return.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.restoredValues(), versionValues(values));
    QVERIFY(!dialog.restoresDeletedRecord());
}

void TestHistoryDialog::restoreDeletedRecord() {
    HistoryDialog dialog;
    const QString gone = line("K9", "90");
    // No versions and one deleted record.
    dialog.setHistory({}, {entry(ChangeKind::Deleted, gone, QString(), "ann")});
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabs"));
    QCOMPARE(tabs->currentIndex(), 1); // nothing to show of the record: the deleted ones first
    runDialog(dialog, [&] { dialog.findChild<QPushButton*>(QStringLiteral("restoreDeletedButton"))->click(); });
    QCOMPARE(dialog.restoredValues(), versionValues(gone));
    QVERIFY(dialog.restoresDeletedRecord());

    // Closed without a choice, nothing is handed back.
    dialog.setHistory({}, {entry(ChangeKind::Deleted, gone, QString(), "ann")});
    runDialog(dialog, [&] { dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->click(); });
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.restoredValues().isEmpty());
}

QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
