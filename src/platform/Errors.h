#pragma once

#include <QString>
#include <exception>

namespace quilo {

// Base of the errors a command reports to the user through the general error report.
class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file that could not be read or written; names the file and the system's reason.
class FileError : public Error {
public:
    FileError(QString path, QString reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// A text that did not convert (a date, a number); names the text.
class ConvertError : public Error {
public:
    ConvertError(QString text, const QString& what);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace quilo
