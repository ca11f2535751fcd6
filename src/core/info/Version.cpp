/*
 * Reads a program file's version from the version block stamped into it. find scans each
 * occurrence of the marker and takes the first whose four little-endian values each XOR with their
 * inverted copy to 0xFFFF, skipping stray copies of the marker. fileVersionText maps the file, or
 * reads it whole when mapping fails and it is at most 256 MiB, and joins the numbers with dots.
 */
#include "core/info/Version.h"
#include "core/info/VersionBlock.h"

#include <QFile>
#include <QFileInfo>

namespace quilo {

namespace versionblock {

std::optional<Numbers> find(QByteArrayView bytes) {
    const QByteArrayView marker(Marker, qsizetype(MarkerSize));
    qsizetype from = 0;
    while (true) {
        const qsizetype at = bytes.indexOf(marker, from);
        if (at < 0)
            return std::nullopt;
        // Any later marker lies even nearer the end, so the search can stop here.
        if (bytes.size() - at < qsizetype(BlockSize))
            return std::nullopt; // a block cut off at the end of the file
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at + MarkerSize);
        Numbers numbers{};
        bool consistent = true;
        for (std::size_t i = 0; i < 4; ++i) {
            // Bytes 02 01 give 0x0102, that is 258.
            const unsigned value = p[2 * i] | (unsigned(p[2 * i + 1]) << 8);
            const unsigned check = p[8 + 2 * i] | (unsigned(p[8 + 2 * i + 1]) << 8);
            // 0x0102 with check 0xFEFD gives 0xFFFF, so it is consistent.
            if ((value ^ check) != 0xFFFFu)
                consistent = false;
            numbers[i] = value;
        }
        if (consistent)
            return numbers;
        // Resuming one byte past this marker still finds a real block that overlaps it.
        from = at + 1;
    }
}

} // namespace versionblock

namespace {
// A program file larger than this is not read into memory when it cannot be mapped.
constexpr qint64 MaxUnmappedSize = qint64(256) * 1024 * 1024;
} // namespace

QString fileVersionText(const QString& path) {
    const QString notAvailable;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return notAvailable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return notAvailable;
    const qint64 size = file.size();
    if (size < qint64(versionblock::BlockSize))
        return notAvailable;

    std::optional<versionblock::Numbers> numbers;
    if (uchar* mapped = file.map(0, size)) {
        numbers = versionblock::find(QByteArrayView(mapped, qsizetype(size)));
        file.unmap(mapped);
    } else if (size <= MaxUnmappedSize) {
        const QByteArray bytes = file.readAll();
        numbers = versionblock::find(bytes);
    }
    if (!numbers)
        return notAvailable;
    return QStringLiteral("%1.%2.%3.%4").arg((*numbers)[0]).arg((*numbers)[1]).arg((*numbers)[2]).arg((*numbers)[3]);
}

} // namespace quilo
