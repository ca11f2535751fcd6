#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace quilo {

// Base of the errors a command reports to the user through the general error report.
// message() words the error in the interface language at the moment it is asked, so an
// error is worded for whoever reads it, not for the language that was on when it arose.
class Error : public std::exception {
public:
    explicit Error(QString message);
    virtual QString message() const { return m_message; }
    // The text in English (or the text given), for logs and standard error.
    const char* what() const noexcept override { return m_utf8.constData(); }

protected:
    Error() = default;
    void setWhat(const QString& text) { m_utf8 = text.toUtf8(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// What was wrong with a file.
enum class FileProblem {
    System,    // the system refused; the error carries the system's own reason
    IsFolder,  // a folder where a file was expected
    NamedPipe, // not a regular file: a named pipe, a device, a socket, or another kind
    Device,
    Socket,
    SpecialFile,
    TooLarge,          // larger than the most the program reads
    FolderInTheWay,    // a folder stands where the file should be written
    FileInTheWay,      // a file stands where a folder should be made
    FolderNotCreated,  // a folder could not be made
    OtherHardLinks,    // a save would cut the file off from its other names
    OtherOwner,        // it belongs to another user
    ReadOnly,          // it is read-only
    NotReadAtStart,    // it was not read when the program started, so it is not overwritten
    ChangedElsewhere,  // another program changed, replaced or made it after it was read: not overwritten
    BackupHoldsNoData, // a backup folder without a data file
};

// A file that could not be read or written; names the file and what was wrong.
class FileError : public Error {
public:
    FileError(QString path, FileProblem problem, QString systemReason = {});
    const QString& path() const { return m_path; }
    FileProblem problem() const { return m_problem; }
    // Why, in the interface language (the system's own text for FileProblem::System).
    QString reason() const;
    QString message() const override;

private:
    QString m_path;
    FileProblem m_problem;
    QString m_systemReason;
};

// A text that did not convert; names the text and what it should have been.
class ConvertError : public Error {
public:
    enum Kind { Date, Number };
    ConvertError(QString text, Kind kind);
    const QString& text() const { return m_text; }
    Kind kind() const { return m_kind; }
    QString message() const override;

private:
    QString m_text;
    Kind m_kind;
};

} // namespace quilo
