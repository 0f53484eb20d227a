/*
 * Turns language codes into readable names and back, with ICU doing the parsing and supplying the
 * names. Name lookups go first through localeOfIdentifier, which marks an unusable code with a
 * bogus locale, and languageName turns a missing name into a null string. The conversions then
 * answer with null or with their input unchanged, as the caller asked. The two value-transformer
 * methods wrap these conversions and give an invalid QVariant for anything but a string.
 */
#include "TMXLanguageCodeTransformer.h"

#include "TextMunger.h"

#include <memory>
#include <string>

#include <unicode/locdspnm.h>
#include <unicode/locid.h>

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // The length is passed because ICU's buffer need not end in a null character; QString copies
    // the units, so the result outlives `text`.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Parsed as a language tag («en-GB», or «en_GB» with the underscore read as a hyphen); a
// bogus locale when it is not one.
icu::Locale localeOfIdentifier(const QString &identifier)
{
    QByteArray tag = identifier.toLatin1();
    tag.replace('_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.constData(), status);
    // A tag can parse and still name no language, as «und» does, so success alone is not enough.
    if (U_FAILURE(status) || identifier.isEmpty() || !*locale.getLanguage())
        locale.setToBogus();
    return locale;
}

// Names are looked up without a fallback, so a language without a name reads as none.
std::unique_ptr<icu::LocaleDisplayNames> displayNamesIn(const icu::Locale &locale)
{
    UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE};
    return std::unique_ptr<icu::LocaleDisplayNames>(icu::LocaleDisplayNames::createInstance(locale, contexts, 1));
}

// ICU's const operations may run on several threads at once.
const icu::LocaleDisplayNames &englishDisplayNames()
{
    // Built once, at the first call, and kept for the life of the program.
    static const std::unique_ptr<icu::LocaleDisplayNames> names = displayNamesIn(icu::Locale::getEnglish());
    return *names;
}

QString languageName(const icu::LocaleDisplayNames &names, const icu::Locale &locale)
{
    icu::UnicodeString name;
    names.languageDisplayName(locale.getLanguage(), name);
    // Callers test for failure with isNull, so a missing name must become a null string and not
    // merely an empty one.
    return name.isBogus() || name.isEmpty() ? QString() : TextMunger::wordCaps(fromIcu(name));
}

QString displayName(const QString &languageName, const QString &code)
{
    return QStringLiteral("%1 (%2)").arg(languageName, code.toUpper());
}

} // namespace

QString TMXLanguageCodeTransformer::name()
{
    return QStringLiteral("TMXLanguageCodeTransformer");
}

void TMXLanguageCodeTransformer::registerTransformer()
{
    setValueTransformer(std::make_shared<TMXLanguageCodeTransformer>(), name());
}

QString TMXLanguageCodeTransformer::canonicalLanguageIdentifier(const QString &code)
{
    const icu::Locale locale = localeOfIdentifier(code);
    if (locale.isBogus())
        return code.toLower();
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag = locale.toLanguageTag<std::string>(status);
    return U_SUCCESS(status) ? QString::fromStdString(tag) : code.toLower();
}

QString TMXLanguageCodeTransformer::englishLanguageName(const QString &canonicalIdentifier)
{
    const icu::Locale locale = localeOfIdentifier(canonicalIdentifier);
    return locale.isBogus() ? QString() : languageName(englishDisplayNames(), locale);
}

QString TMXLanguageCodeTransformer::languageCodeToDisplayName(const QString &code, bool useLanguageOfLanguageCode,
                                                              bool returnNilOnFailure)
{
    QString name;
    if (!code.isNull()) {
        // Only the part before the first hyphen is looked up, while the whole code is shown:
        // «en-gb» looks up «en» and gives «English (EN-GB)».
        const QString base = code.section(u'-', 0, 0);
        const icu::Locale language = localeOfIdentifier(canonicalLanguageIdentifier(base));
        if (!language.isBogus()) {
            name = useLanguageOfLanguageCode ? languageName(*displayNamesIn(language), language)
                                             : languageName(englishDisplayNames(), language);
        }
    }
    if (!name.isNull())
        return displayName(name, code);
    // A null code comes back null whichever way the flag is set, since it is itself the fallback.
    return returnNilOnFailure ? QString() : code;
}

QString TMXLanguageCodeTransformer::displayNameToLanguageCode(const QString &displayName, bool returnNilOnFailure)
{
    const qsizetype open = displayName.lastIndexOf(QLatin1String(" ("));
    if (open < 0)
        return returnNilOnFailure ? QString() : displayName;
    const qsizetype begin = open + 2;
    // In «English (EN-GB)» the " (" is at 7, so the code begins at 9 and has 15 - 1 - 9 = 5
    // characters. A text that ends in " (" would give -1, hence the lower bound of 0.
    return displayName.sliced(begin, std::max<qsizetype>(0, displayName.size() - 1 - begin));
}

bool TMXLanguageCodeTransformer::stringIsLanguageCode(const QString &text)
{
    // Judged by the part before the first hyphen, so the region has no say.
    return !languageCodeToDisplayName(text, false, true).isNull();
}

QVariant TMXLanguageCodeTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return {};
    const QString name = languageCodeToDisplayName(value.toString(), false, false);
    return name.isNull() ? QVariant() : QVariant(name);
}

bool TMXLanguageCodeTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TMXLanguageCodeTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return {};
    const QString code = displayNameToLanguageCode(value.toString(), false);
    return code.isNull() ? QVariant() : QVariant(code);
}
