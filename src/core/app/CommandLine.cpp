/*
 * Turns the program's argument list into a CommandLine value: one request plus the folder,
 * address, file, record and list settings that request needs. readCommandLine declares its options
 * on a QCommandLineParser, parses, and then checks in a fixed order: parse failures, repeated
 * options, --help, --version, stray arguments, --data-dir, --database, the action options
 * (--history or --renew, --import or --export, --list), and finally the options that only go with
 * --list. The first mistake found returns UsageError with its message in text, and no later check
 * runs. When no action is given, the result keeps its default request, Run. The helper in the
 * anonymous namespace rewrites Qt's unknown-option error using the spelling the user typed.
 */
#include "core/app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quilo {

namespace {

// The options Qt did not know, each named as it was typed ("-platform", not its letters).
QString unknownOptionsText(const QStringList& arguments, const QStringList& unknownNames) {
    // Each distinct unknown option, as written without any "=value", in the order it first
    // appears.
    QStringList typed;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // After "--" every argument is positional, so nothing beyond it can be an unknown option.
        if (argument == QLatin1String("--"))
            break;
        // A lone "-" or a word without a leading dash is an argument, not an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            continue;
        // Drops any "=value", so "--colour=red" is reported as "--colour".
        const QString written = argument.section(QLatin1Char('='), 0, 0);
        bool unknown = false;
        // A long option matches only when its whole name is unknown; a short word is flagged when
        // any one of its letters is unknown.
        if (written.startsWith(QLatin1String("--")))
            unknown = unknownNames.contains(written.mid(2));
        else // a word of letters after one dash is read letter by letter
            unknown = std::any_of(written.cbegin() + 1, written.cend(),
                                  [&](QChar c) { return unknownNames.contains(QString(c)); });
        // The containment check reports an option typed twice, such as "-x -x", only once.
        if (unknown && !typed.contains(written))
            typed.append(written);
    }
    // An empty result tells the caller to fall back on Qt's own error text, for example for an
    // option given without its value.
    if (typed.isEmpty())
        return {};
    for (QString& name : typed)
        name = QLatin1Char('\'') + name + QLatin1Char('\'');
    // For example, "-platform" and "--colour=red" both unknown give "Unknown options '-platform',
    // '--colour'."
    return (typed.size() == 1 ? QStringLiteral("Unknown option %1.") : QStringLiteral("Unknown options %1."))
        .arg(typed.join(QStringLiteral(", ")));
}

} // namespace

// The options and their descriptions stay English: the command line is answered before the
// settings (which hold the interface language) are read, and the manual page is English too.
CommandLine readCommandLine(const QStringList& arguments) {
    // The parser is local: every value is read out of it into the returned CommandLine before the
    // function returns.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps a register of software licenses. Without options, Quilo opens the register\n"
                       "in the per-user data folder, $XDG_DATA_HOME/licenses/ (~/.local/share/licenses/)."));
    // Our own help and version options: Qt's would offer --help-all, with Qt's own options that
    // this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and ends."));
    // A third argument (the value name) makes the option take a value, so "--data-dir" alone is a
    // parse error rather than a flag.
    const QCommandLineOption dataFolder(
        QStringLiteral("data-dir"),
        QStringLiteral("Keeps the register in <folder> instead of the per-user data folder, for example on a USB "
                       "stick or a shared drive. The folder is created when it is missing; only one Quilo at a "
                       "time works on it."),
        QStringLiteral("folder"));
    // Unlike the options below, the description of --list holds behaviour of the listing code,
    // which this function only selects.
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Prints license records to standard output and ends, without a window: all (every record), "
                       "expired (the end date has passed) or expiring (the end date lies from today up to today "
                       "plus --days days, the soonest first). It only reads the register, also while Quilo runs "
                       "on it. A record whose end date cannot be read is left out of expired and expiring and "
                       "named on standard error; the exit code stays 0. A license file that cannot be read ends "
                       "with exit code 2."),
        QStringLiteral("kind"));
    const QCommandLineOption days(
        QStringLiteral("days"),
        QStringLiteral("With --list expiring: how many days ahead to look (a whole number, 0 or more; default "
                       "30; 0 lists none)."),
        QStringLiteral("N"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("With --list: text (an aligned table, the default), csv (comma-separated, UTF-8, with a "
                       "header row), json (an array of objects) or xlsx (a spreadsheet file with dates as dates and "
                       "prices and users as numbers; with --output or standard output redirected to a file) or ics (an "
                       "iCalendar file for a calendar program: one all-day event per license on its end date, with "
                       "an alarm the register's warning days before; importing a newer file updates the events). "
                       "With --history: text (the default) or csv (one row per changed field)."),
        QStringLiteral("format"));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("Prints the versions of record <number> (as the window counts them, from 1) and ends, "
                       "without a window: the newest change first, each with when, who, what kind of change and "
                       "the fields it changed, old -> new. It only reads, also while Quilo runs."),
        QStringLiteral("number"));
    const QCommandLineOption renew(
        QStringLiteral("renew"),
        QStringLiteral("Renews record <number> (from 1) in one step and ends, without a window: the new term "
                       "starts the day after the old end date and lasts as long as the old one (a year without a "
                       "start date); price and product key stay unless given. The old values go to the history. "
                       "On the license file it waits for no running Quilo: while one works on the data folder it "
                       "ends with exit code 3."),
        QStringLiteral("number"));
    const QCommandLineOption renewStart(
        QStringLiteral("start"),
        QStringLiteral("With --renew: the new start date, in the register's date format or as yyyy-MM-dd."),
        QStringLiteral("date"));
    const QCommandLineOption renewEnd(
        QStringLiteral("end"),
        QStringLiteral("With --renew: the new end date, in the register's date format or as yyyy-MM-dd."),
        QStringLiteral("date"));
    const QCommandLineOption renewPrice(QStringLiteral("price"), QStringLiteral("With --renew: the new price."),
                                        QStringLiteral("price"));
    const QCommandLineOption renewKey(QStringLiteral("key"), QStringLiteral("With --renew: the new product key."),
                                      QStringLiteral("key"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("With --list: writes the list to <file> instead of standard output, replacing the file whole "
                       "(all or nothing)."),
        QStringLiteral("file"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Works on the shared register at <address> (postgresql://user@host:port/database?sslmode=...) "
                       "instead of the license file; the window, --list, --import and --export take it. The "
                       "password comes from PGPASSFILE or ~/.pgpass, or is asked for once; it is never saved."),
        QStringLiteral("address"));
    const QCommandLineOption importFile(
        QStringLiteral("import"),
        QStringLiteral("With --database: copies the license file <file> into the shared register, which must be "
                       "empty, in one transaction (all records or none), and ends."),
        QStringLiteral("file"));
    const QCommandLineOption exportFile(
        QStringLiteral("export"),
        QStringLiteral("With --database: writes the shared register's records to <file> as a license file "
                       "(16 fields a line, CR LF, UTF-8), replacing it whole, and ends."),
        QStringLiteral("file"));
    // The order of addOption calls sets the order in which the help text lists the options.
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataFolder);
    parser.addOption(list);
    parser.addOption(days);
    parser.addOption(format);
    parser.addOption(output);
    parser.addOption(database);
    parser.addOption(importFile);
    parser.addOption(exportFile);
    parser.addOption(history);
    parser.addOption(renew);
    parser.addOption(renewStart);
    parser.addOption(renewEnd);
    parser.addOption(renewPrice);
    parser.addOption(renewKey);

    CommandLine result;
    // parse fails on an unknown option or an option that lacks its value; no further check runs.
    if (!parser.parse(arguments)) {
        result.request = CommandLine::UsageError;
        const QString unknown = unknownOptionsText(arguments, parser.unknownOptionNames());
        // unknownOptionsText finds nothing when the error is not about an unknown name, for
        // example a missing value; Qt's text is kept then.
        result.text = unknown.isEmpty() ? parser.errorText() : unknown;
        return result;
    }
    // An option given twice is a mistake like any other: which one was meant is not guessed.
    {
        // The duplicate check covers only the options in this list.
        const QList<const QCommandLineOption*> options{&help,   &version,    &dataFolder, &list,       &days,
                                                       &format, &database,   &importFile, &exportFile, &history,
                                                       &renew,  &renewStart, &renewEnd,   &renewPrice, &renewKey};
        // optionNames holds one entry per occurrence, in the spelling used, so "-h --help" gives
        // "h" and "help" and counts as help twice.
        const QStringList given = parser.optionNames();
        for (const QCommandLineOption* option : options) {
            const QStringList names = option->names();
            // Counts the occurrences under any of the option's names; for example, "--days 5
            // --days 7" gives 2.
            const auto count =
                std::count_if(given.cbegin(), given.cend(), [&](const QString& name) { return names.contains(name); });
            // One occurrence, or none, is accepted.
            if (count < 2)
                continue;
            // The long name is the last one given to each constructor above (the letter comes
            // first), so -h is reported as --help.
            const QString longName = QStringLiteral("--") + names.constLast();
            result.request = CommandLine::UsageError;
            // Continuing the example gives "--days is given 2 times (5, 7): give it once."; an
            // option without a value omits the values.
            result.text = option->valueName().isEmpty()
                              ? QStringLiteral("%1 is given %2 times: give it once.").arg(longName).arg(count)
                              : QStringLiteral("%1 is given %2 times (%3): give it once.")
                                    .arg(longName)
                                    .arg(count)
                                    .arg(parser.values(*option).join(QStringLiteral(", ")));
            return result;
        }
    }
    // Help is checked before version and before every other check, so "-h -v" or "-h --list
    // nonsense" prints the help.
    if (parser.isSet(help)) {
        result.request = CommandLine::Help;
        // Qt's first line names the program as it was started (a full path, or a placeholder
        // before the application object exists): the help names the command instead.
        const QString text = parser.helpText();
        // Keeps Qt's text from its first line break on, so only the first line is replaced, for
        // example "Usage: /usr/bin/quilo [options]".
        result.text = QStringLiteral("Usage: quilo [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        return result;
    }
    // Version sets no text; printing the version is left to the caller.
    if (parser.isSet(version)) {
        result.request = CommandLine::Version;
        return result;
    }
    // The program opens no files named on the command line: a folder given without
    // --data-dir would otherwise be passed over in silence for the per-user register.
    if (!parser.positionalArguments().isEmpty()) {
        result.request = CommandLine::UsageError;
        result.text = QStringLiteral("Unexpected argument '%1'. To keep the register in a folder of your choice, "
                                     "use --data-dir <folder>.")
                          .arg(parser.positionalArguments().constFirst());
        return result;
    }
    if (parser.isSet(dataFolder)) {
        const QString folder = parser.value(dataFolder);
        // "--data-dir=" parses with an empty value, which would otherwise become the current
        // folder.
        if (folder.isEmpty()) {
            result.request = CommandLine::UsageError;
            result.text = QStringLiteral("--data-dir needs the name of a folder.");
            return result;
        }
        // A relative folder is resolved against the current folder; for example, "stick/../data"
        // typed in /home/u gives "/home/u/data/".
        result.dataFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // cleanPath removes a trailing separator except on the root, so "/" stays "/" rather than
        // becoming "//".
        if (!result.dataFolder.endsWith(QLatin1Char('/')))
            result.dataFolder += QLatin1Char('/');
    }
    // Sets the error on the shared result and returns a copy of it, so each "return
    // usageError(...)" ends reading with that message.
    const auto usageError = [&result](const QString& text) {
        result.request = CommandLine::UsageError;
        result.text = text;
        return result;
    };
    if (parser.isSet(database)) {
        // Surrounding blanks are dropped; the address itself is not checked here, only that
        // something remains.
        result.databaseAddress = parser.value(database).trimmed();
        if (result.databaseAddress.isEmpty())
            return usageError(QStringLiteral("--database needs the address of a PostgreSQL database."));
    }
    // The action options exclude each other; for example, "--list all --renew 3" counts 2 and is
    // refused.
    const int transfers = int(parser.isSet(importFile)) + int(parser.isSet(exportFile)) + int(parser.isSet(list)) +
                          int(parser.isSet(history)) + int(parser.isSet(renew));
    if (transfers > 1)
        return usageError(QStringLiteral("--import, --export, --list, --history and --renew go one at a time."));
    // --start, --end, --price and --key without --renew are refused rather than ignored.
    if (!parser.isSet(renew)) {
        for (const QCommandLineOption* option : {&renewStart, &renewEnd, &renewPrice, &renewKey})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 goes with --renew.").arg(option->names().constFirst()));
    }
    // After the count above at most one of the two is set, so this loop acts on that one and
    // returns.
    for (const QCommandLineOption* option : {&history, &renew}) {
        if (!parser.isSet(*option))
            continue;
        const QString name = option->names().constFirst();
        const QString text = parser.value(*option);
        // Digits only rules out signs, blanks and "+3"; at most nine digits keeps the value below
        // the int limit, so toInt cannot overflow.
        bool ok = !text.isEmpty() && text.size() <= 9 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (ok)
            result.record = text.toInt(&ok);
        // "0" passes the digit test but is refused here, since records count from 1.
        if (!ok || result.record < 1)
            return usageError(
                QStringLiteral("--%1 needs the number of a record (1 for the first), not '%2'.").arg(name, text));
        // --format is not refused here: --history takes it, and --renew refuses it further on.
        for (const QCommandLineOption* other : {&days, &output})
            if (parser.isSet(*other))
                return usageError(QStringLiteral("--%1 goes with --list.").arg(other->names().constFirst()));
        // --history accepts only text and csv; an unset --format keeps historyFormat's default.
        if (option == &history) {
            result.request = CommandLine::History;
            if (parser.isSet(format)) {
                const QString name = parser.value(format);
                if (name == QLatin1String("text"))
                    result.historyFormat = ReportFormat::Text;
                else if (name == QLatin1String("csv"))
                    result.historyFormat = ReportFormat::Csv;
                else
                    return usageError(QStringLiteral("Unknown format '%1' for --history: use text or csv.").arg(name));
            }
            return result;
        }
        if (parser.isSet(format))
            return usageError(QStringLiteral("--format goes with --list or --history."));
        result.request = CommandLine::Renew;
        // A missing option gives nullopt, while an option given with an empty value gives an empty
        // text, so the two stay apart.
        const auto given = [&parser](const QCommandLineOption& o) {
            return parser.isSet(o) ? std::optional<QString>(parser.value(o)) : std::nullopt;
        };
        // The order follows Renewal's fields: start, end, price, productKey.
        result.renewal = {given(renewStart), given(renewEnd), given(renewPrice), given(renewKey)};
        return result;
    }
    for (const QCommandLineOption* option : {&importFile, &exportFile}) {
        if (!parser.isSet(*option))
            continue;
        const QString name = option->names().constFirst();
        // --import and --export work only on a shared register, so --database must have given a
        // non-empty address.
        if (result.databaseAddress.isEmpty())
            return usageError(QStringLiteral("--%1 goes with --database.").arg(name));
        const QString file = parser.value(*option);
        if (file.isEmpty())
            return usageError(QStringLiteral("--%1 needs the name of a license file.").arg(name));
        // --format is refused here too, unlike with --history.
        for (const QCommandLineOption* other : {&days, &format, &output})
            if (parser.isSet(*other))
                return usageError(QStringLiteral("--%1 goes with --list.").arg(other->names().constFirst()));
        result.request = option == &importFile ? CommandLine::Import : CommandLine::Export;
        // The file is made absolute and cleaned; unlike the data folder, no separator is added.
        result.transferFile = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        return result;
    }
    // Without --list, each option that only goes with --list is refused, and the result keeps Run
    // with any data folder or address set above.
    if (!parser.isSet(list)) {
        for (const QCommandLineOption* option : {&days, &format, &output})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 goes with --list.").arg(option->names().constFirst()));
        return result;
    }
    result.request = CommandLine::List;
    // The kind is case-sensitive: "All" is refused.
    const QString kind = parser.value(list);
    if (kind == QLatin1String("all"))
        result.listKind = ReportKind::All;
    else if (kind == QLatin1String("expired"))
        result.listKind = ReportKind::Expired;
    else if (kind == QLatin1String("expiring"))
        result.listKind = ReportKind::Expiring;
    else
        return usageError(QStringLiteral("Unknown list '%1': use all, expired or expiring.").arg(kind));
    if (parser.isSet(days)) {
        const QString text = parser.value(days);
        // Digits only, with no length limit; a figure too large for an int makes toInt fail, so
        // "99999999999" is refused, while "0" gives listDays 0.
        bool ok = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (ok)
            result.listDays = text.toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("--days needs a whole number of 0 or more, not '%1'.").arg(text));
    }
    // Unlike --history, --list also takes json, xlsx and ics.
    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        if (name == QLatin1String("text"))
            result.listFormat = ReportFormat::Text;
        else if (name == QLatin1String("csv"))
            result.listFormat = ReportFormat::Csv;
        else if (name == QLatin1String("json"))
            result.listFormat = ReportFormat::Json;
        else if (name == QLatin1String("xlsx"))
            result.listFormat = ReportFormat::Xlsx;
        else if (name == QLatin1String("ics"))
            result.listFormat = ReportFormat::Ics;
        else
            return usageError(QStringLiteral("Unknown format '%1': use text, csv, json, xlsx or ics.").arg(name));
    }
    // "--output=" gives an empty value, which is refused; otherwise the path is made absolute and
    // cleaned.
    if (parser.isSet(output)) {
        const QString file = parser.value(output);
        if (file.isEmpty())
            return usageError(QStringLiteral("--output needs the name of a file."));
        result.listOutput = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    }
    return result;
}

} // namespace quilo
