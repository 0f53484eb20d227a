/*
 * Folds characters with Qt's Unicode functions and caches the results in pages of 256 code units
 * for each kind. `foldCharacter` defines the result, `buildPage` tabulates it and `installPage`
 * publishes the table. Surrogates and folds that are too long get only a mark in the table, and
 * `appendFoldOfCharacterAt` computes them on each call.
 */
#include "TextFolding_p.h"

#include <QChar>


namespace TextFolding {
namespace {

bool isMark(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString withoutMarks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        const qsizetype width = cp > 0xFFFF ? 2 : 1;
        if (!isMark(cp))
            out.append(text.mid(i, width));
        i += width;
    }
    return out;
}

// The definition; the tables only cache it.
QString foldCharacter(const QString &character, Kind kind)
{
    QString s = character;
    const bool dropMarks = kind != Kind::Case;
    // Decomposition must come first: a precomposed «é» is a letter, and its mark can be dropped
    // only once it is split off.
    if (dropMarks)
        s = withoutMarks(s.normalized(QString::NormalizationForm_D));
    if (kind != Kind::Diacritic) {
        // Going through upper case brings together letters that lower-casing alone keeps apart:
        // «ς» and «σ» both become «σ».
        s = s.toUpper().toLower();
        if (dropMarks) // «İ» lower-cases to «i» and a combining dot
            s = withoutMarks(s.normalized(QString::NormalizationForm_D));
    }
    return s;
}

const Page *buildPage(unsigned pageIndex, Kind kind)
{
    auto *page = new Page;
    for (unsigned low = 0; low < 256; ++low) {
        const char16_t unit = char16_t(pageIndex << 8 | low);
        Fold &fold = (*page)[low];
        if (QChar::isSurrogate(unit)) {
            fold.length = Fold::Surrogate;
            continue;
        }
        const QString folded = foldCharacter(QString(QChar(unit)), kind);
        if (folded.size() > Fold::MaxUnits) {
            fold.length = Fold::TooLong;
            continue;
        }
        fold.length = uint8_t(folded.size());
        for (qsizetype k = 0; k < folded.size(); ++k)
            fold.units[k] = folded.at(k).unicode();
    }
    return page;
}

} // namespace

// Indexed by kind and by the high byte of the code unit: U+00E9 is entry 233 of page 0. A slot is
// null until first used; once set it is not replaced, so references into a page stay valid.
std::atomic<const Page *> g_pages[3][256];

const Page *installPage(unsigned pageIndex, Kind kind)
{
    auto &slot = g_pages[int(kind)][pageIndex];
    const Page *page = slot.load(std::memory_order_acquire);
    if (page)
        return page;
    const Page *built = buildPage(pageIndex, kind);
    // The release order makes the filled entries visible to a thread that loads the pointer with
    // acquire. Several threads may build the same page, but one table is kept.
    if (slot.compare_exchange_strong(page, built, std::memory_order_acq_rel))
        return built;
    delete built; // another thread was first; `page` holds its table
    return page;
}

qsizetype appendFoldOfCharacterAt(QStringView text, qsizetype i, Kind kind, QString &out)
{
    const char16_t unit = text[i].unicode();
    const Fold &fold = foldOf(unit, kind);
    if (fold.length <= Fold::MaxUnits) {
        out.append(reinterpret_cast<const QChar *>(fold.units), fold.length);
        return 1;
    }
    // An unpaired surrogate is folded by itself with width 1, so a malformed text still moves the
    // loop in `foldString` forward.
    const bool pair = QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const qsizetype width = pair ? 2 : 1;
    out.append(foldCharacter(text.sliced(i, width).toString(), kind));
    return width;
}

QString foldString(QStringView text, Kind kind)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        i += appendFoldOfCharacterAt(text, i, kind, out);
    return out;
}

} // namespace TextFolding
