#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstdint>

// The folded form of single characters under the case and diacritic compare options, looked
// up in tables built a page of 256 code units at a time on first use, shared by all threads.
namespace TextFolding {

enum class Kind : uint8_t { Case, Diacritic, CaseDiacritic };

// The fold the compare options ask for (any options but exact).
inline Kind kindFor(unsigned options)
{
    constexpr unsigned caseInsensitive = 1, diacriticInsensitive = 128;
    if (options & diacriticInsensitive)
        return (options & caseInsensitive) ? Kind::CaseDiacritic : Kind::Diacritic;
    return Kind::Case;
}

struct Fold
{
    static constexpr uint8_t MaxUnits = 3;
    static constexpr uint8_t Surrogate = 0xFF; // half of a pair: fold the pair as a whole
    static constexpr uint8_t TooLong = 0xFE;   // longer than MaxUnits: fold it on the slow path

    uint8_t length = 0; // 0: the character folds to nothing (a dropped mark)
    char16_t units[MaxUnits] = {};
};

using Page = std::array<Fold, 256>;

extern std::atomic<const Page *> g_pages[3][256];
const Page *installPage(unsigned pageIndex, Kind kind);

inline const Page *pageOf(unsigned pageIndex, Kind kind)
{
    const Page *page = g_pages[int(kind)][pageIndex].load(std::memory_order_acquire);
    return Q_LIKELY(page) ? page : installPage(pageIndex, kind);
}

inline const Fold &foldOf(char16_t unit, Kind kind)
{
    return (*pageOf(unit >> 8, kind))[unit & 0xFF];
}

// The folded form of the character at `text[i]` (one or two code units) appended to `out`;
// returns the number of code units the character takes.
qsizetype appendFoldOfCharacterAt(QStringView text, qsizetype i, Kind kind, QString &out);

QString foldString(QStringView text, Kind kind);

} // namespace TextFolding
