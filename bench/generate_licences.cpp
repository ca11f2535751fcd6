// Writes a generated licence file: quilo_generate_licences COUNT PATH [SEED]
#include "LicenceGenerator.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s COUNT PATH [SEED]\n", argv[0]);
        return 2;
    }
    // strtol leaves end at the first character it did not read, so only a pointer at the
    // terminator means the whole argument was a number; "12x" is refused.
    char* end = nullptr;
    const long count = std::strtol(argv[1], &end, 10);
    // The upper bound keeps the later conversion to int in range.
    if (*end != '\0' || count < 0 || count > 100'000'000) {
        std::fprintf(stderr, "COUNT must be a whole number from 0 to 100000000\n");
        return 2;
    }
    std::uint64_t seed = quilo::bench::DefaultSeed;
    if (argc == 4) {
        // Base 0 reads C prefixes, so "0x10" and "020" both give 16.
        seed = std::strtoull(argv[3], &end, 0);
        if (*end != '\0') {
            std::fprintf(stderr, "SEED must be a whole number\n");
            return 2;
        }
    }
    if (!quilo::bench::WriteLicenceFile(QString::fromLocal8Bit(argv[2]), int(count), seed)) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        // A failed write exits with 1, while bad arguments exit with 2.
        return 1;
    }
    return 0;
}
