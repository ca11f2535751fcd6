/*
 * Builds each error's message once and keeps its UTF-8 bytes beside it, so the pointer what()
 * hands out lives as long as the error.
 */
#include "platform/Errors.h"

namespace quilo {

// The UTF-8 copy is made from m_message after the move, because m_message is declared first.
Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

// The message uses path and reason before the members take them over, since the base is built
// first.
FileError::FileError(QString path, QString reason)
    : Error(QStringLiteral("Cannot access file \"%1\". %2").arg(path, reason)), m_path(std::move(path)),
      m_reason(std::move(reason)) {}

ConvertError::ConvertError(QString text, const QString& what)
    : Error(QStringLiteral("'%1' is not a valid %2").arg(text, what)), m_text(std::move(text)) {}

} // namespace quilo
