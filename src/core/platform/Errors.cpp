/*
 * Keeps every error text as an untranslated English source string and translates it only when
 * message() asks for it. FileError and ConvertError store the raw parts of an error (path, problem
 * and system reason; text and kind) and build their message from them on each call. Each
 * constructor stores the message as worded at that moment through setWhat, so what() has text even
 * where no translation is looked up.
 */
#include "core/platform/Errors.h"

#include <QCoreApplication>

namespace quilo {

namespace {

// The error texts are looked up in the interface language when they are shown.
QString translated(const char* text) {
    // The context "quilo::Error" must be the same one the QT_TRANSLATE_NOOP markers use, or the
    // lookup finds nothing and the English text is shown as it stands.
    return QCoreApplication::translate("quilo::Error", text);
}

// System gives nullptr on purpose: reason() then falls back to the text the system gave, since
// there is nothing to translate.
const char* reasonText(FileProblem problem) {
    switch (problem) {
    case FileProblem::System:
        return nullptr;
    case FileProblem::IsFolder:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is a folder, not a file.");
    case FileProblem::NamedPipe:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is a named pipe, not a regular file.");
    case FileProblem::Device:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is a device, not a regular file.");
    case FileProblem::Socket:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is a socket, not a regular file.");
    case FileProblem::SpecialFile:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is a special file, not a regular file.");
    case FileProblem::TooLarge:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is larger than 2 GiB.");
    case FileProblem::FolderInTheWay:
        return QT_TRANSLATE_NOOP("quilo::Error", "A folder stands where the file should be.");
    case FileProblem::FileInTheWay:
        return QT_TRANSLATE_NOOP("quilo::Error", "A file stands where the folder should be.");
    case FileProblem::FolderNotCreated:
        return QT_TRANSLATE_NOOP("quilo::Error", "The folder could not be created.");
    case FileProblem::OtherHardLinks:
        return QT_TRANSLATE_NOOP("quilo::Error", "It has other hard links, which a save would cut off from it.");
    case FileProblem::OtherOwner:
        return QT_TRANSLATE_NOOP("quilo::Error", "It belongs to another user.");
    case FileProblem::ReadOnly:
        return QT_TRANSLATE_NOOP("quilo::Error", "It is read-only.");
    case FileProblem::NotReadAtStart:
        return QT_TRANSLATE_NOOP("quilo::Error",
                                 "The file could not be read when Quilo started, so Quilo does not overwrite it. "
                                 "Close Quilo, repair or move the file, and start again.");
    case FileProblem::ChangedElsewhere:
        return QT_TRANSLATE_NOOP("quilo::Error",
                                 "Another program changed it after Quilo read it, so Quilo wrote nothing.");
    case FileProblem::BackupHoldsNoData:
        return QT_TRANSLATE_NOOP("quilo::Error", "The backup holds no data file.");
    }
    // Reached only by a value outside the enumeration, which is then treated like System.
    return nullptr;
}

} // namespace

// m_utf8 is built from m_message, which works only because m_message is declared before m_utf8 in
// the class.
Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

FileError::FileError(QString path, FileProblem problem, QString systemReason)
    : m_path(std::move(path)), m_problem(problem), m_systemReason(std::move(systemReason)) {
    // message() is called while FileError is being built, so FileError's own override is the one
    // that runs.
    setWhat(message());
}

QString FileError::reason() const {
    const char* text = reasonText(m_problem);
    // Example: ReadOnly gives the translated "It is read-only.", while System with "Permission
    // denied." gives that text unchanged.
    return text ? translated(text) : m_systemReason;
}

QString FileError::message() const {
    // Both placeholders are filled in one arg() call, so a "%2" inside a path stays as it is
    // instead of being replaced by the reason.
    return translated(QT_TRANSLATE_NOOP("quilo::Error", "Cannot access file \"%1\". %2")).arg(m_path, reason());
}

ConvertError::ConvertError(QString text, Kind kind) : m_text(std::move(text)), m_kind(kind) {
    setWhat(message());
}

QString ConvertError::message() const {
    // Any kind other than Date gets the number wording.
    return m_kind == Date
               ? translated(QT_TRANSLATE_NOOP("quilo::Error", "'%1' is not a valid date")).arg(m_text)
               : translated(QT_TRANSLATE_NOOP("quilo::Error", "'%1' is not a valid floating point value")).arg(m_text);
}

} // namespace quilo
