/*
 * Turns the definition of a character set into a bitmap, and reads code points out of UTF-16 text
 * in both directions. Each constructor first settles the categories, the extra characters and the
 * complement flag, and only then has fillBmp() ask definitionContains() about every BMP character.
 * A change to the definition after that would not reach the bitmap.
 */
#include "CharacterSet.h"

#include <QChar>

#include <algorithm>

#include <unicode/uchar.h>

CharacterSet::CharacterSet(std::initializer_list<char32_t> members)
    : CharacterSet(0, members)
{
}

CharacterSet::CharacterSet(uint32_t categories, std::initializer_list<char32_t> extra)
    : m_categories(categories)
{
    for (char32_t c : extra)
        addExtra(c);
    fillBmp();
}

CharacterSet::CharacterSet(std::initializer_list<const CharacterSet *> sets, std::initializer_list<char32_t> extra,
                           bool complemented)
    : m_complemented(complemented)
{
    for (const CharacterSet *set : sets) {
        // Only categories and extras are merged, not the flag, so a complemented set would add the
        // very characters it leaves out.
        Q_ASSERT(!set->m_complemented);
        m_categories |= set->m_categories;
        for (uint8_t i = 0; i < set->m_extraCount; ++i)
            addExtra(set->m_extra[i]);
    }
    for (char32_t c : extra)
        addExtra(c);
    fillBmp();
}

void CharacterSet::addExtra(char32_t c)
{
    // Duplicates take no slot: whitespace() and newline() together have 8 different extras, which
    // just fits.
    if (std::find(m_extra.begin(), m_extra.begin() + m_extraCount, c) != m_extra.begin() + m_extraCount)
        return;
    Q_ASSERT(m_extraCount < m_extra.size());
    m_extra[m_extraCount++] = c;
}

void CharacterSet::fillBmp()
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        // U+0085 is 133, which is word 2, bit 5.
        if (definitionContains(c))
            m_bmp[c >> 6] |= uint64_t(1) << (c & 63);
    }
}

bool CharacterSet::definitionContains(char32_t c) const
{
    bool member = (U_MASK(u_charType(UChar32(c))) & m_categories) != 0;
    for (uint8_t i = 0; i < m_extraCount && !member; ++i)
        member = m_extra[i] == c;
    // Comparing with the flag flips the answer for a complemented set.
    return member != m_complemented;
}

char32_t CharacterSet::codePointAt(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    return u;
}

// `end` must be at least 1; a low surrogate without a high one before it is returned as it is.
char32_t CharacterSet::codePointBefore(QStringView text, qsizetype end)
{
    const char16_t u = text[end - 1].unicode();
    if (QChar::isLowSurrogate(u) && end >= 2 && QChar::isHighSurrogate(text[end - 2].unicode()))
        return QChar::surrogateToUcs4(text[end - 2].unicode(), u);
    return u;
}

qsizetype CharacterSet::widthAt(QStringView text, qsizetype i)
{
    return codePointAt(text, i) >= 0x10000 ? 2 : 1;
}

qsizetype CharacterSet::widthBefore(QStringView text, qsizetype end)
{
    return codePointBefore(text, end) >= 0x10000 ? 2 : 1;
}

const CharacterSet &CharacterSet::whitespace()
{
    static const CharacterSet set(U_GC_ZS_MASK, {0x09});
    return set;
}

// The tab belongs here too: trimming must take it from either end, as it takes spaces.
const CharacterSet &CharacterSet::whitespaceAndNewline()
{
    static const CharacterSet set(U_GC_Z_MASK, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x85});
    return set;
}

const CharacterSet &CharacterSet::newline()
{
    // Listed one by one, as the category of the control characters would bring in others, such as
    // the tab.
    static const CharacterSet set({0x0A, 0x0B, 0x0C, 0x0D, 0x85, 0x2028, 0x2029});
    return set;
}

const CharacterSet &CharacterSet::punctuation()
{
    static const CharacterSet set(U_GC_P_MASK, {});
    return set;
}

const CharacterSet &CharacterSet::decimalDigit()
{
    static const CharacterSet set(U_GC_ND_MASK, {});
    return set;
}

const CharacterSet &CharacterSet::alphanumeric()
{
    static const CharacterSet set(U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK, {});
    return set;
}
