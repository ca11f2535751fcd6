#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace quilo {

// The options and their descriptions stay English: the command line is answered before the
// settings (which hold the interface language) are read, and the manual page is English too.
CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps a register of software licences. Without options, Quilo opens the register\n"
                       "in the per-user data folder, $XDG_DATA_HOME/licenses/ (~/.local/share/licenses/)."));
    // Our own help and version options: Qt's would offer --help-all, with Qt's own options that
    // this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and ends."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keeps the register in <folder> instead of the per-user data folder, for example on a USB "
                       "stick or a shared drive. The folder is created when it is missing; only one Quilo at a "
                       "time works on it."),
        QStringLiteral("folder"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataDir);

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.request = CommandLine::UsageError;
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.request = CommandLine::Help;
        // Qt's first line names the program as it was started (a full path, or a placeholder
        // before the application object exists): the help names the command instead.
        const QString text = parser.helpText();
        result.text = QStringLiteral("Usage: quilo [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
        return result;
    }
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
    if (parser.isSet(dataDir)) {
        const QString folder = parser.value(dataDir);
        if (folder.isEmpty()) {
            result.request = CommandLine::UsageError;
            result.text = QStringLiteral("--data-dir needs the name of a folder.");
            return result;
        }
        result.dataDir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!result.dataDir.endsWith(QLatin1Char('/')))
            result.dataDir += QLatin1Char('/');
    }
    return result;
}

} // namespace quilo
