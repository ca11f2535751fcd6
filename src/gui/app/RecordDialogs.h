#pragma once

#include "gui/app/Services.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace quilo {
class HistoryDialog;
class ImportDialog;
class RecordSession;
class RenewDialog;
class SearchDialog;

// The record commands that run a dialog of their own: searching the records, renewing a
// record, restoring a version from the history and importing a spreadsheet file. Each settles
// the record on screen first where it must, runs its dialog over the window and hands what the
// user chose to the record session. What goes wrong is thrown on to the window's command guard.
class RecordDialogs : public QObject {
    Q_OBJECT
public:
    // Works on `session`; the dialogs, questions and messages stand over `window`. The search
    // dialog is the one the licence list searches with too.
    RecordDialogs(Services services, RecordSession& session, SearchDialog& searchDialog, QWidget* window);

    // Asks for a search term and shows the first record that holds it (nothing to search while
    // every record is blank).
    void search();
    // Renews the record at `index` (from a list; -1: the record on screen): the save question
    // and the record shown first, then the renewal dialog prefilled with the proposal, then
    // one save of the renewed record. True when the renewed record went to the save (saved or
    // refused): what is counted from the end dates may have changed.
    bool renew(int index);
    // The history dialog over the record on screen, and what it restores.
    void showHistory();
    // Adds the records of a spreadsheet file the user chooses, after showing what it holds.
    void importRecords();

    // Asks for the spreadsheet file to import; an empty path when cancelled. By default the
    // platform's open dialog.
    void setChooseImportFile(std::function<QString()> chooseImportFile) {
        m_chooseImportFile = std::move(chooseImportFile);
    }

private:
    Services m_services;
    RecordSession& m_session;
    SearchDialog& m_searchDialog;
    QWidget* m_window;
    ImportDialog* m_importDialog = nullptr;
    RenewDialog* m_renewDialog = nullptr;
    HistoryDialog* m_historyDialog = nullptr; // made when it is first needed
    std::function<QString()> m_chooseImportFile;
};

} // namespace quilo
