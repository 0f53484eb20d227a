/*
 * Answers what a translation unit says in a given language, and builds its names, counts,
 * dictionaries and text form from its list of variants. Questions about source and target go to
 * the header for the chosen code, then to the variant search, then to that variant's text or word
 * count. No result is kept here, so a change of the header's languages or of its fuzzy flag shows
 * at the next call. Totals and dictionaries walk the variant list directly and need no header.
 */
#include "TMXModelObject_TU.h"

#include "TMXModelObject_Header.h"
#include "TMXModelObject_TUV.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {
struct Tr
{
    // Gives `tr()` with the context "Store" to code that has no QObject to inherit it from;
    // renaming the context would lose the existing translations.
    Q_DECLARE_TR_FUNCTIONS(Store)
};

// Where the region part of a code starts: the first "-" or "_", or -1.
qsizetype regionSeparator(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == QLatin1Char('-') || code[i] == QLatin1Char('_'))
            return i;
    }
    return -1;
}
} // namespace

// An exact match, ignoring case, wins over a fuzzy one wherever it stands in the list; among
// equals the first variant wins. The result is null when nothing matches, so callers must check
// it.
TMXModelObject_TUV *TMXModelObject_TU::tuvForLanguage(const QString &code) const
{
    if (isFault() || code.isNull())
        return nullptr;
    for (TMXModelObject_TUV *tuv : m_tuvs) {
        if (!tuv->isFault() && tuv->xml__lang().compare(code, Qt::CaseInsensitive) == 0)
            return tuv;
    }
    const TMXModelObject_Header *h = header();
    if (!h || !h->fuzzyLanguageCodes())
        return nullptr;
    // Only a requested code with a region is widened: "en" gives -1 and ends here, even if the
    // unit has "en-GB".
    const qsizetype separator = regionSeparator(code);
    if (separator <= 0) // no region part, or nothing before it
        return nullptr;
    const QStringView base = QStringView(code).first(separator);
    // For "en-US" the base is "en": a variant "en-GB" passes, as 2 <= min(5, 2) and it starts with
    // "en". A base of three letters, as in "fil-PH", exceeds the limit of 2 and finds nothing.
    for (TMXModelObject_TUV *tuv : m_tuvs) {
        const QString &lang = tuv->xml__lang();
        if (base.size() <= qMin<qsizetype>(lang.size(), 2) && lang.startsWith(base, Qt::CaseInsensitive))
            return tuv;
    }
    return nullptr;
}

QString TMXModelObject_TU::textForLanguage(const QString &code) const
{
    const TMXModelObject_TUV *tuv = tuvForLanguage(code);
    return tuv ? tuv->segValue() : QString();
}

TMXModelObject_TUV *TMXModelObject_TU::tuvForHeaderLanguage(QString (TMXModelObject_Header::*language)() const) const
{
    const TMXModelObject_Header *h = header();
    if (!h || h->isFault())
        return nullptr;
    const QString code = (h->*language)();
    // An unset language must stop here: the search turns away only a null code, and an empty one
    // would match a variant that has no language.
    return code.isEmpty() ? nullptr : tuvForLanguage(code);
}

TMXModelObject_TUV *TMXModelObject_TU::sourceLanguageTuv() const
{
    return tuvForHeaderLanguage(&TMXModelObject_Header::sourceLanguage);
}

TMXModelObject_TUV *TMXModelObject_TU::targetLanguageTuv() const
{
    return tuvForHeaderLanguage(&TMXModelObject_Header::targetLanguage);
}

QString TMXModelObject_TU::sourceLanguageText() const
{
    const TMXModelObject_TUV *tuv = sourceLanguageTuv();
    return tuv ? tuv->segValue() : QString();
}

QString TMXModelObject_TU::targetLanguageText() const
{
    const TMXModelObject_TUV *tuv = targetLanguageTuv();
    return tuv ? tuv->segValue() : QString();
}

// Goes through `setValue`, so the edit is announced and can be undone. Without a source variant
// the text is dropped; none is created.
void TMXModelObject_TU::setSourceLanguageText(const QString &text)
{
    if (TMXModelObject_TUV *tuv = sourceLanguageTuv())
        tuv->setValue(u"segValue", text);
}

void TMXModelObject_TU::setTargetLanguageText(const QString &text)
{
    if (TMXModelObject_TUV *tuv = targetLanguageTuv())
        tuv->setValue(u"segValue", text);
}

qint64 TMXModelObject_TU::totalCharacterCount() const
{
    qint64 total = 0;
    for (const TMXModelObject_TUV *tuv : m_tuvs)
        total += tuv->charCount();
    return total;
}

QString TMXModelObject_TU::defaultLanguageText() const
{
    return m_tuvs.isEmpty() ? QStringLiteral("[TU]") : m_tuvs.first()->segValue();
}

QVariantMap TMXModelObject_TU::segValuesAsLanguageKeyedDictionary() const
{
    QVariantMap map;
    for (const TMXModelObject_TUV *tuv : m_tuvs) {
        // Upper-cased keys let callers look up without regard to case; of two variants whose codes
        // differ only in case, the later replaces the earlier.
        if (!tuv->xml__lang().isEmpty())
            map.insert(tuv->xml__lang().toUpper(), tuv->segValue().isNull() ? QStringLiteral("") : tuv->segValue());
    }
    return map;
}

QVariantMap TMXModelObject_TU::variantsAsLanguageKeyedDictionary() const
{
    QVariantMap map;
    for (TMXModelObject_TUV *tuv : m_tuvs) {
        // Stored as the base pointer, the type declared to QVariant; a reader must ask for
        // `TMXModelObject *` and cast down.
        if (!tuv->xml__lang().isEmpty())
            map.insert(tuv->xml__lang().toUpper(), QVariant::fromValue(static_cast<TMXModelObject *>(tuv)));
    }
    return map;
}

QString TMXModelObject_TU::displayName() const
{
    QString name;
    TMXModelObject_Header *h = header();
    if (QObject *owner = h ? h->document() : nullptr) {
        const QVariant mode = owner->property("tuDisplayMode");
        if (mode.isValid()) {
            switch (mode.toInt()) {
            case 0:
                name = sourceLanguageText();
                break;
            case 1:
                name = targetLanguageText();
                break;
            case 2: {
                const QString tuid = value(u"tuid").toString();
                if (!tuid.isEmpty())
                    name = Tr::tr("TU %1").arg(tuid);
                break;
            }
            default:
                break;
            }
        }
    }
    // Reached with no owner, no valid or known mode, or an empty text or tuid, so the name is
    // never empty.
    if (name.isEmpty())
        name = Tr::tr("Unit #%1 [%2 variants]").arg(index()).arg(m_tuvs.size());
    return name;
}

qint64 TMXModelObject_TU::sourceLanguageWordCount() const
{
    const TMXModelObject_TUV *tuv = sourceLanguageTuv();
    return tuv ? tuv->wordCount() : 0;
}

qint64 TMXModelObject_TU::targetLanguageWordCount() const
{
    const TMXModelObject_TUV *tuv = targetLanguageTuv();
    return tuv ? tuv->wordCount() : 0;
}

qint64 TMXModelObject_TU::totalWordCount() const
{
    qint64 total = 0;
    for (const TMXModelObject_TUV *tuv : m_tuvs)
        total += tuv->wordCount();
    return total;
}

QString TMXModelObject_TU::stringRepresentation() const
{
    // Sorts a copy, leaving the unit's own order alone. Variants with the same code keep their
    // list order, and the comparison heeds case: "EN" comes before "de".
    QList<TMXModelObject_TUV *> variants(m_tuvs.begin(), m_tuvs.end());
    std::stable_sort(variants.begin(), variants.end(), [](const TMXModelObject_TUV *a, const TMXModelObject_TUV *b) {
        return a->xml__lang() < b->xml__lang();
    });
    QStringList lines;
    for (const TMXModelObject_TUV *tuv : variants)
        lines << tuv->stringRepresentation();
    return lines.join(u'\r');
}
