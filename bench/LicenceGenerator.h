#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

namespace quilo::bench {

// The date the generated end dates are spread around: about a third of the licences
// ended before it, the rest end within the following years.
QDate ReferenceDate();

// The seed every benchmark uses, so that each run sees the same file.
constexpr std::uint64_t DefaultSeed = 0x5EED'2025'0701ull;

// A licence file of `count` records as the program writes it: UTF-8 without mark,
// sixteen fields per line, CR LF after every line. Vendors, software names, addresses,
// German-style dates over ten years (about a third expired on ReferenceDate()), prices
// such as "1.234,50", e-mail and web addresses and product keys; about 200 bytes a
// line. The same count and seed always give the same bytes.
QByteArray GenerateLicenceFile(int count, std::uint64_t seed = DefaultSeed);

// Writes GenerateLicenceFile(count, seed) to `path`; false when that fails.
bool WriteLicenceFile(const QString& path, int count, std::uint64_t seed = DefaultSeed);

} // namespace quilo::bench
