/*
 * Wraps a chm_lib handle to read objects of a compiled help file. open and close manage the handle
 * and its path. read and contains first normalise the path with cleanPath and then resolve the
 * object, and read also caps the size and insists on a complete retrieval. The internal objects
 * /#SYSTEM, /#IVB and /#STRINGS are parsed with little-endian helpers, with bounds checked before
 * each read. Stored page names are decoded and matched against the file's objects by
 * resolveStoredPath. defaultTopic and pageForContext fall back through a fixed order of choices.
 */
#include "gui/info/ChmFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chm_lib.h>

#include <algorithm>
#include <cstring>

namespace quilo {

namespace {

// Little-endian; the caller must make sure that at + 4 does not pass the end, since nothing is
// checked here.
quint32 readU32(const QByteArray& bytes, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint16 readU16(const QByteArray& bytes, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

// A text stored in the file: UTF-8 when it is valid UTF-8, else Windows-1252.
QString decodeStored(QByteArray bytes) {
    // Everything from the first zero byte on is dropped, so a terminator inside the stored length
    // does not reach the text.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // hasError after decoding the whole buffer tells whether every byte was valid UTF-8.
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    // Latin-1 is used when no Windows-1252 codec is available.
    return ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
}

bool isPage(const QString& path) {
    return path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

int collectObject(chmFile*, chmUnitInfo* info, void* context) {
    auto* list = static_cast<QStringList*>(context);
    // info->path is a fixed array; a path with no zero byte inside it is skipped rather than read
    // past its end.
    const auto* end = static_cast<const char*>(memchr(info->path, '\0', sizeof(info->path)));
    if (!end)
        return CHM_ENUMERATOR_CONTINUE;
    const QString path = QString::fromUtf8(info->path, end - info->path);
    // Keeps absolute paths only, drops folder entries (trailing slash), and stops growing at
    // 100000 entries.
    if (path.startsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')) && list->size() < 100000)
        list->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

ChmFile::~ChmFile() {
    close();
}

bool ChmFile::open(const QString& path) {
    // Closing first means a failed open leaves the object closed, not holding the earlier file.
    close();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    m_handle = chm_open(QFile::encodeName(path).constData());
    if (m_handle)
        m_path = path;
    return m_handle != nullptr;
}

void ChmFile::close() {
    if (m_handle)
        chm_close(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

// Example: "a/./b/../../../c.html" gives parts a, then a b, then a, then none; the third ".."
// finds nothing to remove and is ignored; the result is "/c.html". ".." never climbs above the
// root, and an empty input gives "/".
QString ChmFile::cleanPath(const QString& objectPath) {
    QStringList parts;
    for (const QString& part : objectPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    const QString clean = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // The UTF-8 byte length is what is compared; an empty result makes read and contains report
    // the object as absent.
    if (clean.toUtf8().size() >= CHM_MAX_PATHLEN)
        return {};
    return clean;
}

std::optional<QByteArray> ChmFile::read(const QString& objectPath) const {
    if (!m_handle)
        return std::nullopt;
    const QString clean = cleanPath(objectPath);
    if (clean.isEmpty())
        return std::nullopt;
    chmUnitInfo info{};
    if (chm_resolve_object(m_handle, clean.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Checked before the buffer is allocated, so a huge declared length never allocates.
    if (info.length > LONGUINT64(MaxObjectSize))
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    // An empty object is returned without a retrieval call.
    if (info.length == 0)
        return bytes;
    const LONGINT64 got =
        chm_retrieve_object(m_handle, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(info.length));
    // A short read yields nothing rather than a partial object.
    if (got != LONGINT64(info.length))
        return std::nullopt;
    return bytes;
}

bool ChmFile::contains(const QString& objectPath) const {
    if (!m_handle)
        return false;
    const QString clean = cleanPath(objectPath);
    if (clean.isEmpty())
        return false;
    chmUnitInfo info{};
    return chm_resolve_object(m_handle, clean.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

ChmFile::SystemInfo ChmFile::readSystemInfo() const {
    // The system information: a 32-bit version, then entries of a 16-bit code, a 16-bit
    // length and that many bytes. Code 2 holds the default page, code 3 the title.
    SystemInfo result;
    const std::optional<QByteArray> bytes = read(QStringLiteral("/#SYSTEM"));
    if (!bytes)
        return result;
    // Skips the 32-bit version; the loop needs four header bytes, and the length check keeps each
    // entry's data inside the buffer.
    qsizetype at = 4;
    while (at + 4 <= bytes->size()) {
        const quint16 code = readU16(*bytes, at);
        const quint16 length = readU16(*bytes, at + 2);
        at += 4;
        // A truncated entry ends the parsing, and whatever was found before it is kept.
        if (length > bytes->size() - at)
            break;
        const QByteArray data = bytes->mid(at, length);
        // The first entry with each code wins; later duplicates are ignored.
        if (code == 2 && result.defaultTopic.isEmpty())
            result.defaultTopic = decodeStored(data);
        else if (code == 3 && result.title.isEmpty())
            result.title = decodeStored(data);
        at += length;
    }
    return result;
}

QString ChmFile::title() const {
    return readSystemInfo().title.trimmed();
}

QStringList ChmFile::objects() const {
    QStringList list;
    if (m_handle)
        chm_enumerate(m_handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectObject, &list);
    return list;
}

QStringList ChmFile::pages() const {
    QStringList result;
    for (const QString& path : objects())
        if (isPage(path))
            result.append(path);
    // Sorting makes the first page, used as the last fallback of defaultTopic, independent of the
    // enumeration order.
    std::sort(result.begin(), result.end());
    return result;
}

QString ChmFile::defaultTopic() const {
    if (!m_handle)
        return {};
    const QString named = readSystemInfo().defaultTopic;
    if (!named.isEmpty()) {
        const QString resolved = resolveStoredPath(named.toUtf8());
        if (!resolved.isEmpty())
            return resolved;
    }
    // Tried in this order; the first that exists wins.
    for (const char* candidate : {"/index.html", "/index.htm", "/default.html", "/default.htm"})
        if (contains(QLatin1String(candidate)))
            return QLatin1String(candidate);
    const QStringList all = pages();
    return all.isEmpty() ? QString() : all.first();
}

QString ChmFile::resolveStoredPath(const QByteArray& stored) const {
    // A stored page name may carry a file prefix ("help.chm::/page.html") or, from some
    // compilers, the folder the page was compiled from: the longest tail of the name that
    // names an object of this file wins.
    QString name = decodeStored(stored);
    // Only the text after the last "::" is kept.
    const qsizetype prefix = name.lastIndexOf(QLatin1String("::"));
    if (prefix >= 0)
        name = name.mid(prefix + 2);
    const qsizetype fragment = name.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        name.truncate(fragment);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Example: "C:\work\html\page.html" becomes the parts C:, work, html, page.html, which are
    // tried as "/C:/work/html/page.html", then "/work/html/page.html", "/html/page.html" and
    // "/page.html"; the first that exists is the longest match. A name made only of ".." parts
    // cleans to "/" and is skipped.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate = cleanPath(parts.mid(first).join(QLatin1Char('/')));
        if (!candidate.isEmpty() && candidate != QLatin1String("/") && contains(candidate))
            return candidate;
    }
    return {};
}

QString ChmFile::pageForContext(int context) const {
    if (!m_handle)
        return {};
    // The context map: a 32-bit byte count, then pairs of a 32-bit context number and a
    // 32-bit offset into the string table, where the page name ends with a zero byte.
    const std::optional<QByteArray> map = read(QStringLiteral("/#IVB"));
    const std::optional<QByteArray> strings = read(QStringLiteral("/#STRINGS"));
    if (map && strings && map->size() >= 4) {
        const qsizetype declared = qsizetype(readU32(*map, 0));
        // The declared byte count is limited to the bytes actually present after the count field.
        const qsizetype available = std::min(declared, map->size() - 4);
        // Example: declared 16, map size 20: available is 16, pairs at 4 and 12 are read, and at
        // 20 the test 28 <= 20 fails.
        for (qsizetype at = 4; at + 8 <= 4 + available; at += 8) {
            // The cast makes negative context numbers compare by their stored bits.
            if (qint32(readU32(*map, at)) != context)
                continue;
            const quint32 offset = readU32(*map, at + 4);
            // A bad offset skips only this pair; a later pair with the same number can still
            // match.
            if (offset >= quint32(strings->size()))
                continue;
            const qsizetype end = strings->indexOf('\0', qsizetype(offset));
            // A string with no zero byte, or one too long for a path, is skipped.
            if (end < 0 || end - qsizetype(offset) >= CHM_MAX_PATHLEN)
                continue;
            const QString page = resolveStoredPath(strings->mid(qsizetype(offset), end - qsizetype(offset)));
            if (!page.isEmpty())
                return page;
        }
    }
    // Only context 0 falls back to the default page when the map gives nothing.
    return context == 0 ? defaultTopic() : QString();
}

} // namespace quilo
