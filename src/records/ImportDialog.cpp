/*
 * Presents a CsvImport for review in a dialog. A strip of combo boxes above the preview table's
 * data columns picks the field each column fills, a tick column includes or leaves out rows, and a
 * summary counts the lines to append. Every change is passed to the CsvImport, and the preview is
 * then refilled from it, so the widgets only mirror the import's state. rebuild recreates the
 * boxes and columns when the import or the language changes, and placeMappingBoxes keeps the boxes
 * aligned with the header sections on resize, scroll and show.
 */
#include "records/ImportDialog.h"

#include "records/FieldCaptions.h"
#include "records/LicenceLine.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quilo {

namespace {

constexpr int DataColumnWidth = 170;
constexpr int StripHeight = 26;

} // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("importDialog"));
    resize(820, 520);

    auto* layout = new QVBoxLayout(this);
    m_introLabel = new QLabel(this);
    m_introLabel->setObjectName(QStringLiteral("introLabel"));
    m_introLabel->setWordWrap(true);
    layout->addWidget(m_introLabel);

    // The choices of fields stand above the table's columns, each as wide as its column.
    m_mappingStrip = new QWidget(this);
    m_mappingStrip->setObjectName(QStringLiteral("mappingStrip"));
    m_mappingStrip->setFixedHeight(StripHeight);
    m_mappingLabel = new QLabel(m_mappingStrip);
    m_mappingLabel->setObjectName(QStringLiteral("mappingLabel"));
    m_mappingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_mappingStrip);

    m_previewTable = new QTableWidget(this);
    m_previewTable->setObjectName(QStringLiteral("previewTable"));
    m_previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewTable->setTabKeyNavigation(false);
    m_previewTable->setWordWrap(false);
    m_previewTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are a little taller than one line of text; cells show a single line, since word wrap is
    // off and fillPreview simplifies the text.
    m_previewTable->verticalHeader()->setDefaultSectionSize(m_previewTable->fontMetrics().height() + 6);
    layout->addWidget(m_previewTable, 1);

    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summaryLabel, 1);
    m_importButton = new QPushButton(this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previewTable, &QTableWidget::itemChanged, this, &ImportDialog::onItemChanged);
    // The boxes follow their columns when a section is resized or the table scrolls sideways.
    connect(m_previewTable->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ImportDialog::placeMappingBoxes);
    connect(m_previewTable->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ImportDialog::placeMappingBoxes);

    // retranslate also calls rebuild, so with no import set the table gets only its two fixed
    // columns.
    retranslate();
}

ImportDialog::~ImportDialog() = default;

QString ImportDialog::ignoreText() {
    return tr("(ignore)");
}

void ImportDialog::setImport(CsvImport import) {
    // emplace replaces any earlier import, and rebuild then makes boxes for the new column count.
    m_import.emplace(std::move(import));
    rebuild();
}

QStringList ImportDialog::linesToAppend() const {
    return m_import ? m_import->linesToAppend() : QStringList();
}

void ImportDialog::fillChoices(QComboBox* box) {
    // The box's current data survives the clear: a new box holds its mapped field in a placeholder
    // item, and after a language change the box keeps its choice.
    const int field = box->currentData().isValid() ? box->currentData().toInt() : CsvImport::NoField;
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(ignoreText(), CsvImport::NoField);
    for (int f = 0; f < FieldCount; ++f)
        box->addItem(fieldCaption(f), f);
    // findData gives -1 for a field that is not listed, and max turns that into index 0,
    // "(ignore)".
    box->setCurrentIndex(std::max(0, box->findData(field)));
}

void ImportDialog::rebuild() {
    // Old boxes are deleted rather than reused, since the column count can change with the import.
    qDeleteAll(m_mappingBoxes);
    m_mappingBoxes.clear();
    const int columns = m_import ? m_import->columnCount() : 0;
    QWidget* previous = nullptr;
    for (int column = 0; column < columns; ++column) {
        auto* box = new QComboBox(m_mappingStrip);
        box->setObjectName(QStringLiteral("mappingBox%1").arg(column + 1));
        // This placeholder carries the column's current field for fillChoices to read back.
        box->addItem(QString(), m_import->mapping().value(column, CsvImport::NoField));
        box->setCurrentIndex(0);
        fillChoices(box);
        box->setAccessibleName(tr("Column %1").arg(column + 1));
        // activated fires only on the user's choice, not on setCurrentIndex, so setting boxes from
        // code does not call onMappingChosen again.
        connect(box, &QComboBox::activated, this, [this, column] { onMappingChosen(column); });
        box->show();
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        m_mappingBoxes.append(box);
    }
    if (previous) {
        setTabOrder(previous, m_previewTable);
    }
    setTabOrder(m_previewTable, m_importButton);
    setTabOrder(m_importButton, m_cancelButton);

    // Two fixed columns, tick and note, come before the data columns.
    m_previewTable->setColumnCount(FirstDataColumn + columns);
    QStringList captions{tr("Import"), tr("Note")};
    for (int column = 0; column < columns; ++column) {
        // simplified folds line breaks in a caption into one line; a blank caption shows as
        // "Column n", counting from 1.
        const QString caption = m_import->header().value(column).simplified();
        captions.append(caption.isEmpty() ? tr("Column %1").arg(column + 1) : caption);
    }
    m_previewTable->setHorizontalHeaderLabels(captions);
    m_previewTable->horizontalHeader()->resizeSection(IncludeColumn, 60);
    m_previewTable->horizontalHeader()->resizeSection(NoteColumn, 200);
    for (int column = 0; column < columns; ++column)
        m_previewTable->horizontalHeader()->resizeSection(FirstDataColumn + column, DataColumnWidth);
    fillPreview();
    placeMappingBoxes();
}

void ImportDialog::fillPreview() {
    // While this is set, onItemChanged ignores the items created here instead of taking them for
    // the user's ticks.
    m_filling = true;
    const QList<CsvImport::Row> rows = m_import ? m_import->rows() : QList<CsvImport::Row>();
    // At most PreviewRows rows are shown. For example, 35 records show 20, and the summary then
    // says "the first 20 are shown".
    const int shown = std::min(int(rows.size()), PreviewRows);
    m_previewTable->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const CsvImport::Row& row = rows.at(r);
        auto* tick = new QTableWidgetItem;
        // Without ItemIsEnabled, the tick is drawn but cannot be toggled.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (row.refusal == RecordEditor::Refusal::None)
            flags |= Qt::ItemIsEnabled; // a refused row cannot be ticked
        tick->setFlags(flags);
        tick->setCheckState(row.include ? Qt::Checked : Qt::Unchecked);
        m_previewTable->setItem(r, IncludeColumn, tick);

        QString note;
        switch (row.refusal) {
        case RecordEditor::Refusal::Incomplete:
            note = tr("Vendor or email missing");
            break;
        case RecordEditor::Refusal::InvalidEndDate:
            note = tr("Invalid expiration date");
            break;
        case RecordEditor::Refusal::InvalidStartDate:
            note = tr("Invalid license date");
            break;
        case RecordEditor::Refusal::None:
            // The duplicate note appears only when there is no refusal to report.
            if (row.duplicateKey)
                note = tr("Product key already present");
            break;
        }
        auto* noteItem = new QTableWidgetItem(note);
        noteItem->setToolTip(note);
        noteItem->setFlags(Qt::ItemIsEnabled);
        if (!note.isEmpty())
            noteItem->setForeground(QColor(160, 0, 0));
        m_previewTable->setItem(r, NoteColumn, noteItem);

        // A mapped column shows the value as the record will hold it; an ignored one its cell,
        // greyed.
        for (int column = 0; column < m_import->columnCount(); ++column) {
            const int field = m_import->mapping().value(column, CsvImport::NoField);
            // A mapped column shows the stored value, which is trimmed and has its date written in
            // full; an ignored column shows the raw cell.
            const QString text = field == CsvImport::NoField ? m_import->cell(row.tableRow, column) : row.values.value(field);
            auto* item = new QTableWidgetItem(text.simplified());
            item->setFlags(Qt::ItemIsEnabled);
            item->setToolTip(text);
            if (field == CsvImport::NoField)
                item->setForeground(QColor(150, 150, 150));
            m_previewTable->setItem(r, FirstDataColumn + column, item);
        }
        // The number of the row as the spreadsheet counts it: tableRow 1, the first data row,
        // shows as 2 because the header is row 1.
        m_previewTable->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(row.tableRow + 1)));
    }
    m_filling = false;

    // The count covers every included row, whether it is shown or not.
    const qsizetype count = m_import ? m_import->linesToAppend().size() : 0;
    const qsizetype total = rows.size();
    m_summaryLabel->setText(total > shown ? tr("%1 of %2 records will be added (the first %3 are shown).")
                                                .arg(count)
                                                .arg(total)
                                                .arg(shown)
                                          : tr("%1 of %2 records will be added.").arg(count).arg(total));
    // Import is disabled when nothing would be added.
    m_importButton->setEnabled(count > 0);
}

void ImportDialog::onMappingChosen(int column) {
    if (!m_import)
        return;
    CsvImport::Mapping mapping = m_import->mapping();
    // The chosen field, or NoField for "(ignore)".
    const int field = m_mappingBoxes.at(column)->currentData().toInt();
    // A field is filled by one column: the one it was chosen for last.
    for (int other = 0; other < mapping.size(); ++other)
        if (other != column && mapping.at(other) == field && field != CsvImport::NoField)
            mapping[other] = CsvImport::NoField;
    if (column < mapping.size())
        mapping[column] = field;
    // setMapping rebuilds the rows, so every tick goes back to its first state.
    m_import->setMapping(mapping);
    for (int c = 0; c < m_mappingBoxes.size(); ++c) {
        QComboBox* box = m_mappingBoxes.at(c);
        const QSignalBlocker quiet(box);
        // Each box is set from the import's cleaned mapping, with its signals blocked.
        box->setCurrentIndex(std::max(0, box->findData(m_import->mapping().value(c, CsvImport::NoField))));
    }
    // Only the preview is refilled, because the column count does not change.
    fillPreview();
}

void ImportDialog::onItemChanged(QTableWidgetItem* item) {
    if (m_filling || !m_import || item->column() != IncludeColumn)
        return;
    m_import->setIncluded(item->row(), item->checkState() == Qt::Checked);
    fillPreview(); // the count, and a tick the import did not take back off
}

void ImportDialog::placeMappingBoxes() {
    const QHeaderView* header = m_previewTable->horizontalHeader();
    // left is where the table's viewport begins, in the strip's coordinates: the table's offset
    // from the strip, plus its frame and the row-number header.
    const int left = m_previewTable->x() - m_mappingStrip->x() + m_previewTable->frameWidth() +
                     m_previewTable->verticalHeader()->width();
    // The label reaches up to the first data column, less a 6-pixel gap, and shrinks to zero width
    // once scrolling moves that column past the strip's left edge.
    m_mappingLabel->setGeometry(0, 0, std::max(0, left + header->sectionViewportPosition(FirstDataColumn) - 6),
                                StripHeight);
    for (int column = 0; column < m_mappingBoxes.size(); ++column) {
        const int x = left + header->sectionViewportPosition(FirstDataColumn + column);
        const int width = header->sectionSize(FirstDataColumn + column);
        QComboBox* box = m_mappingBoxes.at(column);
        // One pixel is left free between boxes and above and below each box.
        box->setGeometry(x, 1, width - 1, StripHeight - 2);
        // A choice whose column is scrolled under the first columns is hidden.
        box->setVisible(x >= m_mappingLabel->geometry().right() - 1);
    }
}

void ImportDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The table's geometry changes with the dialog's size, so the boxes are placed again.
    placeMappingBoxes();
}

void ImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The layout is only final once the dialog is shown, so the boxes are placed again here.
    placeMappingBoxes();
}

void ImportDialog::retranslate() {
    setWindowTitle(tr("Import licences"));
    m_introLabel->setText(tr("Choose above each column the field it fills. Only ticked rows are added; "
                             "rows whose product key is already present start unticked."));
    m_mappingLabel->setText(tr("Field:"));
    m_previewTable->setAccessibleName(tr("Rows to import"));
    m_importButton->setText(tr("&Import"));
    m_cancelButton->setText(tr("&Cancel"));
    rebuild(); // the choices, the column captions, the notes and the count
}

void ImportDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace quilo
