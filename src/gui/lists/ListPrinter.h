#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

namespace quilo {

// What is printed: the columns with their captions and on-screen widths, and the rows
// in the order they are shown.
struct PrintTable {
    QStringList captions;
    QList<int> widths;
    int rowCount = 0;
    std::function<QString(int row, int column)> cell;
};

// Prints the list as a ruled table on portrait pages: the title, a date and page line,
// the bold header row and one line per row, the columns as wide in proportion as on
// screen; a caption or cell too wide for its column keeps its beginning and ends in an
// ellipsis. First asks `runDialog` (the print dialog); when it says no, nothing is printed
// and false is returned. A range of pages chosen there prints only those pages, each with
// its number in the whole list; a range that holds no page of the list starts no job.
// The document is called "Listview Print" and printed once. When the printer fails, the
// job is aborted and quilo::Error is thrown.
bool printListView(QPrinter& printer, const std::function<bool(QPrinter&)>& runDialog, const PrintTable& table,
                   const QString& title, const QDate& today);

} // namespace quilo
