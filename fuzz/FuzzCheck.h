#pragma once

// What the harnesses share: a check that stops the run with a message, so that both
// libFuzzer and the plain replay driver report a broken promise as a crash.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, (what));            \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace quilo::fuzz {

// The input as bytes, without copying.
inline QByteArray Bytes(const unsigned char* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace quilo::fuzz
