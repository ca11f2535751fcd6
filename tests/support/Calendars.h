#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

namespace quilo::test {

// The iCalendar file at `path` as Python's icalendar package (Debian python3-icalendar) reads
// it, through tests/support/read_ics.py: {"calendar": {...}, "events": [{uid, summary,
// description, start, end, stamp, alarms}, ...]}. Empty, with a failed check, when the reader
// refuses the file.
inline QJsonObject ReadCalendar(const QString& path) {
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    reader.start(python, {QString::fromUtf8(QUILO_READ_ICS), path});
    const bool finished = reader.waitForFinished(60000);
    [&] {
        QVERIFY2(finished, "read_ics.py did not finish");
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    }();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

} // namespace quilo::test
