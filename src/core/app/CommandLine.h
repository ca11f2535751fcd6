#pragma once

#include "core/lists/LicenceReport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quilo {

// What the program is asked for on its command line. It is read before any window opens and
// before any data folder is looked at: --help and --version answer on standard output, a
// mistake is reported on standard error, and the program ends without a window.
struct CommandLine {
    enum Request {
        Run,        // open the window
        Help,       // print `text` (the help) and end
        Version,    // print the version and end
        UsageError, // print `text` (what is wrong) on standard error and end
        List,       // print the licence records of `listKind` in `listFormat` and end
        Import,     // copy the licence file `transferFile` into the empty shared register and end
        Export,     // write the shared register's records to the licence file `transferFile` and end
        History,    // print the versions of the record `record` in `historyFormat` and end
        Renew,      // renew the record `record` once (`renewal` holds what was given) and end
    } request = Run;
    // The data folder chosen with --data-dir: absolute, cleaned, with a trailing separator.
    // Empty: the per-user data folder.
    QString dataFolder;
    QString text;
    // --database: the address of the shared register to work on instead of the licence file
    // (checked when it is used). Empty: the licence file, or the register the settings name.
    QString databaseAddress;
    // --import / --export: the licence file, absolute.
    QString transferFile;
    // --list, --days and --format.
    ReportKind listKind = ReportKind::All;
    int listDays = 30;
    ReportFormat listFormat = ReportFormat::Text;
    // --output: the file the list is written to (absolute), replacing it whole; empty:
    // standard output.
    QString listOutput;
    // --history / --renew: the record's number as the window shows it (from 1).
    int record = 0;
    // --history's --format: Text or Csv.
    ReportFormat historyFormat = ReportFormat::Text;
    // --renew's --start, --end (as typed: read in the register's date format or as
    // yyyy-MM-dd when they are used), --price and --key; none: the renewal's default.
    struct Renewal {
        std::optional<QString> start;
        std::optional<QString> end;
        std::optional<QString> price;
        std::optional<QString> productKey;
    } renewal;
};

// Reads `arguments` as the program received them, its own name first. A relative
// --data-dir is taken relative to the current folder.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace quilo
