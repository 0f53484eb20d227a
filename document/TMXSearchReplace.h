#pragma once

#include <document/UndoableRun.h>
#include <document/document_export.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TMXDocument;
class TMXModelObject;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * Replaces text in the records of a document: variant text, notes, property types and values,
 * identifiers, data types, creation tools, creators, changers and language codes, on units,
 * on their variants or both. Every occurrence of the text to find is replaced, from the start,
 * without overlaps and without searching the replacement again; matching is literal, with or
 * without letter case (diacritics always count). An empty text to find replaces nothing.
 *
 * Only values that change are written, each on the observed path (so undoable inside the
 * caller's group); a missing value stays missing. In a variant's segment only the text between
 * tags is searched (TMXTextMunger), so inline elements stay elements. A variant keeps its
 * language code when the replacement would leave it empty, which TMX does not allow: the
 * outcome counts those. Main thread.
 */
class TARVEL_DOCUMENT_EXPORT TMXSearchReplace final
{
public:
    TMXSearchReplace() = delete;

    using Records = QList<TMXModelObject *>;
    using Units = QList<TMXModelObject_TU *>;

    struct Outcome
    {
        qsizetype changed = 0;              // values written
        qsizetype skippedLanguageCodes = 0; // variants that would have lost their code
        Outcome &operator+=(const Outcome &other);
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    // Properties whose value a replacement reaches: none unless included; with `restrict`,
    // only those whose type is `type` exactly (none for an empty type).
    struct PropertyChoice
    {
        bool include = false;
        bool restrict = false;
        QString type;
    };

    // The attribute named `ofKey` of each record.
    static Outcome searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                  bool caseSensitive, const Records &inObjects);
    // Of the units (with `includeTUs`), then of every variant of each unit (with `includeVariants`).
    static Outcome searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                  bool caseSensitive, const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForIdentifier(const QString &search, const QString &replaceWith, bool caseSensitive,
                                       const Units &inTUs);
    static Outcome searchForDataType(const QString &search, const QString &replaceWith, bool caseSensitive,
                                     const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForCreationTool(const QString &search, const QString &replaceWith, bool caseSensitive,
                                         const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForCreator(const QString &search, const QString &replaceWith, bool caseSensitive,
                                    const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForChanger(const QString &search, const QString &replaceWith, bool caseSensitive,
                                    const Units &inTUs, bool includeTUs, bool includeVariants);
    // The variants' language codes.
    static Outcome searchForLanguage(const QString &search, const QString &replaceWith, bool caseSensitive,
                                     const Units &inTUs);
    // The text of each unit's notes, then of its variants' notes.
    static Outcome searchForNoteText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                     const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForPropertyType(const QString &search, const QString &replaceWith, bool caseSensitive,
                                         const Units &inTUs, bool includeTUs, bool includeVariants);
    static Outcome searchForPropertyText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                         const Units &inTUs, const PropertyChoice &tuProperties,
                                         const PropertyChoice &variantProperties);
    // Each unit's variants in the languages of the list (each once), or all without a list.
    static Outcome searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                        const Units &inVariantsOfTUs, const std::optional<QStringList> &variantLanguages);
    static Outcome searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                        const QList<TMXModelObject_TUV *> &inVariants);

    // The choices of the search-and-replace dialog.
    struct TARVEL_DOCUMENT_EXPORT Options
    {
        QString search;
        QString replacement;
        bool caseSensitive = false;
        bool tuNotes = false, variantNotes = false;
        bool tuPropertyTypes = false, variantPropertyTypes = false;
        PropertyChoice tuPropertyValues, variantPropertyValues;
        bool tuIdentifiers = false;
        bool tuDataTypes = false, variantDataTypes = false;
        bool tuCreationTools = false, variantCreationTools = false;
        bool tuCreators = false, variantCreators = false;
        bool tuChangers = false, variantChangers = false;
        bool variantLanguages = false;
        bool variantText = false;
        bool onlySourceAndTargetText = false; // else the text of every variant

        static Options fromSettings();
    };
    // The passes, in order, over the units, as one undo step "Search/replace" (none when nothing
    // changed); `kept` is false when the progress stopped the run, which is then rolled back.
    static Outcome searchReplace(TMXDocument &document, const Units &units, const Options &options,
                                 const UndoableRun::Progress &progress = {}, bool *kept = nullptr);
    // The dialog's choices back to none, the units in scope to the displayed ones; the texts,
    // the case and the variant-text scope stay.
    static void resetDialogSettings();
};
