// Importing a spreadsheet file: read the bytes as a table and make the licence lines of its
// rows, with the first row as header and as data, in every date format a date column
// offers. Checks, for any bytes:
// - every row is named by a line, the lines never go back, and a runaway quote names a row
//   of the table;
// - a binary file gives no rows;
// - every line to append splits into the sixteen fields, holds no line break and no control
//   character (a NUL byte never reaches the licence file), and its end date (and start date
//   where there is one) reads in the register's date format.

#include "FuzzCheck.h"

#include "core/records/CsvImport.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"

#include <algorithm>

using namespace quilo;
using namespace quilo::fuzz;

namespace {

const QDate Today(2025, 3, 10);

void CheckLines(const CsvImport& import, const DateFormat& dates) {
    for (const QString& line : import.linesToAppend()) {
        const QStringList fields = splitFields(line);
        FUZZ_CHECK(fields.size() == FieldCount, "a line to append has sixteen fields");
        const bool clean = std::none_of(line.cbegin(), line.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F;
        });
        FUZZ_CHECK(clean, "a line to append holds a line break or a control character");
        FUZZ_CHECK(tryTextToDate(fields.at(FieldEndDate), Today, dates).isValid(), "the end date reads");
        FUZZ_CHECK(fields.at(FieldStartDate).isEmpty() ||
                       tryTextToDate(fields.at(FieldStartDate), Today, dates).isValid(),
                   "the start date reads");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size > 65536)
        return 0;
    const CsvTable table = readCsv(Bytes(data, size));
    FUZZ_CHECK(table.rowLines.size() == table.rows.size(), "every row has its line");
    FUZZ_CHECK(std::is_sorted(table.rowLines.cbegin(), table.rowLines.cend()), "the lines of the rows never go back");
    if (table.runawayQuote)
        FUZZ_CHECK(table.runawayQuote->row >= 0 && table.runawayQuote->row < table.rows.size(),
                   "a runaway quote names a row");
    if (table.unreadable != CsvTable::Unreadable::No) {
        FUZZ_CHECK(table.rows.isEmpty(), "a binary file gives no rows");
        return 0;
    }
    for (const QString& pattern : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("MM/dd/yyyy")}) {
        const DateFormat dates = DateFormat::ofPattern(pattern);
        CsvImport import(table, {}, dates, Today, QLocale::c());
        for (const bool header : {true, false}) {
            import.setFirstRowIsHeader(header);
            CheckLines(import, dates);
            for (const int field : {FieldStartDate, FieldEndDate})
                for (const DateFormat& format : import.dateColumn(field).choices) {
                    FUZZ_CHECK(import.setDateFormat(field, format), "a format the column offers is taken");
                    CheckLines(import, dates);
                }
        }
    }
    return 0;
}
