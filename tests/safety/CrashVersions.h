#pragma once

// The numbered versions of the licence file that the crash test's saver writes: each one a
// different number of lines, every line naming its version, so that a file that mixes two
// versions or lacks lines is told apart from every whole version.

#include <QString>
#include <QStringList>

namespace quilo::test {

inline QStringList VersionLines(qint64 version) {
    const int count = 300 + int((version * 7919) % 1700);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Version %1;Zeile %2;m%2@müller.example;01.01.2025;31.12.2030;Programm %1.%2;"
                                    "Deutschland;www.example.com;12345;Köln;0221 1;0221 2;1.234,56;5;Lizenznehmer;K-%1")
                         .arg(version)
                         .arg(i));
    return lines;
}

// The version a line of VersionLines names, or -1.
inline qint64 VersionOf(const QString& firstLine) {
    if (!firstLine.startsWith(QLatin1String("Version ")))
        return -1;
    bool ok = false;
    const qint64 v = firstLine.mid(8, firstLine.indexOf(QLatin1Char(';')) - 8).toLongLong(&ok);
    return ok ? v : -1;
}

} // namespace quilo::test
