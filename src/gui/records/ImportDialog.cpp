/*
 * Lets the user check a spreadsheet import before anything is written: which column fills each
 * field, how ambiguous date columns are read, and which rows are added. The dialog owns the
 * CsvImport in an optional, and every widget is rebuilt from it. setImport stores the import,
 * fills the column list that all choosers share, and calls refresh, which redraws the header
 * check, the choosers, the date format boxes, the preview, the notes and the summary. A header
 * toggle, a column choice or a date format choice each writes into the import and then calls
 * refresh. A tick goes through ImportPreviewModel::setData, which updates only that cell and the
 * summary. The model keeps no copy and reads the import through the dialog on every call.
 */
#include "gui/records/ImportDialog.h"

#include "core/records/FieldCaptions.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace quilo {

namespace {

// Default width in pixels of every preview column; refresh gives the note column its own width
// afterwards.
constexpr int DataColumnWidth = 170;
constexpr int NoteColumnWidth = 200;
// Rows named one by one in the notes; the rest are counted.
constexpr int RowsNamed = 5;

// Red used both for the note cells and for the notes label under the table.
const QColor NoteColour(160, 0, 0);
// Grey used for cells of columns that no field takes.
const QColor IgnoredColour(150, 150, 150);

} // namespace

// The preview: the first rows of the import, asked for cell by cell, so that a table of
// many columns costs no more than the columns on screen.
class ImportPreviewModel : public QAbstractTableModel {
public:
    // The dialog is the QObject parent and so deletes the model; the pointer is used to reach the
    // import on every query.
    explicit ImportPreviewModel(ImportDialog* dialog) : QAbstractTableModel(dialog), m_dialog(dialog) {}

    // Nothing is stored between begin and end because the data live in the import; views then ask
    // for row and column counts again, which header, mapping and format changes may alter.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Marks every shown cell as changed without changing the table's shape; the guard avoids
    // building index(-1, …) when there are no rows.
    void rowsChanged() {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // A flat table, so a valid parent has no children; the count is capped at PreviewRows, so an
    // import of 57 rows shows 20.
    int rowCount(const QModelIndex& parent = {}) const override {
        const CsvImport* import = m_dialog->import();
        return parent.isValid() || !import ? 0
                                           : int(std::min<qsizetype>(import->rows().size(), ImportDialog::PreviewRows));
    }
    // Two fixed columns come before the import's columns, so a table of 6 columns gives 8.
    int columnCount(const QModelIndex& parent = {}) const override {
        const CsvImport* import = m_dialog->import();
        return parent.isValid() || !import ? 0 : ImportDialog::FirstDataColumn + import->columnCount();
    }

    // Only the tick column is checkable; a row that cannot be included loses ItemIsEnabled, so the
    // view greys its box and ignores clicks on it.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (index.column() != ImportDialog::IncludeColumn)
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A row that cannot be appended cannot be ticked.
        const CsvImport::Row& row = m_dialog->import()->rows().at(index.row());
        return row.canBeIncluded() ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                   : Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const CsvImport* import = m_dialog->import();
        if (!import || !index.isValid())
            return {};
        const CsvImport::Row& row = import->rows().at(index.row());
        // The tick column answers only check state and accessible text, so the cell holds the box
        // and no visible text.
        if (index.column() == ImportDialog::IncludeColumn) {
            if (role == Qt::CheckStateRole)
                return row.include ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::AccessibleTextRole)
                return ImportDialog::tr("Import");
            return {};
        }
        // The note is shown as text and tooltip, and coloured only when there is something to say.
        if (index.column() == ImportDialog::NoteColumn) {
            const QString note = noteOf(row);
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                return note;
            if (role == Qt::ForegroundRole && !note.isEmpty())
                return NoteColour;
            return {};
        }
        // A mapped column shows the value as the record will hold it; an ignored one its
        // cell, greyed.
        const int column = index.column() - ImportDialog::FirstDataColumn;
        // The mapping gives, per table column, the field it fills or NoField; value() with a
        // default also covers columns past the mapping's end.
        const int field = import->mapping().value(column, CsvImport::NoField);
        // row.values is indexed by field, so a mapped cell shows the record's value; an ignored
        // one reads the raw cell through the row's table row.
        const QString text = field == CsvImport::NoField ? import->cell(row.tableRow, column) : row.values.value(field);
        // simplified() folds line breaks and runs of spaces so a multi-line cell fits the one-line
        // row; the tooltip keeps the full text.
        if (role == Qt::DisplayRole)
            return text.simplified();
        if (role == Qt::ToolTipRole)
            return text;
        if (role == Qt::ForegroundRole && field == CsvImport::NoField)
            return IgnoredColour;
        return {};
    }

    // Reaches m_import directly (the model is a friend) because import() hands out only a const
    // pointer.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        CsvImport* import = m_dialog->m_import ? &*m_dialog->m_import : nullptr;
        if (!import || role != Qt::CheckStateRole || index.column() != ImportDialog::IncludeColumn)
            return false;
        // When the import refuses the change, nothing is emitted and the view keeps the old tick.
        if (!import->setIncluded(index.row(), value.toInt() == Qt::Checked))
            return false;
        // Only the ticked cell is redrawn; the summary is then recounted because the number of
        // lines to append may have changed.
        Q_EMIT dataChanged(index, index);
        m_dialog->fillSummary();
        return true;
    }

    // Display role only. A horizontal header has two lines: the caption, or "Column N" counted
    // from 1, over the field it fills. A third column with an empty caption and no field reads
    // "Column 3" over "(not imported)".
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const CsvImport* import = m_dialog->import();
        if (!import || role != Qt::DisplayRole)
            return {};
        // The vertical header numbers rows by file line, not by position, so the numbers match the
        // file even when a quoted cell spans lines.
        if (orientation == Qt::Vertical) // the line of the file the row begins on
            return import->fileLine(import->rows().value(section).tableRow);
        if (section == ImportDialog::IncludeColumn)
            return ImportDialog::tr("Import");
        if (section == ImportDialog::NoteColumn)
            return ImportDialog::tr("Note");
        const int column = section - ImportDialog::FirstDataColumn;
        const QString caption = import->header().value(column).simplified();
        const int field = import->mapping().value(column, CsvImport::NoField);
        return (caption.isEmpty() ? ImportDialog::tr("Column %1").arg(column + 1) : caption) + QLatin1Char('\n') +
               (field == CsvImport::NoField ? ImportDialog::tr("(not imported)")
                                            : QStringLiteral("→ ") + fieldCaption(field));
    }

private:
    // One note per row, by priority: a control character first, then the editor's refusal, then a
    // duplicate product key; an empty string when none applies.
    static QString noteOf(const CsvImport::Row& row) {
        if (row.controlCharacter)
            return ImportDialog::tr("Holds a control character");
        switch (row.refusal) {
        case RecordEditor::Refusal::Incomplete:
            return ImportDialog::tr("Vendor or email missing");
        case RecordEditor::Refusal::InvalidEndDate:
            return ImportDialog::tr("Invalid expiration date");
        case RecordEditor::Refusal::InvalidStartDate:
            return ImportDialog::tr("Invalid license date");
        case RecordEditor::Refusal::None:
            break;
        }
        return row.duplicateKey ? ImportDialog::tr("Product key already present") : QString();
    }

    ImportDialog* m_dialog;
};

// The tick cell holds a check box and no text: the frame of the current cell would stand
// empty beside the tick. The selected row shows where the keyboard is instead.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Clears the focus flag on a copy of the option, so no focus frame is drawn around the lone
    // check box.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("importDialog"));
    // Starting size in pixels.
    resize(940, 680);

    auto* layout = new QVBoxLayout(this);
    m_introLabel = new QLabel(this);
    m_introLabel->setObjectName(QStringLiteral("introLabel"));
    m_introLabel->setWordWrap(true);
    layout->addWidget(m_introLabel);

    m_headerCheck = new QCheckBox(this);
    m_headerCheck->setObjectName(QStringLiteral("headerCheck"));
    layout->addWidget(m_headerCheck);

    // Sixteen choosers, one per field, in two columns in field order; the two dates have
    // their format beside them. They share one list of the table's columns.
    m_columnChoices = new QStringListModel(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // Fields are split into two grid halves; rounding up puts the odd field on the left, so
    // sixteen fields give 8 per half: fields 0–7 left, 8–15 right.
    constexpr int PerColumn = (FieldCount + 1) / 2;
    for (int field = 0; field < FieldCount; ++field) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("fieldLabel%1").arg(field));
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("columnBox%1").arg(field));
        // All choosers share one model, so fillColumnChoices updates them together; item 0 is
        // "(none)" and item i is table column i − 1.
        box->setModel(m_columnChoices);
        // Sized by a fixed length, not by every column's name.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Eighteen characters wide, so a long caption does not widen the whole grid.
        box->setMinimumContentsLength(18);
        // Uniform item sizes let the popup skip measuring every item of a table with many columns.
        if (auto* view = qobject_cast<QListView*>(box->view()))
            view->setUniformItemSizes(true);
        // activated fires only on a user's choice, not on the setCurrentIndex calls in refresh, so
        // refresh does not call back into onColumnChosen.
        connect(box, &QComboBox::activated, this, [this, field](int choice) { onColumnChosen(field, choice); });
        // Row within the half and the half's first grid column (0 or 4): label, then box beside
        // it.
        const int row = field % PerColumn;
        const int left = field < PerColumn ? 0 : 4;
        grid->addWidget(label, row, left);
        grid->addWidget(box, row, left + 1);
        m_fieldLabels.append(label);
        m_columnBoxes.append(box);
    }
    for (const int field : {FieldStartDate, FieldEndDate}) {
        auto* box = new QComboBox(this);
        box->setObjectName(field == FieldStartDate ? QStringLiteral("startDateFormatBox")
                                                   : QStringLiteral("endDateFormatBox"));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(box, &QComboBox::activated, this, [this, field](int choice) { onDateFormatChosen(field, choice); });
        // The format box sits in grid column 2, on the same row as its date field.
        grid->addWidget(box, field % PerColumn, 2);
        (field == FieldStartDate ? m_startDateFormatBox : m_endDateFormatBox) = box;
    }
    // The two chooser columns take the spare width; column 3 stays an empty gap of at least 16
    // pixels between the halves.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnMinimumWidth(3, 16);
    layout->addLayout(grid);

    m_previewModel = new ImportPreviewModel(this);
    m_previewTable = new QTableView(this);
    m_previewTable->setObjectName(QStringLiteral("previewTable"));
    // The row in hand is marked whole, and its tick is the current cell, so that Space ticks
    // it: no empty box of a current cell beside the tick.
    m_previewTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whole rows are selected; with no edit triggers a cell only changes through its check box,
    // and with Tab navigation off Tab leaves the table instead of walking its cells.
    m_previewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewTable->setTabKeyNavigation(false);
    m_previewTable->setWordWrap(false);
    m_previewTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_previewTable->horizontalHeader()->setHighlightSections(false);
    m_previewTable->horizontalHeader()->setDefaultSectionSize(DataColumnWidth);
    // Row height is the font height plus 6 pixels, set before any rows exist.
    m_previewTable->verticalHeader()->setDefaultSectionSize(m_previewTable->fontMetrics().height() + 6);
    m_previewTable->setModel(m_previewModel);
    m_previewTable->setItemDelegateForColumn(IncludeColumn, new TickDelegate(m_previewTable));
    // Whenever the current cell moves to another column, it is moved back to the tick cell of the
    // same row and the row is selected. The repeated currentChanged then lands on the tick column
    // and stops.
    connect(m_previewTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.column() != IncludeColumn)
                    m_previewTable->selectionModel()->setCurrentIndex(
                        m_previewModel->index(current.row(), IncludeColumn),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            });
    // Stretch 1: the preview takes the dialog's spare height.
    layout->addWidget(m_previewTable, 1);

    m_notesLabel = new QLabel(this);
    m_notesLabel->setObjectName(QStringLiteral("notesLabel"));
    m_notesLabel->setWordWrap(true);
    // Plain text, so the notes are never read as rich text; the palette makes them red like the
    // note cells.
    m_notesLabel->setTextFormat(Qt::PlainText);
    QPalette notes = m_notesLabel->palette();
    notes.setColor(QPalette::WindowText, NoteColour);
    m_notesLabel->setPalette(notes);
    layout->addWidget(m_notesLabel);

    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summaryLabel, 1);
    m_importButton = new QPushButton(this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    // Enter triggers Import, but only while fillSummary keeps the button enabled.
    m_importButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // Tab goes down the first column of fields, then the second.
    QWidget* previous = m_headerCheck;
    for (int field = 0; field < FieldCount; ++field) {
        setTabOrder(previous, m_columnBoxes.at(field));
        previous = m_columnBoxes.at(field);
        if (QComboBox* format = dateFormatBox(field)) {
            setTabOrder(previous, format);
            previous = format;
        }
    }
    setTabOrder(previous, m_previewTable);
    setTabOrder(m_previewTable, m_importButton);
    setTabOrder(m_importButton, m_cancelButton);

    connect(m_importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_headerCheck, &QCheckBox::toggled, this, &ImportDialog::onHeaderToggled);

    // Sets every text and runs refresh, which, with no import yet, disables the header check and
    // the choosers.
    retranslate();
}

ImportDialog::~ImportDialog() = default;

// Replaces any earlier import. The column list must be refilled before refresh, or setCurrentIndex
// in refresh would point past its items.
void ImportDialog::setImport(CsvImport import) {
    m_import.emplace(std::move(import));
    fillColumnChoices();
    refresh();
    m_previewTable->scrollToTop();
}

// Empty before setImport.
QStringList ImportDialog::linesToAppend() const {
    return m_import ? m_import->linesToAppend() : QStringList();
}

// Binary data is checked before emptiness. An empty result means the table can go on to the
// dialog.
QString ImportDialog::unreadableText(const CsvTable& table, const QString& fileName) {
    if (table.unreadable == CsvTable::Unreadable::Binary)
        return tr("%1 is not a text table: it holds binary data (from line %2 on). Nothing was imported.")
            .arg(fileName)
            .arg(table.unreadableLine);
    if (table.rows.isEmpty())
        return tr("%1 holds no rows. Nothing was imported.").arg(fileName);
    return {};
}

// Uses the documents folder only if it is named and exists as a folder; otherwise the home folder.
QString ImportDialog::startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// Compares the first positions of d, M and y in the pattern (M is case-sensitive); a pattern
// lacking any of them is shown bare. "yyyy-MM-dd" gives year first, "dd.MM.yyyy" day first (0 <
// 3), "MM/dd/yyyy" month first.
QString ImportDialog::dateFormatText(const DateFormat& format) {
    const QString& pattern = format.pattern();
    const qsizetype day = pattern.indexOf(QLatin1Char('d'));
    const qsizetype month = pattern.indexOf(QLatin1Char('M'));
    const qsizetype year = pattern.indexOf(QLatin1Char('y'));
    if (day < 0 || month < 0 || year < 0)
        return pattern;
    if (year < day && year < month)
        return tr("%1 (year first)").arg(pattern);
    return day < month ? tr("%1 (day first)").arg(pattern) : tr("%1 (month first)").arg(pattern);
}

// Null for every field but the two dates; the tab order loop relies on that to add a format box
// only after a date chooser.
QComboBox* ImportDialog::dateFormatBox(int field) const {
    return field == FieldStartDate ? m_startDateFormatBox : field == FieldEndDate ? m_endDateFormatBox : nullptr;
}

// Item N is "Column N" or "Column N: caption", counted from 1, so an item's index equals its
// number. The captions come from the import's header, so the list is refilled when the header
// choice changes.
void ImportDialog::fillColumnChoices() {
    QStringList choices{tr("(none)")};
    if (m_import) {
        const QStringList header = m_import->header();
        choices.reserve(m_import->columnCount() + 1);
        for (int column = 0; column < m_import->columnCount(); ++column) {
            const QString caption = header.value(column).simplified();
            choices.append(caption.isEmpty() ? tr("Column %1").arg(column + 1)
                                             : tr("Column %1: %2").arg(column + 1).arg(caption));
        }
    }
    m_columnChoices->setStringList(choices);
}

void ImportDialog::refresh() {
    const CsvImport* import = this->import();
    {
        // Blocks toggled so setChecked does not run onHeaderToggled and refresh again; with no
        // import the box shows ticked.
        const QSignalBlocker quiet(m_headerCheck);
        m_headerCheck->setChecked(!import || import->firstRowIsHeader());
    }
    m_headerCheck->setEnabled(import != nullptr);
    for (int field = 0; field < FieldCount; ++field) {
        // indexOf gives the column mapped to the field or −1; adding 1 turns that into a chooser
        // item, so −1 selects "(none)" and column 2 selects "Column 3".
        const int column = import ? int(import->mapping().indexOf(field)) : -1;
        m_columnBoxes.at(field)->setCurrentIndex(column + 1);
        m_columnBoxes.at(field)->setEnabled(import != nullptr);
    }
    fillDateFormats();
    // The reset must come first: the header has the tick and note sections only once the model
    // reports its columns.
    m_previewModel->reset();
    // The tick column as wide as its caption ("Importieren" too).
    if (m_previewModel->columnCount() > NoteColumn) {
        m_previewTable->horizontalHeader()->setSectionResizeMode(IncludeColumn, QHeaderView::ResizeToContents);
        m_previewTable->horizontalHeader()->resizeSection(NoteColumn, NoteColumnWidth);
    }
    fillNotes();
    fillSummary();
}

// Each box is emptied and refilled; when no column fills the date field (column < 0) it stays
// empty.
void ImportDialog::fillDateFormats() {
    for (const int field : {FieldStartDate, FieldEndDate}) {
        QComboBox* box = dateFormatBox(field);
        box->clear();
        const CsvImport::DateColumn dates = m_import ? m_import->dateColumn(field) : CsvImport::DateColumn();
        if (dates.column >= 0) {
            for (const DateFormat& format : dates.choices)
                box->addItem(dateFormatText(format));
            // The chosen format may be missing from the choices (indexOf −1), so the first choice
            // is selected then.
            box->setCurrentIndex(std::max(0, int(dates.choices.indexOf(dates.format))));
        }
        // Only a column whose dates read either way leaves the user a choice.
        box->setEnabled(dates.ambiguous());
        box->setAccessibleName(tr("Date format of %1").arg(fieldCaption(field)));
        box->setToolTip(dates.ambiguous() ? tr("Day and month cannot be told apart in this column: check the order")
                                          : tr("The order the column's dates are written in"));
    }
}

void ImportDialog::fillNotes() {
    QStringList notes;
    if (m_import) {
        // Names the line where the quote opens and how many lines it swallowed, in one wording if
        // a later quote closed it and another if it runs to the end.
        if (const std::optional<CsvRunawayQuote>& quote = m_import->runawayQuote()) {
            notes.append(quote->closed
                             ? tr("Line %1: a quote opens a cell that takes in the next %2 lines, up to a later "
                                  "quote; they are not read as rows. Check the quotes in the file.")
                                   .arg(quote->line)
                                   .arg(quote->lines)
                             : tr("Line %1: a quote opens a cell that is never closed and takes in the rest of the "
                                  "file (%2 lines); they are not read as rows. Check the quotes in the file.")
                                   .arg(quote->line)
                                   .arg(quote->lines));
        }
        QStringList lines;
        int controlRows = 0;
        for (const CsvImport::Row& row : m_import->rows()) {
            if (!row.controlCharacter)
                continue;
            // Only the first RowsNamed lines are listed; 7 such rows give five line numbers
            // followed by "…".
            if (++controlRows <= RowsNamed)
                lines.append(QString::number(m_import->fileLine(row.tableRow)));
        }
        if (controlRows > RowsNamed)
            lines.append(QStringLiteral("…"));
        if (controlRows > 0)
            notes.append(tr("Rows with control characters (a NUL, say) are not imported. Lines: %1.")
                             .arg(lines.join(QStringLiteral(", "))));
        for (const int field : {FieldStartDate, FieldEndDate}) {
            const CsvImport::DateColumn dates = m_import->dateColumn(field);
            // The column is shown counted from 1, as in the choosers, with the format the import
            // reads it in.
            if (dates.ambiguous())
                notes.append(tr("%1: the dates of column %2 do not tell day and month apart. They are read as "
                                "%3 (see the preview); choose another order beside the field if that is wrong.")
                                 .arg(fieldCaption(field))
                                 .arg(dates.column + 1)
                                 .arg(dateFormatText(dates.format)));
        }
    }
    m_notesLabel->setText(notes.join(QLatin1Char('\n')));
    // The label is hidden when empty so it takes no room.
    m_notesLabel->setVisible(!notes.isEmpty());
}

// Counts the lines that would be appended against all rows. 57 rows with 40 ticked read "40 of 57
// records will be added (the first 20 are shown)."; Import is disabled at 0.
void ImportDialog::fillSummary() {
    const qsizetype count = m_import ? m_import->linesToAppend().size() : 0;
    const qsizetype total = m_import ? m_import->rows().size() : 0;
    const qsizetype shown = std::min<qsizetype>(total, PreviewRows);
    m_summaryLabel->setText(
        total > shown ? tr("%1 of %2 records will be added (the first %3 are shown).").arg(count).arg(total).arg(shown)
                      : tr("%1 of %2 records will be added.").arg(count).arg(total));
    m_importButton->setEnabled(count > 0);
}

// The header choice changes both the rows and the captions, so the column list is refilled before
// refresh.
void ImportDialog::onHeaderToggled(bool header) {
    if (!m_import)
        return;
    m_import->setFirstRowIsHeader(header);
    fillColumnChoices();
    refresh();
}

// Clears the field from every column, then gives it the chosen column, overwriting whatever field
// that column held. If field 3 sits on column 1 and the user picks item 5, column 1 becomes
// NoField and column 4 gets field 3; a field that column 4 held loses its column. Item 0 gives
// column −1, so the field is left unmapped.
void ImportDialog::onColumnChosen(int field, int choice) {
    if (!m_import)
        return;
    // A field is filled by one column, and a column fills one field: the one chosen last.
    CsvImport::Mapping mapping = m_import->mapping();
    for (int& mapped : mapping)
        if (mapped == field)
            mapped = CsvImport::NoField;
    const int column = choice - 1;
    if (column >= 0 && column < mapping.size())
        mapping[column] = field;
    m_import->setMapping(mapping);
    refresh();
}

void ImportDialog::onDateFormatChosen(int field, int choice) {
    if (!m_import)
        return;
    const CsvImport::DateColumn dates = m_import->dateColumn(field);
    // Guards against an index outside the import's choices, such as −1 from an emptied box.
    if (choice < 0 || choice >= dates.choices.size())
        return;
    m_import->setDateFormat(field, dates.choices.at(choice));
    refresh();
}

// The column list and refresh run again because the chooser items, header captions, notes and
// summary are all built from tr().
void ImportDialog::retranslate() {
    setWindowTitle(tr("Import licenses"));
    m_introLabel->setText(tr("Choose for each field the column that fills it. Only ticked rows are added; rows whose "
                             "product key is already present start unticked."));
    m_headerCheck->setText(tr("&First row holds the column names"));
    for (int field = 0; field < FieldCount; ++field) {
        m_fieldLabels.at(field)->setText(fieldCaption(field));
        m_columnBoxes.at(field)->setAccessibleName(fieldCaption(field));
    }
    m_previewTable->setAccessibleName(tr("Rows to import"));
    m_importButton->setText(tr("&Import"));
    m_cancelButton->setText(tr("&Cancel"));
    fillColumnChoices();
    refresh(); // the column captions, the notes and the count
}

// Runs on a language change before the base handling.
void ImportDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace quilo
