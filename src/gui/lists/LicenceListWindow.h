#pragma once

#include "core/files/LineList.h"
#include "core/lists/ListRowsModel.h"
#include "core/lists/ListSort.h"
#include "gui/lists/ListExport.h"
#include "gui/lists/ListWidgets.h"

#include <QDate>
#include <QDialog>
#include <QMargins>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QKeyEvent;
class QLabel;
class QPrinter;
class QStatusBar;
class QToolButton;
class QTableView;

namespace quilo {
class Messages;
class ListTotalsBar;
class SearchDialog;

// The licence list window: all records, only the expired ones or only those that expire
// soon, as rows of a table.
// The main window fills the rows, shows the window modally and reads
// chosenRecord() afterwards: the record index of the row taken over, or -1. The user sorts
// by a click on a column header, prints the list, searches it and takes a row over with
// the take-over button, a double click or Enter; Escape closes it without one.
class LicenceListWindow : public QDialog {
    Q_OBJECT
public:
    LicenceListWindow(Messages& messages, SearchDialog& searchDialog, QWidget* parent = nullptr);
    ~LicenceListWindow() override;

    // The record index of the row taken over in the last showing, or -1.
    int chosenRecord() const { return m_chosenRecord; }

    // The term of the last search in the list; empty when it was cancelled or found nothing.
    QString searchTerm() const { return m_searchTerm; }

    // The message of a search that finds nothing, and the title of the printed list, in
    // the interface language.
    static QString notFoundText();
    static QString listTitle();

    // Opens a help topic of the help file; set by the main window (F1 asks for 60).
    void setShowHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }
    // Shows the print dialog for the printer; true when the user confirmed. By default the
    // platform's print dialog.
    void setRunPrintDialog(std::function<bool(QPrinter&)> runPrintDialog) {
        m_runPrintDialog = std::move(runPrintDialog);
    }
    // Where the export goes (see ListExportChoice). By default the platform's save dialog,
    // opened in the documents folder.
    using ExportChoice = ListExportChoice;
    void setChooseExportFile(std::function<ExportChoice()> chooseExportFile) {
        m_chooseExportFile = std::move(chooseExportFile);
    }
    // Where the calendar export goes: the file the user chose, or empty when the choice was
    // cancelled. By default the platform's save dialog for .ics files.
    void setChooseCalendarFile(std::function<QString()> chooseCalendarFile) {
        m_chooseCalendarFile = std::move(chooseCalendarFile);
    }
    // The register's warning days: a calendar event's alarm goes off that many days before
    // the end date. By default 30.
    void setWarnDays(std::function<int()> warnDays) { m_warnDays = std::move(warnDays); }
    // Renews the licence at a record index (the dialog, the save, and then refillRows with
    // the register as it is now). Set by the main window; while it is set, the lists of
    // expired and expiring licences offer "Renew…" for the selected row.
    void setRenewRecord(std::function<void(int)> renewRecord) {
        m_renewRecord = std::move(renewRecord);
        showRenewButton();
    }
    // Today's date, for the date line of the printout and for two-digit years in dates.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // The format of the licence file's dates, in which end dates are compared and sorted; by
    // default the locale's short date format.
    void setDateFormat(std::function<DateFormat()> dateFormat) { m_dateFormat = std::move(dateFormat); }

    // Fills the rows with every licence line, in order; with no licence file on disk the
    // list stays empty.
    void fillAllRows(const LineList& lines, bool licenceFileExists);
    // Fills the rows with the lines whose licence has expired (records/Expiry.h); returns the
    // number of rows. A line whose end date is no date is not listed.
    int fillExpiredRows(const LineList& lines, const QDate& today);
    // Fills the rows with the lines whose licence expires soon (from `today` up to `today`
    // plus `warnDays`), the soonest first; returns the number of rows. A line whose end date
    // is no date is not listed.
    int fillExpiringRows(const LineList& lines, const QDate& today, int warnDays);
    // Fills the rows with the lines the start notice counts: expiring soon or expired in the
    // last `recentDays` days, the soonest first. A line whose end date is no date is not listed.
    int fillNoticedRows(const LineList& lines, const QDate& today, int warnDays, int recentDays);
    // Fills the rows anew from `lines` as the last fill did (the same kind, day and warning
    // days), after a change of the register while the list is open; returns the number of rows.
    int refillRows(const LineList& lines);

    // The tool bar's indent for a window of the given outer width: half the width less 70,
    // rounded halves to even, never below 0.
    static int toolBarIndent(int windowWidth);
    // The sort kind tag of a column of the list.
    int columnTag(int column) const { return ListRowsModel::columnTag(column); }

    const ListRowsModel& rows() const { return m_rows; }
    const ListSortState& sortState() const { return m_sort; }

    // Runs `then` once, when the rows have been painted for the first time after the window
    // is shown next (or when it closes without that).
    void whenRowsShown(std::function<void()> then) { m_whenRowsShown = std::move(then); }
    // Does once, while the program waits for the user, what the window's first showing
    // would otherwise do on the way to its rows: polishing and laying out its widgets and
    // drawing the glyphs its rows are written in. Not once it has been shown.
    void prepareInAdvance();

    void setVisible(bool visible) override;

public Q_SLOTS:
    // Takes the selected row over (if any) and closes the window.
    void onTakeOverClicked();
    void onPrintClicked();
    // Asks for a term and selects the first row that holds it, scrolled into view.
    void onSearchClicked();
    // Sorts by the record number, as a click on its header does.
    void onResetSortClicked();
    void onHeaderClicked(int column);
    // Writes the rows as shown (their order, the records listed) with every field to a
    // spreadsheet file the user chooses, all-or-nothing: a CSV file whose formula-like cells
    // are made safe (spreadsheetSafeCell), or an .xlsx workbook with typed cells.
    void onExportClicked();
    // Writes the records listed, in the order shown, to an iCalendar file the user chooses,
    // all-or-nothing: one all-day event per licence on its end date, with an alarm the
    // warning days before. Says how many records have no event because their end date is
    // missing or cannot be read.
    void onCalendarExportClicked();
    // Renews the licence of the selected row (see setRenewRecord); nothing without a selection.
    void onRenewClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // While the window manager's frame of a new showing is not yet known: once it is, the
    // window takes its outer size (the frame comes some time after the window is shown).
    void settleOuterSize();
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Prepares the window; runs each time it is shown.
    void prepareToShow();
    // Before each fill: a window not on screen yet shows the first rows of a long list first.
    void limitShownRows();
    // After each fill: the sums, and a record number column wide enough for its numbers.
    void rowsFilled();
    void fitNumberColumn();
    // Sets the texts in the interface language.
    void retranslate();
    void placeToolBar();
    // Sums the price and users of the rows listed and shows them; a long list is summed in the
    // background, so that its rows show first.
    void updateTotals();
    // Waits for sums being made in the background and shows them.
    void finishTotals();
    // F1 opens the window's help topic, Enter takes the selected row over; returns true when
    // the key was used.
    bool handleKey(QKeyEvent* event);
    template <typename Command> void run(Command&& command);
    void setOuterSize(const QSize& outer);
    // "Renew…" is offered on the lists of expired and expiring licences when a renewal is set.
    void showRenewButton();
    QMargins frameMargins();

    Messages& m_messages;
    SearchDialog& m_searchDialog;
    ListRowsModel m_rows;
    FirstRowsFirst m_viewRows; // the rows as the view gets them
    ListSortState m_sort;
    std::unique_ptr<QPrinter> m_printer;
    QMargins m_frame;
    bool m_outerSizePending = false;

    int m_chosenRecord = -1;
    QString m_searchTerm;
    std::function<void(int)> m_showHelp;
    std::function<bool(QPrinter&)> m_runPrintDialog;
    std::function<QDate()> m_today;
    std::function<DateFormat()> m_dateFormat;
    std::function<ExportChoice()> m_chooseExportFile;
    std::function<QString()> m_chooseCalendarFile;
    std::function<int()> m_warnDays;
    std::function<void(int)> m_renewRecord;
    // The last fill, to repeat it on new lines; and whether its rows may be renewed.
    std::function<int(const LineList&)> m_lastFill;
    std::function<void()> m_whenRowsShown;
    bool m_firstPaintPending = false; // shown, its rows not painted yet
    bool m_preparedInAdvance = false;
    bool m_renewableRows = false;
    // The licence lines the rows were filled from (the export reads every field of them).
    LineList m_lines;
    // The totals in the status bar, and the exports' dialogs and files.
    ListTotalsBar* m_totalsBar = nullptr;
    ListExporter* m_exporter = nullptr;

    QWidget* m_toolBar = nullptr;
    QWidget* m_toolBarIndent = nullptr;
    QToolButton* m_takeOverButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_searchButton = nullptr;
    QToolButton* m_resetSortButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_calendarButton = nullptr;
    QToolButton* m_renewButton = nullptr;
    QTableView* m_recordView = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_recordsCaptionLabel = nullptr;
    QLabel* m_recordCountLabel = nullptr;
};

} // namespace quilo
