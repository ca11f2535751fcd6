#pragma once

#include "core/files/LineList.h"
#include "core/lists/CalendarFile.h"
#include "core/lists/Workbook.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace quilo {
class ListRowsModel;
class Messages;

// Where an export of the licence list goes: the file the user chose and the separator of its
// cells, or a spreadsheet workbook (.xlsx) with typed cells; an empty path when the choice was
// cancelled.
struct ListExportChoice {
    QString path;
    QChar separator;
    bool workbook = false;
};

// The exports of the licence list: their save dialogs, the writing of the files and what is
// said about them. The dialogs open in the folder of the last export (at first the documents
// folder).
class ListExporter : public QObject {
    Q_OBJECT
public:
    // The dialogs and messages are shown over `window`.
    ListExporter(Messages& messages, QWidget* window);

    // The platform's save dialog for the export.
    ListExportChoice runExportDialog();
    // The platform's save dialog for the calendar export.
    QString runCalendarDialog();

    // Writes the rows as shown (their order, the records listed) with every field of `lines`,
    // all-or-nothing: a CSV file whose formula-like cells are made safe (spreadsheetSafeCell),
    // or an .xlsx workbook with typed cells, its sheet named `title`.
    static void writeSpreadsheet(const ListExportChoice& choice, const ListRowsModel& rows, const LineList& lines,
                                 const CellReading& reading, const QString& title);
    // Writes the records at `order` to an iCalendar file, all-or-nothing, and says how many
    // have no event because their end date is missing or cannot be read.
    void writeCalendar(const QString& path, const LineList& lines, const QList<int>& order,
                       const CalendarOptions& options);

private:
    // A kind of file an export writes: the save dialog's filter for it and its ending.
    struct FileKind {
        QString filter;
        QString suffix;
    };
    // The platform's save dialog of an export, titled `title`, offering `kinds` (the first one
    // chosen). It proposes "licenses" in the interface language with the ending of the kind
    // chosen. Returns the path chosen and sets `chosenKind` to the index of the kind; an empty
    // path when cancelled.
    QString runSaveDialog(const QString& title, const QList<FileKind>& kinds, int* chosenKind = nullptr);

    Messages& m_messages;
    QWidget* m_window;
    // The folder of the last export, where the next one starts; empty: the documents folder.
    QString m_exportFolder;
};

} // namespace quilo
