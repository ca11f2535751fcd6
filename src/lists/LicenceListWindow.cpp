/*
 * Shows licence records in a single-selection list under a gradient tool bar, with a record count
 * in the status bar, in German or English. The caller fills the rows through FillAllRows or
 * FillExpiredRows and sets Language, and each user command runs through Run. Taking over a row, by
 * button or double click, stores its record index in SatzNr and accepts. Header clicks and the
 * reset button re-sort through m_sort and m_rows, and printing copies captions, current column
 * widths and cells into a PrintTable. Each showing resets SatzNr, tells m_sort the window opened
 * and forces a fixed outer size that includes the window frame.
 */
#include "lists/LicenceListWindow.h"
#include "lists/ListPrinter.h"
#include "lists/PrintLayout.h"
#include "platform/CommandGuard.h"
#include "platform/Messages.h"
#include "records/SearchDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace quilo {

namespace {

// Outer size including the window frame; the client size is this minus the frame margins, see
// SetOuterSize.
const QSize OuterSize(730, 500);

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

QToolButton* BarButton(QWidget* bar, const QString& name, const QString& picture) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(25, 25));
    button->setIcon(QIcon(picture));
    button->setAutoRaise(true);
    // Without focus, a click on a button leaves the focus, and so the keys, with the list.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QFont ArialPixelFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

LicenceListWindow::LicenceListWindow(Messages& messages, SearchDialog& frage, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_frage(frage) {
    setObjectName(QStringLiteral("FormAppListe"));
    setWindowTitle(QStringLiteral("Softwareliste"));
    setFont(ArialPixelFont(13));
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new GradientBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(33);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(0, 0, 0, 1);
    bar->setSpacing(0);
    // An empty spacer whose width FormResize sets, pushing the buttons from the left edge toward
    // the middle of the bar.
    m_indent = new QWidget(ToolBar1);
    m_indent->setObjectName(QStringLiteral("ToolBar1Indent"));
    m_indent->setFixedSize(0, 1);
    bar->addWidget(m_indent);
    ToolButton1 = BarButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral(":/lists/takeover.png"));
    ToolButton2 = BarButton(ToolBar1, QStringLiteral("ToolButton2"), QStringLiteral(":/lists/print.png"));
    ToolButton4 = BarButton(ToolBar1, QStringLiteral("ToolButton4"), QStringLiteral(":/lists/search.png"));
    ButtonClose = BarButton(ToolBar1, QStringLiteral("ButtonClose"), QStringLiteral(":/lists/resetsort.png"));
    for (QToolButton* button : {ToolButton1, ToolButton2, ToolButton4, ButtonClose})
        bar->addWidget(button);
    bar->addStretch(1);
    layout->addWidget(ToolBar1);

    MyList = new QTreeView(this);
    MyList->setObjectName(QStringLiteral("MyList"));
    MyList->setModel(&m_rows);
    MyList->setFont(ArialPixelFont(12));
    MyList->setFrameShape(QFrame::NoFrame);
    MyList->setRootIsDecorated(false);
    MyList->setItemsExpandable(false);
    MyList->setUniformRowHeights(true);
    MyList->setAllColumnsShowFocus(true);
    MyList->setSelectionBehavior(QAbstractItemView::SelectRows);
    MyList->setSelectionMode(QAbstractItemView::SingleSelection);
    MyList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view never sorts itself; header clicks go through m_sort, and the model re-sorts its
    // rows.
    MyList->setSortingEnabled(false);
    MyList->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = MyList->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Columns start at their design widths; printing later takes the widths the header has then,
    // so dragged widths are printed.
    for (int c = 0; c < ListRowsModel::ColumnCount; ++c)
        header->resizeSection(c, ListRowsModel::DesignWidth(c));
    // The selected row stays marked while the list has no focus.
    QPalette listPalette = MyList->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    MyList->setPalette(listPalette);
    MyList->installEventFilter(this);
    // The list itself gets key presses (for F1), while double clicks arrive at its viewport, so
    // both are filtered.
    MyList->viewport()->installEventFilter(this);
    layout->addWidget(MyList, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_panel0 = new QLabel(StatusBar1);
    m_panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_panel0->setFixedWidth(80);
    m_panel1 = new QLabel(StatusBar1);
    m_panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_panel1->setFixedWidth(100);
    StatusBar1->addWidget(m_panel0);
    StatusBar1->addWidget(m_panel1);
    layout->addWidget(StatusBar1);

    // Every command is handed to Guarded through Run, together with this window and the shared
    // messages.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { Run([this] { ToolButton1Click(); }); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { Run([this] { ToolButton2Click(); }); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { Run([this] { ToolButton4Click(); }); });
    connect(ButtonClose, &QToolButton::clicked, this, [this] { Run([this] { ButtonCloseClick(); }); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { Run([this, column] { MyListColumnClick(column); }); });

    // Replaceable hooks: the date used for sorting and printing, and the print dialog that decides
    // whether printing goes ahead.
    Today = [] { return QDate::currentDate(); };
    RunPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        // The printout honours a range of pages; the list has no current page and its
        // selection is not what is printed.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        return dialog.exec() == QDialog::Accepted;
    };

    resize(OuterSize);
    ApplyLanguage();
}

LicenceListWindow::~LicenceListWindow() = default;

template <typename Command>
void LicenceListWindow::Run(Command&& command) {
    Guarded(this, m_messages, std::forward<Command>(command));
}

void LicenceListWindow::FillAllRows(const QStringList& lines, bool licenceFileExists) {
    // Without a licence file the list is emptied and the lines are ignored.
    if (!licenceFileExists) {
        m_rows.Clear();
        return;
    }
    m_rows.FillAll(lines);
}

int LicenceListWindow::FillExpiredRows(const QStringList& lines, const QDate& today) {
    return m_rows.FillExpired(lines, today);
}

void LicenceListWindow::setVisible(bool visible) {
    // Set up before the dialog places itself, so it is centred at its new size.
    if (visible && !isVisible())
        FormShow();
    // Margins are read while the window is still visible, since a hidden window may no longer
    // report them.
    if (!visible && isVisible())
        FrameMargins();
    QDialog::setVisible(visible);
    if (visible) {
        // The window manager's frame is known only once the window is on screen.
        QTimer::singleShot(0, this, [this] {
            // Corrects the size only if the one set in FormShow missed, as when the frame was
            // still unknown then.
            if (isVisible() && frameGeometry().size() != OuterSize)
                SetOuterSize(OuterSize);
        });
    }
}

QMargins LicenceListWindow::FrameMargins() {
    if (!windowHandle())
        winId(); // the platform window knows the frame
    // A hidden window may no longer report its frame: keep the last one seen.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull())
        m_frame = frame;
    return m_frame;
}

void LicenceListWindow::SetOuterSize(const QSize& outer) {
    const QMargins frame = FrameMargins();
    // With margins left 8, top 31, right 8 and bottom 8, the client becomes 730 - 16 = 714 by 500
    // - 39 = 461.
    resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
}

void LicenceListWindow::FormShow() {
    // -1 stands for no record taken over. It stays so when the window is closed by its close box,
    // or taken over with nothing selected.
    SatzNr = -1;
    m_sort.Opened();
    SetOuterSize(OuterSize);
    // The record count is set from the rows held at this moment.
    m_panel1->setText(QString::number(m_rows.RowCount()));
    ApplyLanguage();
}

int LicenceListWindow::ToolBarIndent(int windowWidth) {
    // Example: a 730-wide window gives 730 / 2 - 70 = 295, and 731 gives 295.5, rounded to even
    // 296. Widths below 140 give 0.
    return std::max(0, RoundHalfEven(windowWidth / 2.0 - 70));
}

// The frame's outer width is used, not the client width.
void LicenceListWindow::FormResize() { m_indent->setFixedWidth(ToolBarIndent(frameGeometry().width())); }

void LicenceListWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

bool LicenceListWindow::FormKeyDown(QKeyEvent* event) {
    // Only F1 without modifiers counts. It asks for help topic 60, and it is still consumed when
    // no ShowHelp hook is set.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Run([this] {
            if (ShowHelp)
                ShowHelp(60);
        });
        return true;
    }
    return false;
}

void LicenceListWindow::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(event))
        return;
    // The window is left through the take-over or its close box; Escape does not close it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool LicenceListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MyList && event->type() == QEvent::KeyPress) {
        if (FormKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == MyList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click anywhere in the viewport takes over and accepts, even on empty space,
        // where the current selection, if any, is used.
        Run([this] { ToolButton1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LicenceListWindow::ToolButton1Click() {
    const QModelIndexList selected = MyList->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        SatzNr = m_rows.RecordIndexAt(selected.first().row());
    ToolButton3Click();
}

void LicenceListWindow::ToolButton3Click() { accept(); }

void LicenceListWindow::ToolButton4Click() { SearchList(); }

void LicenceListWindow::ToolButton2Click() {
    // Created once and kept, so printer settings chosen in the dialog carry over to the next
    // printout.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrintTable table;
    for (int c = 0; c < ListRowsModel::ColumnCount; ++c) {
        table.captions.append(m_rows.Caption(c));
        table.widths.append(MyList->header()->sectionSize(c));
    }
    table.rowCount = m_rows.RowCount();
    // Cells are read from the model while printing, in its current sort order.
    table.cell = [this](int row, int column) { return m_rows.Cell(row, column); };
    PrintListView(*m_printer, RunPrintDialog, table, ListTitle, Today());
}

// Resetting is a click on the number column, so it passes through the same sort state as a header
// click.
void LicenceListWindow::ButtonCloseClick() { MyListColumnClick(ListRowsModel::NumberColumn); }

void LicenceListWindow::MyListColumnClick(int column) {
    m_sort.HeaderClick(column);
    // The sort state keeps the direction as a number; any non-zero value means reversed.
    m_rows.SortByColumn(m_sort.SortColumn, m_sort.SortReversed != 0, Today());
}

void LicenceListWindow::ApplyLanguage() {
    const bool german = Language == 0;
    ToolButton1->setToolTip(german ? QStringLiteral("Ausgewählten Datensatz übernehmen")
                                   : QStringLiteral("Assume selected record"));
    ToolButton2->setToolTip(german ? QStringLiteral("Liste drucken") : QStringLiteral("Print list"));
    ToolButton4->setToolTip(german ? QStringLiteral("Liste durchsuchen") : QStringLiteral("Search list"));
    ButtonClose->setToolTip(german ? QStringLiteral("Sortierung zurücksetzen") : QStringLiteral("Reset sorting"));
    NotFoundText = german ? QStringLiteral("Nicht gefunden!") : QStringLiteral("Not found!");
    ListTitle = german ? QStringLiteral("Lizenzliste") : QStringLiteral("License list");
    // The model gets the language as well.
    m_rows.SetLanguage(Language);
    m_panel0->setText(german ? QStringLiteral("Datensätze") : QStringLiteral("Records"));
}

void LicenceListWindow::SearchList() {
    // The search dialog is given the language again before each run.
    m_frage.FLanguage = Language;
    m_frage.exec();
    SuchBegriff = m_frage.SuchString;
    // An empty search term ends the search without a message.
    if (SuchBegriff.isEmpty())
        return;
    const int row = m_rows.FindRow(SuchBegriff);
    if (row < 0) {
        m_messages.inform(this, NotFoundText);
        // A term that is not found is not kept.
        SuchBegriff.clear();
        return;
    }
    // Only the selection moves: the list is not scrolled and the focus stays where it was.
    MyList->selectionModel()->select(m_rows.index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace quilo
