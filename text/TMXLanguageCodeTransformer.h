#pragma once

#include <text/text_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * Language codes shown as display names and back: «en-gb» is shown «English (EN-GB)», with
 * the language's English name (never the region's) and the whole code upper-cased; a display
 * name turns back into the code between its last " (" and its last character. Registered
 * under its class name; views and commands look it up by that name. Stateless; any thread.
 */
class TARVEL_TEXT_EXPORT TMXLanguageCodeTransformer final : public ValueTransformer
{
public:
    static QString name();
    // Registers a shared instance under `name()`.
    static void registerTransformer();

    // Code to display name; a null string when `code` is null or has no name and
    // `returnNilOnFailure` is set, else the code unchanged on failure. With
    // `useLanguageOfLanguageCode` the language names itself («Deutsch (DE)»).
    static QString languageCodeToDisplayName(const QString &code, bool useLanguageOfLanguageCode,
                                             bool returnNilOnFailure);
    // Display name to code, upper-cased as shown; on failure null or the name unchanged.
    static QString displayNameToLanguageCode(const QString &displayName, bool returnNilOnFailure);
    static bool stringIsLanguageCode(const QString &text);

    // The locale service's canonical form of a language identifier («EN» is «en», «en_gb»
    // is «en-GB»); an identifier it cannot read comes back lower-cased.
    static QString canonicalLanguageIdentifier(const QString &code);
    // The English name of the identifier's language, word-capitalised; null when it has none.
    static QString englishLanguageName(const QString &canonicalIdentifier);

    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
