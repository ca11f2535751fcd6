#pragma once

#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <optional>

namespace quilo {

// The program's version is stamped into the executable at build time as a small block of
// our own: a 16-byte marker, the four numbers major, minor, release and build as
// little-endian 16-bit values, and the same four values bitwise inverted. The inverted
// copy tells a real block from a stray copy of the marker (the reader holds one itself).
namespace versionblock {
inline constexpr char Marker[] = "QUILO.FILEVER.01";
inline constexpr std::size_t MarkerSize = sizeof(Marker) - 1;
inline constexpr std::size_t BlockSize = MarkerSize + 16;
static_assert(MarkerSize == 16);

using Numbers = std::array<unsigned, 4>;

constexpr std::array<unsigned char, BlockSize> make(const Numbers& numbers) {
    std::array<unsigned char, BlockSize> block{};
    for (std::size_t i = 0; i < MarkerSize; ++i)
        block[i] = static_cast<unsigned char>(Marker[i]);
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned value = numbers[i] & 0xFFFFu;
        const unsigned inverted = ~value & 0xFFFFu;
        block[MarkerSize + 2 * i] = static_cast<unsigned char>(value & 0xFFu);
        block[MarkerSize + 2 * i + 1] = static_cast<unsigned char>(value >> 8);
        block[MarkerSize + 8 + 2 * i] = static_cast<unsigned char>(inverted & 0xFFu);
        block[MarkerSize + 8 + 2 * i + 1] = static_cast<unsigned char>(inverted >> 8);
    }
    return block;
}

// The numbers of the first complete, consistent block in `bytes`; none when there is none.
std::optional<Numbers> find(QByteArrayView bytes);
} // namespace versionblock

} // namespace quilo
