/*
 * Exports a list to a spreadsheet workbook through libxlsxwriter and returns the finished file's
 * bytes. buildWorkbook writes a bold caption row, then asks the cells callback for each row in
 * turn. It writes date, decimal and whole-number cells that convert as typed values with their own
 * number formats, and writes every other non-empty cell as text. WorkbookFile holds the book
 * inside a temporary folder, and the file is read back only after close() succeeds.
 */
#include "core/lists/Workbook.h"

#include "core/platform/NumberText.h"
#include "core/platform/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace quilo {

CellTooLongError::CellTooLongError(int row, QString caption) : m_row(row), m_caption(std::move(caption)) {
    // The message is built once here and stored through setWhat, so it uses the translation and
    // locale in force when the error is constructed.
    setWhat(message());
}

QString CellTooLongError::message() const {
    return QCoreApplication::translate("quilo::Workbook",
                                       "Row %1, column \"%2\", holds more than the %3 characters a spreadsheet "
                                       "cell can hold. Export the list as CSV instead.")
        .arg(m_row)
        .arg(m_caption)
        .arg(QLocale().toString(MaxCellCharacters));
}

QString spreadsheetDateFormat(const QString& datePattern) {
    QString format;
    for (const QChar c : datePattern) {
        if (c == QLatin1Char('d') || c == QLatin1Char('y'))
            format += c;
        else if (c == QLatin1Char('M'))
            format += QLatin1Char('m');
        else {
            // A literal: "/" alone would be the reader's own date separator.
            format += QLatin1Char('\\');
            // For example, dd.MM.yyyy becomes dd\.mm\.yyyy; any other letter, a lower-case m
            // included, is escaped as a literal too.
            format += c;
        }
    }
    return format;
}

namespace {

// The workbook in a temporary file: libxlsxwriter writes only to a named file.
class WorkbookFile {
public:
    WorkbookFile(const QString& path, const QByteArray& tempFolder) : m_tempFolder(tempFolder) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows are written in order; memory stays small
        // tmpdir points into m_tempFolder's bytes, which is why the folder name is kept as a
        // member for the whole life of the book.
        options.tmpdir = m_tempFolder.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~WorkbookFile() {
        if (m_book)
            workbook_close(m_book); // only after a failure: close() hands the book over
    }
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    lxw_workbook* book() const { return m_book; }
    lxw_error close() {
        lxw_workbook* book = m_book;
        // The pointer is cleared before closing, so the destructor never closes the same book a
        // second time, whatever workbook_close returns.
        m_book = nullptr;
        return workbook_close(book);
    }

private:
    QByteArray m_tempFolder;
    lxw_workbook* m_book = nullptr;
};

// The sheet name a spreadsheet takes: at most 31 characters, none of []:*?/\ .
QByteArray sheetNameOf(const QString& name) {
    QString cleaned;
    for (const QChar c : name)
        cleaned += QStringLiteral("[]:*?/\\").contains(c) ? QLatin1Char(' ') : c;
    // left(31) counts UTF-16 code units; a name that is blank after cleaning falls back to Sheet1.
    cleaned = cleaned.trimmed().left(31);
    return cleaned.isEmpty() ? QByteArrayLiteral("Sheet1") : cleaned.toUtf8();
}

} // namespace

QByteArray buildWorkbook(const QList<WorkbookColumn>& columns, int rowCount,
                         const std::function<void(int row, QStringList& texts)>& cells, const CellReading& reading,
                         const QString& sheetName) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw FileError(QDir::tempPath(), FileProblem::System, folder.errorString());
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    // Declared after folder, so it is destroyed first: the book is closed before QTemporaryDir
    // removes the folder and its file.
    WorkbookFile file(path, QFile::encodeName(folder.path()));
    const auto failed = [&path](lxw_error error) {
        return FileError(path, FileProblem::System, QString::fromUtf8(lxw_strerror(error)));
    };
    // A null book carries no error code of its own, so it is reported as a temporary-file error.
    if (!file.book())
        throw failed(LXW_ERROR_CREATING_TMPFILE);
    lxw_workbook* book = file.book();
    const QByteArray name = sheetNameOf(sheetName);
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());

    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@"); // typed over, a cell stays text as well
    lxw_format* date = workbook_add_format(book);
    const QByteArray datePattern = spreadsheetDateFormat(reading.dates.pattern()).toUtf8();
    format_set_num_format(date, datePattern.constData());
    lxw_format* decimal = workbook_add_format(book);
    format_set_num_format(decimal, "#,##0.00");
    lxw_format* whole = workbook_add_format(book);
    format_set_num_format(whole, "0");

    const int columnCount = int(columns.size());
    // Widths start at each caption's length and grow with the longest value, capped at 60; the
    // final width is max(width, 6) + 2, so a 5-character caption with 8-character values gives 10.
    std::vector<int> widths(size_t(columnCount), 0);
    const auto check = [&failed](lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw failed(error);
    };
    for (int c = 0; c < columnCount; ++c) {
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).caption.toUtf8().constData(), header));
        widths[size_t(c)] = int(columns.at(c).caption.size());
    }

    // The register's decimal mark as a locale that writes it: a comma before the decimals
    // and points between thousands, or the other way round.
    const QLocale pricesWritten = reading.prices == DecimalMark::Comma
                                      ? QLocale(QLocale::German, QLocale::Germany)
                                      : QLocale(QLocale::English, QLocale::UnitedStates);
    QStringList texts;
    // In constant-memory mode libxlsxwriter needs rows in ascending order, so the caption row 0
    // comes first and data row i goes to sheet row i + 1.
    for (int row = 0; row < rowCount; ++row) {
        texts.clear();
        cells(row, texts);
        const lxw_row_t sheetRow = lxw_row_t(row + 1);
        for (int c = 0; c < columnCount; ++c) {
            // texts.value(c) yields an empty string when the callback supplied fewer texts than
            // there are columns, so such cells are left blank.
            const QString value = trimBlanks(texts.value(c));
            if (value.isEmpty())
                continue;
            const lxw_col_t sheetColumn = lxw_col_t(c);
            widths[size_t(c)] = std::max(widths[size_t(c)], int(std::min<qsizetype>(value.size(), 60)));
            switch (columns.at(c).kind) {
            case CellKind::Date: {
                const QDate day = tryTextToDate(value, reading.today, reading.dates);
                // An unreadable date, like an unreadable number below, breaks out of the switch
                // and is written as text.
                if (day.isValid()) {
                    // Only the day is exported; the time fields are zero, so the cell holds
                    // midnight of that day.
                    lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0.0};
                    check(worksheet_write_datetime(sheet, sheetRow, sheetColumn, &when, date));
                    continue;
                }
                break;
            }
            case CellKind::Decimal: {
                double number = 0;
                if (readDecimal(value, number, pricesWritten)) {
                    check(worksheet_write_number(sheet, sheetRow, sheetColumn, number, decimal));
                    continue;
                }
                break;
            }
            case CellKind::WholeNumber: {
                qint32 number = 0;
                if (readWholeNumber(value, number)) {
                    check(worksheet_write_number(sheet, sheetRow, sheetColumn, number, whole));
                    continue;
                }
                break;
            }
            case CellKind::Text:
                break;
            }
            // A text: written as a string, never read as a formula or a number.
            if (value.size() > MaxCellCharacters)
                throw CellTooLongError(row + 1, columns.at(c).caption);
            check(worksheet_write_string(sheet, sheetRow, sheetColumn, value.toUtf8().constData(), text));
        }
    }
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(widths[size_t(c)], 6) + 2.0, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    if (columnCount > 0)
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(rowCount), lxw_col_t(columnCount - 1));

    const lxw_error closed = file.close();
    if (closed != LXW_NO_ERROR)
        throw failed(closed);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        throw FileError(path, FileProblem::System, written.errorString());
    // The bytes must be read here, because the temporary folder and the file in it are removed
    // when folder goes out of scope.
    return written.readAll();
}

} // namespace quilo
