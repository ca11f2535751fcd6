/*
 * Runs the save dialogs for exporting the licence list and for a calendar export, then writes the
 * chosen file. Both export dialogs go through runSaveDialog, which starts in the documents folder
 * and afterwards in the folder of the last accepted save. runExportDialog turns the chosen filter
 * into a ListExportChoice. writeSpreadsheet uses that choice to write either a CSV file or a typed
 * workbook from the rows as shown. writeCalendar writes an iCalendar file and reports through
 * Messages how many records it left out.
 */
#include "gui/lists/ListExport.h"
#include "core/files/TextFile.h"
#include "core/lists/ListRowsModel.h"
#include "core/platform/Paths.h"
#include "core/records/CsvTable.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceExport.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"
#include "gui/platform/Messages.h"

#include <QFileDialog>
#include <QFileInfo>

namespace quilo {

ListExporter::ListExporter(Messages& messages, QWidget* window)
    : QObject(window), m_messages(messages), m_window(window) {}

QString ListExporter::runSaveDialog(const QString& title, const QList<FileKind>& kinds, int* chosenKind) {
    QFileDialog dialog(m_window, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileKind& kind : kinds)
        filters.append(kind.filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(m_exportFolder.isEmpty() ? documentsFolder() : m_exportFolder);
    // The ending and the proposed name follow the kind of file chosen.
    const QString baseName = tr("licenses", "the file name the export suggests, without its ending");
    // The lambda captures locals by reference. That holds because the dialog, which owns the
    // connection, lives only inside this function.
    const auto propose = [&dialog, &kinds, &filters, &baseName](const QString& filter) {
        // An unknown filter gives index -1, and QList::value then returns an empty FileKind, so no
        // suffix is proposed.
        const QString suffix = kinds.value(filters.indexOf(filter)).suffix;
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(baseName + QLatin1Char('.') + suffix);
    };
    connect(&dialog, &QFileDialog::filterSelected, &dialog, propose);
    // Proposes a name for the first filter before the user picks one, because filterSelected only
    // fires on a change.
    propose(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    // The folder is remembered only after an accepted save; a cancelled dialog keeps the previous
    // folder.
    m_exportFolder = QFileInfo(path).absolutePath();
    if (chosenKind)
        *chosenKind = int(filters.indexOf(dialog.selectedNameFilter()));
    return path;
}

ListExportChoice ListExporter::runExportDialog() {
    enum Kind { Semicolon, Comma, Workbook };
    int kind = Semicolon;
    const QString path = runSaveDialog(tr("Export list"),
                                       {{tr("CSV, semicolon (*.csv)"), QStringLiteral("csv")},
                                        {tr("CSV, comma (*.csv)"), QStringLiteral("csv")},
                                        {tr("Excel workbook (*.xlsx)"), QStringLiteral("xlsx")}},
                                       &kind);
    if (path.isEmpty())
        return {};
    // Filter index 2 gives {path, CsvSemicolon, true}, and the workbook writer ignores the
    // separator. Index 1 gives comma CSV, and any other index gives semicolon CSV.
    return {path, kind == Comma ? CsvComma : CsvSemicolon, kind == Workbook};
}

void ListExporter::writeSpreadsheet(const ListExportChoice& choice, const ListRowsModel& rows, const LineList& lines,
                                    const CellReading& reading, const QString& title) {
    // The list's number column, then the sixteen fields in the order of the licence line.
    constexpr int NumberValue = FieldCount; // where each record carries its number
    QList<ExportColumn> columns{{NumberValue, rows.caption(ListRowsModel::NumberColumn)}};
    for (int field = 0; field < FieldCount; ++field)
        columns.append({field, fieldCaption(field)});
    const QList<int> order = rows.recordOrder();
    // `row` is a shown row; `order` maps it to the line index in `lines`.
    const auto recordAt = [&rows, &lines, &order](int row) {
        QStringList values = LicenceFormat::readFields(lines.value(order.at(row))).allValues();
        values.append(rows.cell(row, ListRowsModel::NumberColumn));
        return values;
    };
    if (choice.workbook) {
        QList<WorkbookColumn> sheetColumns;
        for (const ExportColumn& column : std::as_const(columns)) {
            CellKind kind = CellKind::Text;
            // The number and user columns become whole numbers, the two dates become dates, and
            // the price becomes a decimal. Every other column stays text.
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
            reading, title);
        writeWholeFile(choice.path, bytes);
        return;
    }
    QList<QStringList> records;
    records.reserve(order.size());
    for (int row = 0; row < order.size(); ++row)
        records.append(recordAt(row));
    // Formula-like cells are neutralised so a spreadsheet opening the CSV does not evaluate them.
    writeWholeFile(choice.path, exportLicences(records, columns, choice.separator, FormulaCells::Neutralised));
}

QString ListExporter::runCalendarDialog() {
    return runSaveDialog(tr("Export to calendar"), {{tr("iCalendar file (*.ics)"), QStringLiteral("ics")}});
}

void ListExporter::writeCalendar(const QString& path, const LineList& lines, const QList<int>& order,
                                 const CalendarOptions& options) {
    QList<int> skipped;
    const QByteArray bytes = buildCalendar(lines, order, options, &skipped);
    writeWholeFile(path, bytes);
    // Says nothing when every record got an event. Otherwise it gives only the count of records
    // left out.
    if (!skipped.isEmpty())
        m_messages.inform(m_window, tr("Listed records left out of the calendar because their end date is missing or "
                                       "cannot be read: %1")
                                        .arg(skipped.size()));
}

} // namespace quilo
