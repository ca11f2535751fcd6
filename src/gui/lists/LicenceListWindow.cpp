#include "gui/lists/LicenceListWindow.h"
#include "core/lists/PrintLayout.h"
#include "core/platform/LocaleFormat.h"
#include "gui/lists/ListPrinter.h"
#include "gui/lists/ListTotalsBar.h"
#include "gui/lists/ListWidgets.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Messages.h"
#include "gui/records/SearchDialog.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quilo {

namespace {

const QSize OuterSize(730, 500);
// A long list filled before its window shows gives the view this many rows first.
constexpr int FirstRowsShown = 1000;

} // namespace

LicenceListWindow::LicenceListWindow(Messages& messages, SearchDialog& searchDialog, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_searchDialog(searchDialog) {
    setObjectName(QStringLiteral("licenceListWindow"));
    setFont(arialPixelFont(13));
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new GradientBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setFixedHeight(33);
    auto* bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(0, 0, 0, 1);
    bar->setSpacing(0);
    m_toolBarIndent = new QWidget(m_toolBar);
    m_toolBarIndent->setObjectName(QStringLiteral("toolBarIndent"));
    m_toolBarIndent->setFixedSize(0, 1);
    bar->addWidget(m_toolBarIndent);
    m_takeOverButton = barButton(m_toolBar, QStringLiteral("takeOverButton"), QStringLiteral(":/lists/takeover.png"));
    m_printButton = barButton(m_toolBar, QStringLiteral("printButton"), QStringLiteral(":/lists/print.png"));
    m_searchButton = barButton(m_toolBar, QStringLiteral("searchButton"), QStringLiteral(":/lists/search.png"));
    m_resetSortButton =
        barButton(m_toolBar, QStringLiteral("resetSortButton"), QStringLiteral(":/lists/resetsort.png"));
    m_exportButton = barButton(m_toolBar, QStringLiteral("exportButton"), QString());
    m_exportButton->setIcon(exportIcon());
    m_calendarButton = barButton(m_toolBar, QStringLiteral("calendarButton"), QString());
    m_calendarButton->setIcon(calendarIcon());
    m_renewButton = barButton(m_toolBar, QStringLiteral("renewButton"), QString());
    m_renewButton->setIcon(renewIcon());
    m_renewButton->setVisible(false);
    for (QToolButton* button : {m_takeOverButton, m_printButton, m_searchButton, m_resetSortButton, m_exportButton,
                                m_calendarButton, m_renewButton})
        bar->addWidget(button);
    bar->addStretch(1);
    layout->addWidget(m_toolBar);

    m_recordView = new RecordView(this);
    m_recordView->setObjectName(QStringLiteral("recordView"));
    m_viewRows.setSourceModel(&m_rows);
    m_recordView->setModel(&m_viewRows);
    m_recordView->setFont(arialPixelFont(12));
    m_recordView->setFrameShape(QFrame::NoFrame);
    m_recordView->setShowGrid(false);
    m_recordView->setWordWrap(false);
    m_recordView->setCornerButtonEnabled(false);
    m_recordView->verticalHeader()->hide();
    m_recordView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_recordView->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_recordView->font()).height() + 4);
    m_recordView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_recordView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recordView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recordView->setSortingEnabled(false);
    m_recordView->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_recordView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < ListRowsModel::ColumnCount; ++c)
        header->resizeSection(c, ListRowsModel::designWidth(c));
    // The selected row stays marked while the list has no focus.
    QPalette listPalette = m_recordView->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    m_recordView->setPalette(listPalette);
    m_recordView->installEventFilter(this);
    m_recordView->viewport()->installEventFilter(this);
    layout->addWidget(m_recordView, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_recordsCaptionLabel = new QLabel(m_statusBar);
    m_recordsCaptionLabel->setObjectName(QStringLiteral("recordsCaptionLabel"));
    m_recordsCaptionLabel->setFixedWidth(80);
    m_recordCountLabel = new QLabel(m_statusBar);
    m_recordCountLabel->setObjectName(QStringLiteral("recordCountLabel"));
    m_recordCountLabel->setFixedWidth(100);
    m_statusBar->addWidget(m_recordsCaptionLabel);
    m_statusBar->addWidget(m_recordCountLabel);
    m_totalsBar = new ListTotalsBar(m_statusBar);
    layout->addWidget(m_statusBar);

    connect(m_takeOverButton, &QToolButton::clicked, this, [this] { run([this] { onTakeOverClicked(); }); });
    connect(m_printButton, &QToolButton::clicked, this, [this] { run([this] { onPrintClicked(); }); });
    connect(m_searchButton, &QToolButton::clicked, this, [this] { run([this] { onSearchClicked(); }); });
    connect(m_resetSortButton, &QToolButton::clicked, this, [this] { run([this] { onResetSortClicked(); }); });
    connect(m_exportButton, &QToolButton::clicked, this, [this] { run([this] { onExportClicked(); }); });
    connect(m_calendarButton, &QToolButton::clicked, this, [this] { run([this] { onCalendarExportClicked(); }); });
    connect(m_renewButton, &QToolButton::clicked, this, [this] { run([this] { onRenewClicked(); }); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { run([this, column] { onHeaderClicked(column); }); });

    m_today = [] { return QDate::currentDate(); };
    m_dateFormat = [] { return DateFormat(); };
    m_runPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        // The printout honours a range of pages; the list has no current page and its
        // selection is not what is printed.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        return dialog.exec() == QDialog::Accepted;
    };
    m_exporter = new ListExporter(m_messages, this);
    m_chooseExportFile = [this] { return m_exporter->runExportDialog(); };
    m_chooseCalendarFile = [this] { return m_exporter->runCalendarDialog(); };
    m_warnDays = [] { return 30; }; // the settings' default, until the main window says otherwise

    resize(OuterSize);
    retranslate();
}

LicenceListWindow::~LicenceListWindow() = default;

template <typename Command> void LicenceListWindow::run(Command&& command) {
    runGuarded(this, m_messages, std::forward<Command>(command));
}

void LicenceListWindow::rowsFilled() {
    updateTotals();
    fitNumberColumn();
}

void LicenceListWindow::fitNumberColumn() {
    // A register of 10,000 records or more has numbers wider than the column's usual width.
    // It grows to the widest number the lines can have (digits are all alike wide); what it
    // takes comes off the last column, as far as that one's caption allows. It never
    // narrows: a width the user gave it stays.
    constexpr int NumberColumn = 1;
    const qsizetype largest = std::max<qsizetype>(0, m_lines.count() - 1);
    // The width the list's own cells ask for that number, as the column's contents would.
    QStyleOptionViewItem option;
    option.initFrom(m_recordView);
    option.font = m_recordView->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QString(QString::number(largest).size(), QLatin1Char('0'));
    const int needed =
        m_recordView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_recordView).width() + 1;
    QHeaderView* header = m_recordView->horizontalHeader();
    const int grow = needed - header->sectionSize(NumberColumn);
    if (grow <= 0)
        return;
    header->resizeSection(NumberColumn, needed);
    const int last = ListRowsModel::ColumnCount - 1;
    header->resizeSection(last, std::max(header->sectionSizeHint(last), header->sectionSize(last) - grow));
}

void LicenceListWindow::limitShownRows() {
    m_viewRows.limitNextFill(isVisible() ? -1 : FirstRowsShown);
}

void LicenceListWindow::fillAllRows(const LineList& lines, bool licenceFileExists) {
    limitShownRows();
    if (!licenceFileExists) {
        m_rows.clear();
        m_lines.clear();
        rowsFilled();
    } else {
        m_lines = lines;
        m_rows.fillAll(lines);
        rowsFilled();
    }
    m_lastFill = [this](const LineList& newLines) {
        fillAllRows(newLines, true);
        return int(m_rows.rowCount());
    };
    m_renewableRows = false;
    showRenewButton();
}

int LicenceListWindow::fillExpiredRows(const LineList& lines, const QDate& today) {
    limitShownRows();
    m_lines = lines;
    m_lastFill = [this, today](const LineList& newLines) { return fillExpiredRows(newLines, today); };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillExpired(lines, today, m_dateFormat());
    rowsFilled();
    return count;
}

int LicenceListWindow::fillExpiringRows(const LineList& lines, const QDate& today, int warnDays) {
    limitShownRows();
    m_lines = lines; // the export writes every field of the rows listed
    m_lastFill = [this, today, warnDays](const LineList& newLines) {
        return fillExpiringRows(newLines, today, warnDays);
    };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillExpiringSoon(lines, today, warnDays, m_dateFormat());
    rowsFilled();
    return count;
}

int LicenceListWindow::fillNoticedRows(const LineList& lines, const QDate& today, int warnDays, int recentDays) {
    limitShownRows();
    m_lines = lines;
    m_lastFill = [this, today, warnDays, recentDays](const LineList& newLines) {
        return fillNoticedRows(newLines, today, warnDays, recentDays);
    };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillNoticed(lines, today, warnDays, recentDays, m_dateFormat());
    rowsFilled();
    return count;
}

int LicenceListWindow::refillRows(const LineList& lines) {
    // A copy: the fill sets m_lastFill anew while it runs.
    const std::function<int(const LineList&)> fill = m_lastFill;
    const int count = fill ? fill(lines) : 0;
    m_recordCountLabel->setText(QString::number(m_rows.rowCount()));
    return count;
}

void LicenceListWindow::showRenewButton() {
    m_renewButton->setVisible(m_renewableRows && bool(m_renewRecord));
}

void LicenceListWindow::onRenewClicked() {
    const QModelIndexList selected = m_recordView->selectionModel()->selectedRows();
    if (selected.isEmpty() || !m_renewRecord)
        return;
    m_renewRecord(m_rows.recordIndexAt(selected.first().row()));
}

void LicenceListWindow::updateTotals() {
    // A list of every record in order needs no list of their numbers.
    m_totalsBar->update(m_lines,
                        m_rows.showsEveryLineInOrder() ? std::nullopt : std::optional<QList<int>>(m_rows.recordOrder()),
                        m_rows.rowCount());
}

void LicenceListWindow::finishTotals() {
    m_totalsBar->finish();
}

void LicenceListWindow::setVisible(bool visible) {
    // Set up before the dialog places itself, so it is centred at its new size.
    if (visible && !isVisible())
        prepareToShow();
    if (!visible && isVisible()) {
        frameMargins();
        if (m_whenRowsShown)
            std::exchange(m_whenRowsShown, {})();
    }
    if (visible && !isVisible()) {
        m_outerSizePending = true;
        m_firstPaintPending = true;
        m_preparedInAdvance = true; // by showing it
    }
    QDialog::setVisible(visible);
    if (visible) {
        // The window manager's frame is known only once the window is on screen, and often
        // only after it has been placed: it is looked for now and at each move and resize.
        QTimer::singleShot(0, this, [this] { settleOuterSize(); });
    }
}

void LicenceListWindow::settleOuterSize() {
    if (!m_outerSizePending || !isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // not yet (or never, without a window manager: then the size is right already)
    m_outerSizePending = false;
    m_frame = frame;
    if (frameGeometry().size() != OuterSize)
        setOuterSize(OuterSize);
}

void LicenceListWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    settleOuterSize();
}

QMargins LicenceListWindow::frameMargins() {
    if (!windowHandle())
        winId(); // the platform window knows the frame
    // A hidden window may no longer report its frame: keep the last one seen.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull())
        m_frame = frame;
    return m_frame;
}

void LicenceListWindow::setOuterSize(const QSize& outer) {
    const QMargins frame = frameMargins();
    resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
}

void LicenceListWindow::prepareInAdvance() {
    if (m_preparedInAdvance || isVisible())
        return;
    m_preparedInAdvance = true;
    // Painted once off screen: the style's and the layouts' work and the tool bar's icons.
    QImage image(size(), QImage::Format_RGB32);
    render(&image);
    // The glyphs rows are mostly written in, in the list's fonts.
    QPainter painter(&image);
    const QString glyphs = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                                          "ÄÖÜäöüß .,;:-_/\\()[]&@€$%+#*'\"!?");
    for (const QFont& font : {m_recordView->font(), m_recordView->horizontalHeader()->font(), this->font()}) {
        painter.setFont(font);
        painter.drawText(QPoint(0, image.height() / 2), glyphs);
    }
}

void LicenceListWindow::prepareToShow() {
    m_chosenRecord = -1;
    m_sort.opened();
    setOuterSize(OuterSize);
    m_recordCountLabel->setText(QString::number(m_rows.rowCount()));
    updateTotals(); // a fill that failed on an end date left the rows empty
}

int LicenceListWindow::toolBarIndent(int windowWidth) {
    return std::max(0, roundHalfEven(windowWidth / 2.0 - 70));
}

void LicenceListWindow::placeToolBar() {
    m_toolBarIndent->setFixedWidth(toolBarIndent(frameGeometry().width()));
}

void LicenceListWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeToolBar();
    settleOuterSize();
}

bool LicenceListWindow::handleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        run([this] {
            if (m_showHelp)
                m_showHelp(60);
        });
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        run([this] { onTakeOverClicked(); });
        return true;
    }
    return false;
}

void LicenceListWindow::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event))
        return;
    QDialog::keyPressEvent(event); // Escape closes the window without taking a row over
}

bool LicenceListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_recordView && event->type() == QEvent::KeyPress) {
        m_viewRows.showAll(); // End goes to the last row
        if (handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == m_recordView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { onTakeOverClicked(); });
        return true;
    } else if (watched == m_recordView->viewport() && event->type() == QEvent::Paint && m_firstPaintPending &&
               isVisible()) {
        m_firstPaintPending = false;
        // Once this paint is over: what waits for the rows to be on screen.
        QTimer::singleShot(0, this, [this] {
            run([this] {
                m_viewRows.showAll();
                m_totalsBar->rowsShown();
                if (m_whenRowsShown)
                    std::exchange(m_whenRowsShown, {})();
            });
        });
    }
    return QDialog::eventFilter(watched, event);
}

void LicenceListWindow::onTakeOverClicked() {
    const QModelIndexList selected = m_recordView->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        m_chosenRecord = m_rows.recordIndexAt(selected.first().row());
    accept();
}

void LicenceListWindow::onPrintClicked() {
    finishTotals(); // the sums and the price mark are printed and exported
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // A printer brings its own paper; without one (a PDF file) the paper is the locale's.
        if (m_printer->outputFormat() == QPrinter::PdfFormat || m_printer->printerName().isEmpty())
            m_printer->setPageSize(QPageSize(usesLetterPaper() ? QPageSize::Letter : QPageSize::A4));
    }
    PrintTable table;
    for (int c = 0; c < ListRowsModel::ColumnCount; ++c) {
        table.captions.append(m_rows.caption(c));
        table.widths.append(m_recordView->horizontalHeader()->sectionSize(c));
    }
    table.rowCount = m_rows.rowCount();
    table.cell = [this](int row, int column) { return m_rows.cell(row, column); };
    printListView(*m_printer, m_runPrintDialog, table, listTitle(), m_today());
}

void LicenceListWindow::onResetSortClicked() {
    onHeaderClicked(ListRowsModel::NumberColumn);
}

void LicenceListWindow::onHeaderClicked(int column) {
    m_viewRows.showAll(); // the order of every row changes
    m_sort.headerClick(column);
    m_rows.sortByColumn(m_sort.sortColumn, m_sort.sortReversed != 0, m_today(), m_dateFormat());
}

QString LicenceListWindow::notFoundText() {
    return tr("Not found!");
}

QString LicenceListWindow::listTitle() {
    return tr("License list");
}

void LicenceListWindow::retranslate() {
    setWindowTitle(tr("Software list"));
    // Each button: its hint, and the same as its name for screen readers with what it does.
    const struct {
        QToolButton* button;
        QString hint;
        QString description;
    } buttons[] = {
        {m_takeOverButton, tr("Assume selected record"),
         tr("Shows the selected record in the main window and closes the list")},
        {m_printButton, tr("Print list"), tr("Prints the list as a table")},
        {m_searchButton, tr("Search list"), tr("Selects the first row that holds a search term")},
        {m_resetSortButton, tr("Reset sorting"), tr("Sorts the rows by their number")},
        {m_exportButton, tr("Export list"),
         tr("Writes the rows as shown, with every field, to a spreadsheet file (CSV or Excel workbook)")},
        {m_renewButton, tr("Renew…"), tr("Renews the license of the selected row: new dates, price and product key")},
        {m_calendarButton, tr("Export to calendar…"),
         tr("Writes the end dates of the listed licenses to a calendar file (iCalendar, .ics), with a reminder "
            "the warning days before")},
    };
    for (const auto& b : buttons) {
        b.button->setToolTip(b.hint);
        b.button->setAccessibleName(b.hint);
        b.button->setAccessibleDescription(b.description);
    }
    m_recordView->setAccessibleName(listTitle());
    m_recordView->setAccessibleDescription(tr("Enter or a double click shows the selected record in the main window"));
    m_recordsCaptionLabel->setText(tr("Records"));
    m_totalsBar->retranslate();
    m_rows.retranslate();
    // Every caption shows whole ("Expiration date" is wider than the column's usual width);
    // the width it takes comes off the last column, as far as that one's caption allows, so
    // the columns still fit the window.
    QHeaderView* header = m_recordView->horizontalHeader();
    int extra = 0;
    for (int c = 0; c < ListRowsModel::ColumnCount; ++c) {
        const int width = std::max(ListRowsModel::designWidth(c), header->sectionSizeHint(c));
        extra += width - ListRowsModel::designWidth(c);
        header->resizeSection(c, width);
    }
    const int last = ListRowsModel::ColumnCount - 1;
    header->resizeSection(last, std::max(header->sectionSizeHint(last), header->sectionSize(last) - extra));
}

void LicenceListWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        settleOuterSize(); // the window manager has framed the window by the time it activates it
}

void LicenceListWindow::onSearchClicked() {
    m_searchDialog.exec();
    m_searchTerm = m_searchDialog.searchTerm();
    if (m_searchTerm.isEmpty())
        return;
    const int row = m_rows.findRow(m_searchTerm);
    if (row < 0) {
        m_messages.inform(this, notFoundText());
        m_searchTerm.clear();
        return;
    }
    // The found row becomes the selected and the current one (the arrow keys go on from
    // there) and is scrolled into view; the keyboard focus stays where it was.
    m_viewRows.showAll();
    const QModelIndex found = m_viewRows.index(row, 0);
    m_recordView->selectionModel()->setCurrentIndex(found,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_recordView->scrollTo(found);
}

// ---- export ------------------------------------------------------------------------------

void LicenceListWindow::onExportClicked() {
    finishTotals(); // the sums and the price mark are printed and exported
    const ExportChoice choice = m_chooseExportFile();
    if (choice.path.isEmpty())
        return;
    ListExporter::writeSpreadsheet(choice, m_rows, m_lines,
                                   CellReading{m_dateFormat(), m_today(), m_totalsBar->priceMark()}, listTitle());
}

void LicenceListWindow::onCalendarExportClicked() {
    finishTotals(); // the sums and the price mark are printed and exported
    const QString path = m_chooseCalendarFile();
    if (path.isEmpty())
        return;
    m_exporter->writeCalendar(
        path, m_lines, m_rows.recordOrder(),
        CalendarOptions{m_dateFormat(), m_today(), m_warnDays(), QDateTime::currentDateTimeUtc()});
}

} // namespace quilo
