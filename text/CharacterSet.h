#pragma once

#include <text/text_export.h>

#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>

/*
 * A set of Unicode characters by general category plus a few single code points, read-only
 * once made. A BMP character is one bit test; a supplementary character asks ICU's property
 * tables. Sets are tested by code point: a surrogate pair is one character, and a lone
 * surrogate is the character U+D800..U+DFFF (category Cs). Any thread may read a set.
 *
 * The shared classes are made once, on first use, and live as long as the process; other
 * sets are made of their members, or of shared classes.
 */
class TARVEL_TEXT_EXPORT CharacterSet final
{
public:
    // Exactly these characters.
    explicit CharacterSet(std::initializer_list<char32_t> members);
    // Every character of the sets (none complemented) and `extra`; with `complemented`,
    // every other character.
    CharacterSet(std::initializer_list<const CharacterSet *> sets, std::initializer_list<char32_t> extra,
                 bool complemented = false);

    bool contains(char32_t c) const
    {
        if (c < 0x10000)
            return (m_bmp[c >> 6] >> (c & 63)) & 1;
        return definitionContains(c);
    }
    // The character that starts at `i` (a whole surrogate pair, or a lone unit).
    bool containsAt(QStringView text, qsizetype i) const { return contains(codePointAt(text, i)); }
    // The character that ends just before `end`.
    bool containsBefore(QStringView text, qsizetype end) const { return contains(codePointBefore(text, end)); }

    static char32_t codePointAt(QStringView text, qsizetype i);
    static char32_t codePointBefore(QStringView text, qsizetype end);
    // 1 or 2: the code units of the character at `i`, or of the one before `end`.
    static qsizetype widthAt(QStringView text, qsizetype i);
    static qsizetype widthBefore(QStringView text, qsizetype end);

    // Zs and U+0009.
    static const CharacterSet &whitespace();
    // Zs, Zl, Zp, U+0009 to U+000D and U+0085.
    static const CharacterSet &whitespaceAndNewline();
    // U+000A to U+000D, U+0085, U+2028, U+2029.
    static const CharacterSet &newline();
    // Pc, Pd, Ps, Pe, Pi, Pf, Po.
    static const CharacterSet &punctuation();
    // Nd.
    static const CharacterSet &decimalDigit();
    // L*, M*, N*.
    static const CharacterSet &alphanumeric();

private:
    // `categories` is a mask of the locale service's general-category bits, which stay
    // inside this library.
    CharacterSet(uint32_t categories, std::initializer_list<char32_t> extra);
    void addExtra(char32_t c);
    void fillBmp();
    bool definitionContains(char32_t c) const;

    std::array<uint64_t, 0x10000 / 64> m_bmp{};
    uint32_t m_categories = 0;
    std::array<char32_t, 8> m_extra{};
    uint8_t m_extraCount = 0;
    bool m_complemented = false;
};
