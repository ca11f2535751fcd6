#include "gui/lists/LicenceListWindow.h"
#include "core/files/TextFile.h"
#include "core/lists/CalendarFile.h"
#include "core/lists/PrintLayout.h"
#include "core/lists/Workbook.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/Paths.h"
#include "core/records/CsvTable.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceExport.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"
#include "gui/lists/ListPrinter.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Messages.h"
#include "gui/records/SearchDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace quilo {

namespace {

const QSize OuterSize(730, 500);

QIcon exportIcon();   // drawn below, with the export
QIcon calendarIcon(); // drawn below, with the calendar export
QIcon renewIcon();    // drawn below, with the renewal

// The tool bar: a strip with a vertical gradient from white to a greyish blue.
class GradientBar : public QWidget {
public:
    explicit GradientBar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, QColor(117, 122, 145));
        painter.fillRect(rect(), gradient);
    }
};

QToolButton* barButton(QWidget* bar, const QString& name, const QString& picture) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(25, 25));
    button->setIcon(QIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// The list of records. The row with the keyboard's focus frame is always the selected one
// (or there is none): when the list takes the focus with no row selected, no row gets the
// frame either, so nothing looks chosen that Enter or the take-over button would not take
// over. The first arrow key then selects the first row.
// A table (so a screen reader announces a table with its column headers), which moves from
// row to row as a list does: Home and End go to the first and the last row.
class RecordView : public QTableView {
public:
    explicit RecordView(QWidget* parent) : QTableView(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event); // makes the first row current when none is
        if (selectionModel() && !selectionModel()->hasSelection())
            selectionModel()->clearCurrentIndex();
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier; // the first or last row, not the row's first cell
        return QTableView::moveCursor(action, modifiers);
    }
};

QFont arialPixelFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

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
    m_recordView->setModel(&m_rows);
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
    m_totalsLabel = new QLabel(m_statusBar);
    m_totalsLabel->setObjectName(QStringLiteral("totalsLabel"));
    m_statusBar->addWidget(m_totalsLabel, 1);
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
    m_chooseExportFile = [this] { return runExportDialog(); };
    m_chooseCalendarFile = [this] { return runCalendarDialog(); };
    m_warnDays = [] { return 30; }; // the settings' default, until the main window says otherwise

    resize(OuterSize);
    retranslate();
}

LicenceListWindow::~LicenceListWindow() = default;

template <typename Command> void LicenceListWindow::run(Command&& command) {
    runGuarded(this, m_messages, std::forward<Command>(command));
}

void LicenceListWindow::fillAllRows(const LineList& lines, bool licenceFileExists) {
    if (!licenceFileExists) {
        m_rows.clear();
        m_lines.clear();
        updateTotals();
    } else {
        m_lines = lines;
        m_rows.fillAll(lines);
        updateTotals();
    }
    m_lastFill = [this](const LineList& newLines) {
        fillAllRows(newLines, true);
        return int(m_rows.rowCount());
    };
    m_renewableRows = false;
    showRenewButton();
}

int LicenceListWindow::fillExpiredRows(const LineList& lines, const QDate& today) {
    m_lines = lines;
    m_lastFill = [this, today](const LineList& newLines) { return fillExpiredRows(newLines, today); };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillExpired(lines, today, m_dateFormat());
    updateTotals();
    return count;
}

int LicenceListWindow::fillExpiringRows(const LineList& lines, const QDate& today, int warnDays) {
    m_lines = lines; // the export writes every field of the rows listed
    m_lastFill = [this, today, warnDays](const LineList& newLines) {
        return fillExpiringRows(newLines, today, warnDays);
    };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillExpiringSoon(lines, today, warnDays, m_dateFormat());
    updateTotals();
    return count;
}

int LicenceListWindow::fillNoticedRows(const LineList& lines, const QDate& today, int warnDays, int recentDays) {
    m_lines = lines;
    m_lastFill = [this, today, warnDays, recentDays](const LineList& newLines) {
        return fillNoticedRows(newLines, today, warnDays, recentDays);
    };
    m_renewableRows = true;
    showRenewButton();
    const int count = m_rows.fillNoticed(lines, today, warnDays, recentDays, m_dateFormat());
    updateTotals();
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
    if (m_pendingTotals.valid())
        m_pendingTotals.wait(); // sums of an earlier fill: no longer wanted
    m_pendingTotals = {};
    // The register's decimal mark is looked for once per set of lines, not at each showing.
    const bool findMark = !m_priceMarkLines.isSameCopy(m_lines);
    m_priceMarkLines = m_lines;
    auto sum = [lines = m_lines, order = m_rows.recordOrder(), findMark, mark = m_priceMark] {
        const DecimalMark used = findMark ? priceMarkOf(lines) : mark;
        return std::make_pair(used, sumListedRecords(lines, order, used));
    };
    // A few thousand rows are summed at once; more are summed while their rows show.
    constexpr int SummedAtOnce = 20000;
    if (m_rows.rowCount() < SummedAtOnce) {
        std::tie(m_priceMark, m_totals) = sum();
        showTotals();
        return;
    }
    m_totalsLabel->setText(tr("Adding up…"));
    m_pendingTotals = std::async(std::launch::async, std::move(sum));
    if (!m_totalsCheck) {
        m_totalsCheck = new QTimer(this);
        m_totalsCheck->setInterval(20);
        connect(m_totalsCheck, &QTimer::timeout, this, [this] {
            if (m_pendingTotals.valid() &&
                m_pendingTotals.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                finishTotals();
        });
    }
    m_totalsCheck->start();
}

void LicenceListWindow::finishTotals() {
    if (!m_pendingTotals.valid())
        return;
    std::tie(m_priceMark, m_totals) = m_pendingTotals.get();
    m_totalsCheck->stop();
    showTotals();
}

void LicenceListWindow::showTotals() {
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
    m_totalsLabel->setText(text);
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
    m_totalsLabel->setToolTip(problems.join(QLatin1Char('\n')));
    m_totalsLabel->setAccessibleDescription(problems.join(QLatin1Char('\n')));
}

void LicenceListWindow::setVisible(bool visible) {
    // Set up before the dialog places itself, so it is centred at its new size.
    if (visible && !isVisible())
        prepareToShow();
    if (!visible && isVisible())
        frameMargins();
    if (visible && !isVisible())
        m_outerSizePending = true;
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
        if (handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == m_recordView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { onTakeOverClicked(); });
        return true;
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
    m_totalsLabel->setAccessibleName(tr("Totals of the listed records"));
    showTotals();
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
    const QModelIndex found = m_rows.index(row, 0);
    m_recordView->selectionModel()->setCurrentIndex(found,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_recordView->scrollTo(found);
}

// ---- export ------------------------------------------------------------------------------

namespace {

// The export button's picture: a sheet with rows of cells and an arrow leading out of it.
QIcon exportIcon() {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(25 * scale, 25 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The sheet and its grid.
        p.setPen(QPen(QColor(70, 80, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 15.0, 19.0));
        p.setPen(QPen(QColor(120, 150, 190), 1));
        for (double y : {7.5, 11.5, 15.5})
            p.drawLine(QPointF(3.0, y), QPointF(17.0, y));
        p.drawLine(QPointF(8.5, 3.0), QPointF(8.5, 21.0));
        p.fillRect(QRectF(3.0, 3.0, 14.0, 4.0), QColor(190, 210, 235));
        // The arrow, pointing out to the right.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
        QPainterPath arrow;
        arrow.moveTo(11.5, 13.0);
        arrow.lineTo(17.5, 13.0);
        arrow.lineTo(17.5, 9.5);
        arrow.lineTo(23.5, 15.5);
        arrow.lineTo(17.5, 21.5);
        arrow.lineTo(17.5, 18.0);
        arrow.lineTo(11.5, 18.0);
        arrow.closeSubpath();
        p.drawPath(arrow);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The calendar export button's picture: a calendar sheet with its rings and a marked day.
QIcon calendarIcon() {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(25 * scale, 25 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(70, 80, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 5.5, 18.0, 16.0));
        p.fillRect(QRectF(4.0, 6.0, 17.0, 4.0), QColor(200, 60, 50));
        p.setPen(QPen(QColor(70, 80, 110), 1.5));
        for (double x : {8.0, 17.0})
            p.drawLine(QPointF(x, 3.5), QPointF(x, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 150, 190));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.drawRect(QRectF(5.5 + column * 4.0, 11.5 + row * 3.2, 2.4, 2.0));
        p.setBrush(QColor(200, 60, 50));
        p.drawRect(QRectF(13.5, 14.7, 2.4, 2.0));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The renewal button's picture: two arrows chasing each other round a circle.
QIcon renewIcon() {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(25 * scale, 25 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(20, 110, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        const QRectF circle(5.0, 5.0, 15.0, 15.0);
        p.drawArc(circle, 30 * 16, 140 * 16);
        p.drawArc(circle, 210 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 110, 40));
        p.drawPolygon(QPolygonF{QPointF(2.5, 9.0), QPointF(8.5, 9.0), QPointF(5.0, 13.5)});
        p.drawPolygon(QPolygonF{QPointF(22.5, 16.0), QPointF(16.5, 16.0), QPointF(20.0, 11.5)});
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QString LicenceListWindow::runSaveDialog(const QString& title, const QList<FileKind>& kinds, int* chosenKind) {
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileKind& kind : kinds)
        filters.append(kind.filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(m_exportFolder.isEmpty() ? documentsFolder() : m_exportFolder);
    // The ending and the proposed name follow the kind of file chosen.
    const QString baseName = tr("licenses", "the file name the export suggests, without its ending");
    const auto propose = [&dialog, &kinds, &filters, &baseName](const QString& filter) {
        const QString suffix = kinds.value(filters.indexOf(filter)).suffix;
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(baseName + QLatin1Char('.') + suffix);
    };
    connect(&dialog, &QFileDialog::filterSelected, &dialog, propose);
    propose(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    m_exportFolder = QFileInfo(path).absolutePath();
    if (chosenKind)
        *chosenKind = int(filters.indexOf(dialog.selectedNameFilter()));
    return path;
}

LicenceListWindow::ExportChoice LicenceListWindow::runExportDialog() {
    enum Kind { Semicolon, Comma, Workbook };
    int kind = Semicolon;
    const QString path = runSaveDialog(tr("Export list"),
                                       {{tr("CSV, semicolon (*.csv)"), QStringLiteral("csv")},
                                        {tr("CSV, comma (*.csv)"), QStringLiteral("csv")},
                                        {tr("Excel workbook (*.xlsx)"), QStringLiteral("xlsx")}},
                                       &kind);
    if (path.isEmpty())
        return {};
    return {path, kind == Comma ? CsvComma : CsvSemicolon, kind == Workbook};
}

void LicenceListWindow::onExportClicked() {
    finishTotals(); // the sums and the price mark are printed and exported
    const ExportChoice choice = m_chooseExportFile();
    if (choice.path.isEmpty())
        return;
    // The list's number column, then the sixteen fields in the order of the licence line.
    constexpr int NumberValue = FieldCount; // where each record carries its number
    QList<ExportColumn> columns{{NumberValue, m_rows.caption(ListRowsModel::NumberColumn)}};
    for (int field = 0; field < FieldCount; ++field)
        columns.append({field, fieldCaption(field)});
    const QList<int> order = m_rows.recordOrder();
    const auto recordAt = [this, &order](int row) {
        QStringList values = LicenceFormat::readFields(m_lines.value(order.at(row))).allValues();
        values.append(m_rows.cell(row, ListRowsModel::NumberColumn));
        return values;
    };
    if (choice.workbook) {
        QList<WorkbookColumn> sheetColumns;
        for (const ExportColumn& column : std::as_const(columns)) {
            CellKind kind = CellKind::Text;
            if (column.value == NumberValue || column.value == FieldUsers)
                kind = CellKind::WholeNumber;
            else if (column.value == FieldStartDate || column.value == FieldEndDate)
                kind = CellKind::Date;
            else if (column.value == FieldPrice)
                kind = CellKind::Decimal;
            sheetColumns.append({column.caption, kind});
        }
        const QByteArray bytes = buildWorkbook(
            sheetColumns, int(order.size()),
            [&](int row, QStringList& texts) {
                const QStringList values = recordAt(row);
                for (const ExportColumn& column : std::as_const(columns))
                    texts.append(values.value(column.value));
            },
            CellReading{m_dateFormat(), m_today(), m_priceMark}, listTitle());
        writeWholeFile(choice.path, bytes);
        return;
    }
    QList<QStringList> records;
    records.reserve(order.size());
    for (int row = 0; row < order.size(); ++row)
        records.append(recordAt(row));
    writeWholeFile(choice.path, exportLicences(records, columns, choice.separator, FormulaCells::Neutralised));
}

QString LicenceListWindow::runCalendarDialog() {
    return runSaveDialog(tr("Export to calendar"), {{tr("iCalendar file (*.ics)"), QStringLiteral("ics")}});
}

void LicenceListWindow::onCalendarExportClicked() {
    finishTotals(); // the sums and the price mark are printed and exported
    const QString path = m_chooseCalendarFile();
    if (path.isEmpty())
        return;
    QList<int> skipped;
    const QByteArray bytes = buildCalendar(
        m_lines, m_rows.recordOrder(),
        CalendarOptions{m_dateFormat(), m_today(), m_warnDays(), QDateTime::currentDateTimeUtc()}, &skipped);
    writeWholeFile(path, bytes);
    if (!skipped.isEmpty())
        m_messages.inform(this, tr("Listed records left out of the calendar because their end date is missing or "
                                   "cannot be read: %1")
                                    .arg(skipped.size()));
}

} // namespace quilo
