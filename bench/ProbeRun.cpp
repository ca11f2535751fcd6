/*
 * Runs the probe program as a child process and turns what it prints into a ProbeResult. RunProbe
 * builds an environment and an argument list, then starts the child with posix_spawn, sending its
 * stdout and stderr to files in `scratch`. After waiting for the child, it parses the stdout file
 * line by line. Durations come from "moment" lines, subtracted from each other or from this
 * process's own steady-clock readings taken around the spawn. This assumes the probe reports
 * nanoseconds on the same steady clock. An unexpected line or message, a missing moment or a
 * non-zero exit makes the whole run fail with `error` set.
 */
#include "ProbeRun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quilo::bench {

namespace {

long long SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The environment of this process with some variables replaced.
std::vector<std::string> Environment(const QHash<QString, QString>& replace) {
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        if (!replace.contains(name))
            result.push_back(*e);
    }
    for (auto it = replace.cbegin(); it != replace.cend(); ++it)
        result.push_back((it.key() + QLatin1Char('=') + it.value()).toStdString());
    return result;
}

} // namespace

std::optional<ProbeResult> RunProbe(const QString& probe, const QString& dataHome, const QString& scratch,
                                    QString& error, const QString& database) {
    // The folder that XDG_RUNTIME_DIR points to below gets owner-only permissions.
    QDir().mkpath(scratch + QStringLiteral("/runtime"));
    QFile::setPermissions(scratch + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString outPath = scratch + QStringLiteral("/probe-out.txt");
    const QString errPath = scratch + QStringLiteral("/probe-err.txt");

    // `env` must outlive the spawn, because envp holds pointers into its strings.
    const std::vector<std::string> env = Environment({
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
        {QStringLiteral("XDG_DATA_HOME"), dataHome},
        {QStringLiteral("XDG_RUNTIME_DIR"), scratch + QStringLiteral("/runtime")},
        {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
        {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
    });
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // These strings back the argv pointers, so they must also stay alive until posix_spawn has
    // returned.
    const std::string program = probe.toStdString();
    const std::string out = outPath.toStdString();
    const std::string err = errPath.toStdString();
    const std::string databaseOption = "--database";
    const std::string address = database.toStdString();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    // Without a database address the probe gets no options and works on the licence file under
    // XDG_DATA_HOME.
    if (!database.isEmpty()) {
        argv.push_back(const_cast<char*>(databaseOption.c_str()));
        argv.push_back(const_cast<char*>(address.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC matters because every run in the same scratch folder reuses these two files; without
    // it, a short output could be read together with an older, longer one.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    pid_t pid = 0;
    // Taken just before the spawn, so startSeconds includes creating the process.
    const long long spawned = SteadyNanoseconds();
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The file actions are no longer needed once posix_spawn has returned, whether or not it
    // succeeded.
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        error = QStringLiteral("could not start %1").arg(probe);
        return std::nullopt;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        error = QStringLiteral("lost the probe process");
        return std::nullopt;
    }
    // Read only after waitpid has returned, so quitSeconds runs until the child is fully gone.
    const long long ended = SteadyNanoseconds();

    QFile outFile(outPath);
    if (!outFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no output from the probe");
        return std::nullopt;
    }
    QHash<QString, long long> moments;
    ProbeResult result;
    QStringList problems, messages;
    // SkipEmptyParts drops the empty piece after the final newline, and any blank lines.
    const QStringList lines = QString::fromUtf8(outFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        // parts.value returns an empty string past the end, so a line with too few words is never
        // read out of range; a "moment" line needs its name and its value.
        if (parts.value(0) == QLatin1String("moment") && parts.size() >= 3)
            moments.insert(parts.at(1), parts.at(2).toLongLong());
        else if (parts.value(0) == QLatin1String("records"))
            result.records = parts.value(1).toInt();
        else if (parts.value(0) == QLatin1String("peak-kib"))
            result.peakMemoryMiB = parts.value(1).toDouble() / 1024.0;
        else if (parts.value(0) == QLatin1String("rows"))
            result.rows = parts.value(1).toInt();
        else if (parts.value(0) == QLatin1String("message"))
            messages << line;
        else
            problems << line;
    }
    // Messages are judged only after every line has been read. Whether the save question is
    // expected depends on the "records" count, which may come later in the output.
    for (const QString& message : messages) {
        // Quitting with a new, unsaved record on screen asks; the probe answers No.
        if (result.records == 0 && message == QLatin1String("message question: Save changes?"))
            continue;
        problems << message;
    }
    // The raw wait status is reported, so a signal and an exit code both show up as one number.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems << QStringLiteral("exit status %1").arg(status);
    for (const char* name : {"first-record-shown", "list-open-start", "list-shown", "click-start", "sort-shown",
                             "quit-start", "exec-returned"})
        if (!moments.contains(QLatin1String(name)))
            problems << QStringLiteral("no moment %1").arg(QLatin1String(name));
    if (!problems.isEmpty()) {
        QFile errFile(errPath);
        errFile.open(QIODevice::ReadOnly);
        // Only the last 400 characters of the probe's stderr are kept, trimmed, after the list of
        // problems.
        error = problems.join(QStringLiteral("; ")) + QStringLiteral(" | ") +
                QString::fromUtf8(errFile.readAll()).trimmed().right(400);
        return std::nullopt;
    }

    // Converts two nanosecond readings into seconds.
    const auto seconds = [](long long from, long long to) { return double(to - from) / 1e9; };
    result.startSeconds = seconds(spawned, moments.value(QStringLiteral("first-record-shown")));
    result.openAllSeconds =
        seconds(moments.value(QStringLiteral("list-open-start")), moments.value(QStringLiteral("list-shown")));
    result.clickSeconds =
        seconds(moments.value(QStringLiteral("click-start")), moments.value(QStringLiteral("sort-shown")));
    result.quitSeconds = seconds(moments.value(QStringLiteral("quit-start")), ended);
    // The negated test also catches NaN and the default 0 that remains when no "peak-kib" line
    // arrived.
    if (!(result.peakMemoryMiB > 0)) {
        error = QStringLiteral("the probe did not report its peak memory");
        return std::nullopt;
    }
    return result;
}

} // namespace quilo::bench
