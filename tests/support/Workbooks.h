#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

namespace quilo::test {

// One cell of a spreadsheet file as openpyxl reads it: its value (a date as yyyy-mm-dd), its
// type ("s" text, "n" number, "d" date, "f" formula) and its number format.
struct SheetCell {
    QVariant value;
    QString type;
    QString format;
};

// The first sheet of the .xlsx file at `path`, read by Python's openpyxl (Debian
// python3-openpyxl) through tests/support/read_xlsx.py; `title` receives the sheet's name.
// Empty, with a failed check, when it cannot be read.
inline QList<QList<SheetCell>> ReadWorkbook(const QString& path, QString* title = nullptr) {
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    reader.start(python, {QString::fromUtf8(QUILO_READ_XLSX), path});
    const bool finished = reader.waitForFinished(60000);
    [&] {
        QVERIFY2(finished, "read_xlsx.py did not finish");
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    }();
    QList<QList<SheetCell>> rows;
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    if (title)
        *title = book.value(QStringLiteral("sheet")).toString();
    for (const QJsonValue& row : book.value(QStringLiteral("rows")).toArray()) {
        QList<SheetCell> cells;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonArray parts = cell.toArray();
            cells.append({parts.at(0).toVariant(), parts.at(1).toString(), parts.at(2).toString()});
        }
        rows.append(cells);
    }
    return rows;
}

} // namespace quilo::test
