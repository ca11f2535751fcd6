#pragma once

#include "lists/ListRowsModel.h"
#include "lists/ListSort.h"

#include <QDate>
#include <QDialog>
#include <QMargins>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QPrinter;
class QStatusBar;
class QToolButton;
class QTreeView;

namespace quilo {
class Messages;
class SearchDialog;

// The licence list window: all records, or only the expired ones, as rows of a table.
// The main window fills the rows, sets Language, shows the window modally and reads
// SatzNr afterwards: the record index of the row taken over, or -1. The user sorts by a
// click on a column header, prints the list, searches it and takes a row over with the
// take-over button or a double click.
class LicenceListWindow : public QDialog {
    Q_OBJECT
public:
    LicenceListWindow(Messages& messages, SearchDialog& frage, QWidget* parent = nullptr);
    ~LicenceListWindow() override;

    int SatzNr = -1;
    int Language = 1;
    QString SuchBegriff;

    // Texts set by ApplyLanguage: the message of a search that finds nothing, and the
    // title of the printed list.
    QString NotFoundText;
    QString ListTitle;

    // Opens a help topic of the help file; set by the main window (F1 asks for 60).
    std::function<void(int)> ShowHelp;
    // Shows the print dialog for the printer; true when the user confirmed. By default the
    // platform's print dialog.
    std::function<bool(QPrinter&)> RunPrintDialog;
    // Today's date, for the date line of the printout and for two-digit years in dates.
    std::function<QDate()> Today;

    // Fills the rows with every licence line, in order; with no licence file on disk the
    // list stays empty.
    void FillAllRows(const QStringList& lines, bool licenceFileExists);
    // Fills the rows with the lines whose end date lies before `today`; returns the number
    // of rows. Throws ConvertError for an end date that does not convert; the rows
    // are then empty.
    int FillExpiredRows(const QStringList& lines, const QDate& today);

    // Handlers.
    void FormShow();
    void FormResize();
    bool FormKeyDown(QKeyEvent* event);
    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton2Click();
    void ButtonCloseClick();
    void MyListColumnClick(int column);
    void ApplyLanguage();
    void SearchList();

    // The tool bar's indent for a window of the given outer width: half the width less 70,
    // rounded halves to even, never below 0.
    static int ToolBarIndent(int windowWidth);
    // The sort kind tag of a column of MyList.
    int ColumnTag(int column) const { return ListRowsModel::ColumnTag(column); }

    const ListRowsModel& Rows() const { return m_rows; }
    const ListSortState& SortState() const { return m_sort; }

    QTreeView* MyList = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ButtonClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename Command>
    void Run(Command&& command);
    void SetOuterSize(const QSize& outer);
    QMargins FrameMargins();

    Messages& m_messages;
    SearchDialog& m_frage;
    ListRowsModel m_rows;
    ListSortState m_sort;
    std::unique_ptr<QPrinter> m_printer;
    QWidget* m_indent = nullptr;
    QLabel* m_panel0 = nullptr;
    QLabel* m_panel1 = nullptr;
    QMargins m_frame;
};

} // namespace quilo
