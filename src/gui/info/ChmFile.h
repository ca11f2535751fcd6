#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct chmFile;

namespace quilo {

// Read access to a compiled help file (.chm). The file is outside input: every length and
// offset read from it is checked before it is used, and no object larger than
// MaxObjectSize is read. Object paths are absolute inside the file ("/index.html").
class ChmFile {
public:
    static constexpr qint64 MaxObjectSize = qint64(16) * 1024 * 1024;

    ChmFile() = default;
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // Opens the file; false when it is missing or no help file. Closes a file opened before.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString path() const { return m_path; }

    // The bytes of one object; none when it is missing, too large or cannot be read.
    std::optional<QByteArray> read(const QString& objectPath) const;
    bool contains(const QString& objectPath) const;

    // The title and the default page named in the file's system information (empty when
    // absent). The default page falls back to /index.html or the first page of the file.
    QString title() const;
    QString defaultTopic() const;
    // The page of a help context number from the file's context map; for context 0 without
    // an entry, the default page. Empty when the file has no page for the number.
    QString pageForContext(int context) const;
    // All HTML pages of the file, sorted.
    QStringList pages() const;

    // An object path made absolute and clean: "a/../b.html" becomes "/b.html". Empty when
    // the path is too long for a help file.
    static QString cleanPath(const QString& objectPath);

private:
    struct SystemInfo {
        QString title;
        QString defaultTopic;
    };
    SystemInfo readSystemInfo() const;
    QString resolveStoredPath(const QByteArray& stored) const;
    QStringList objects() const;

    chmFile* m_handle = nullptr;
    QString m_path;
};

} // namespace quilo
