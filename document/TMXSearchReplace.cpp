#include "TMXSearchReplace.h"

#include "ModificationSettings.h"
#include "SegmentSnapshot.h"
#include "TMXDocument.h"

#include <store/EntityDescription.h>
#include <store/PropertyDescription.h>
#include <store/RecordStore.h>
#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXTextMunger.h>

#include <text/TMXLanguageCodeTransformer.h>
#include <text/TextMunger.h>

#include <foundation/Settings.h>
#include <foundation/UndoManager.h>

#include <QCoreApplication>
#include <QSet>

#include <functional>
#include <memory>

namespace {
using Outcome = TMXSearchReplace::Outcome;
using Records = TMXSearchReplace::Records;
using Units = TMXSearchReplace::Units;

const QString kSegValue = QStringLiteral("segValue");
const QString kLanguage = QStringLiteral("xml__lang");
const QString kNodeValue = QStringLiteral("nodeValue");
const QString kType = QStringLiteral("type");
constexpr qsizetype ChunkSize = 1024;

bool isVariant(const TMXModelObject &record)
{
    return &record.entity() == &record.store()->model().tuv();
}

// A text to find, prepared once for a pass over many records.
struct Search
{
    Search(const QString &text, const QString &replacement, bool caseSensitive)
        : text(text)
        , replacement(replacement)
        , options(caseSensitive ? TextCompare::Exact : TextCompare::CaseInsensitive)
        , searcher(text, options)
    {
    }
    bool isIn(QStringView value) const { return searcher.find(value).isFound(); }

    QString text;
    QString replacement;
    TextCompare::Options options;
    TextCompare::Searcher searcher;
};

// The attribute of a key on the entity of each record in turn, looked up once per entity.
class Attribute
{
public:
    explicit Attribute(const QString &key)
        : m_key(key)
    {
    }
    const QString &key() const { return m_key; }
    const PropertyDescription *on(const EntityDescription &entity)
    {
        if (&entity != m_entity) {
            m_entity = &entity;
            m_property = entity.attribute(m_key);
        }
        return m_property;
    }

private:
    const QString &m_key;
    const EntityDescription *m_entity = nullptr;
    const PropertyDescription *m_property = nullptr;
};

// One record's attribute; written only when it changes. Most hold no match, which is found
// without a copy of the value.
Outcome replaceIn(TMXModelObject &record, Attribute &attribute, const Search &search)
{
    const PropertyDescription *property = attribute.on(record.entity());
    if (!property)
        return {};
    if (attribute.key() == kSegValue && isVariant(record)) {
        auto &tuv = static_cast<TMXModelObject_TUV &>(record);
        if (!search.isIn(tuv.segView()))
            return {};
        return {TMXTextMunger::replaceInSegment(tuv, search.text, search.replacement, search.options), 0};
    }
    QString scratch;
    const std::optional<QStringView> stored = record.storedText(*property, scratch);
    if (!stored || !search.isIn(*stored))
        return {};
    const QString value = stored->toString();
    const QString replaced = TextMunger::searchFor(search.text, search.replacement, value, search.options);
    if (replaced == value)
        return {};
    if (attribute.key() == kLanguage && replaced.isEmpty())
        return {0, 1};
    record.setValue(attribute.key(), replaced);
    return {1, 0};
}

Records variantsOf(const Units &units)
{
    Records variants;
    for (const TMXModelObject_TU *unit : units)
        variants.append(Records(unit->tuvs().begin(), unit->tuvs().end()));
    return variants;
}

// The records of a to-many relationship ("notes", "props") of each unit, then of its variants.
Records relatedOf(const Units &units, QStringView relationship, bool includeTUs, bool includeVariants)
{
    const PropertyDescription &ofUnits = *TMXModel::shared().tu().relationship(relationship);
    const PropertyDescription &ofVariants = *TMXModel::shared().tuv().relationship(relationship);
    Records related;
    for (const TMXModelObject_TU *unit : units) {
        if (includeTUs)
            related += unit->records(ofUnits);
        if (includeVariants) {
            for (const TMXModelObject_TUV *tuv : unit->tuvs())
                related += tuv->records(ofVariants);
        }
    }
    return related;
}

Records propertiesOf(const TMXModelObject &record, const TMXSearchReplace::PropertyChoice &choice)
{
    if (!choice.include)
        return {};
    Records chosen;
    for (TMXModelObject *property : record.records(u"props")) {
        if (!choice.restrict || (!choice.type.isEmpty() && property->value(kType).toString() == choice.type))
            chosen.append(property);
    }
    return chosen;
}

// Each unit's variants in the languages of the list, each once; all without a list.
QList<TMXModelObject_TUV *> chosenVariants(const Units &units, const std::optional<QStringList> &languages)
{
    QList<TMXModelObject_TUV *> variants;
    for (const TMXModelObject_TU *unit : units) {
        if (!languages) {
            variants.append(QList<TMXModelObject_TUV *>(unit->tuvs().begin(), unit->tuvs().end()));
            continue;
        }
        QSet<const TMXModelObject_TUV *> taken;
        for (const QString &code : *languages) {
            TMXModelObject_TUV *tuv = unit->tuvForLanguage(code);
            if (tuv && !taken.contains(tuv)) {
                taken.insert(tuv);
                variants.append(tuv);
            }
        }
    }
    return variants;
}

// The variant-text pass of the dialog's run: the segments it changes go into `before`, which
// undoes them as one step, rather than a step each.
Outcome replaceInVariantText(const Search &search, const QList<TMXModelObject_TUV *> &variants, RecordStore &store,
                             SegmentSnapshot &before)
{
    Outcome outcome;
    UndoManager *undo = store.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    for (TMXModelObject_TUV *tuv : variants) {
        if (!search.isIn(tuv->segView()))
            continue;
        if (const std::optional<TMXSegmentText> changed =
                TMXTextMunger::replacedInSegment(*tuv, search.text, search.replacement, search.options)) {
            before.add(*tuv);
            tuv->setSegText(*changed);
            ++outcome.changed;
        }
    }
    if (undo)
        undo->enableUndoRegistration();
    return outcome;
}

QString languageCode(const QString &displayName)
{
    return displayName.isEmpty() ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}

// The passes of the dialog's run, each over some units.
QList<std::function<Outcome(const Units &)>> passes(TMXDocument &document, const TMXSearchReplace::Options &o,
                                                   SegmentSnapshot &textBefore)
{
    using S = TMXSearchReplace;
    const QString &f = o.search;
    const QString &r = o.replacement;
    const bool c = o.caseSensitive;
    std::optional<QStringList> textLanguages;
    if (o.onlySourceAndTargetText)
        textLanguages = QStringList{languageCode(document.sourceLanguage()), languageCode(document.targetLanguage())};
    QList<std::function<Outcome(const Units &)>> all;
    const auto add = [&all](bool on, std::function<Outcome(const Units &)> pass) {
        if (on)
            all.append(std::move(pass));
    };
    add(o.tuNotes || o.variantNotes, [=](const Units &u) { return S::searchForNoteText(f, r, c, u, o.tuNotes, o.variantNotes); });
    add(o.tuPropertyTypes || o.variantPropertyTypes, [=](const Units &u) {
        return S::searchForPropertyType(f, r, c, u, o.tuPropertyTypes, o.variantPropertyTypes);
    });
    add(o.tuPropertyValues.include || o.variantPropertyValues.include, [=](const Units &u) {
        return S::searchForPropertyText(f, r, c, u, o.tuPropertyValues, o.variantPropertyValues);
    });
    add(o.tuIdentifiers, [=](const Units &u) { return S::searchForIdentifier(f, r, c, u); });
    add(o.tuDataTypes || o.variantDataTypes,
        [=](const Units &u) { return S::searchForDataType(f, r, c, u, o.tuDataTypes, o.variantDataTypes); });
    add(o.tuCreationTools || o.variantCreationTools, [=](const Units &u) {
        return S::searchForCreationTool(f, r, c, u, o.tuCreationTools, o.variantCreationTools);
    });
    add(o.tuCreators || o.variantCreators,
        [=](const Units &u) { return S::searchForCreator(f, r, c, u, o.tuCreators, o.variantCreators); });
    add(o.tuChangers || o.variantChangers,
        [=](const Units &u) { return S::searchForChanger(f, r, c, u, o.tuChangers, o.variantChangers); });
    add(o.variantLanguages, [=](const Units &u) { return S::searchForLanguage(f, r, c, u); });
    if (!o.search.isEmpty()) {
        const auto search = std::make_shared<const Search>(f, r, c);
        RecordStore *store = document.store();
        add(o.variantText, [search, textLanguages, store, &textBefore](const Units &u) {
            return replaceInVariantText(*search, chosenVariants(u, textLanguages), *store, textBefore);
        });
    }
    return all;
}
} // namespace

TMXSearchReplace::Outcome &TMXSearchReplace::Outcome::operator+=(const Outcome &other)
{
    changed += other.changed;
    skippedLanguageCodes += other.skippedLanguageCodes;
    return *this;
}

Outcome TMXSearchReplace::searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                         bool caseSensitive, const Records &inObjects)
{
    Outcome outcome;
    if (search.isEmpty())
        return outcome;
    const Search prepared(search, replaceWith, caseSensitive);
    Attribute attribute(ofKey);
    for (TMXModelObject *record : inObjects)
        outcome += replaceIn(*record, attribute, prepared);
    return outcome;
}

Outcome TMXSearchReplace::searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                         bool caseSensitive, const Units &inTUs, bool includeTUs, bool includeVariants)
{
    Outcome outcome;
    if (includeTUs)
        outcome += searchForValue(search, ofKey, replaceWith, caseSensitive, Records(inTUs.begin(), inTUs.end()));
    if (includeVariants)
        outcome += searchForValue(search, ofKey, replaceWith, caseSensitive, variantsOf(inTUs));
    return outcome;
}

Outcome TMXSearchReplace::searchForIdentifier(const QString &search, const QString &replaceWith, bool caseSensitive,
                                              const Units &inTUs)
{
    return searchForValue(search, QStringLiteral("tuid"), replaceWith, caseSensitive, inTUs, true, false);
}

Outcome TMXSearchReplace::searchForDataType(const QString &search, const QString &replaceWith, bool caseSensitive,
                                            const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, QStringLiteral("datatype"), replaceWith, caseSensitive, inTUs, includeTUs, includeVariants);
}

Outcome TMXSearchReplace::searchForCreationTool(const QString &search, const QString &replaceWith, bool caseSensitive,
                                                const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, QStringLiteral("creationtool"), replaceWith, caseSensitive, inTUs, includeTUs,
                          includeVariants);
}

Outcome TMXSearchReplace::searchForCreator(const QString &search, const QString &replaceWith, bool caseSensitive,
                                           const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, QStringLiteral("creationid"), replaceWith, caseSensitive, inTUs, includeTUs, includeVariants);
}

Outcome TMXSearchReplace::searchForChanger(const QString &search, const QString &replaceWith, bool caseSensitive,
                                           const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, QStringLiteral("changeid"), replaceWith, caseSensitive, inTUs, includeTUs, includeVariants);
}

Outcome TMXSearchReplace::searchForLanguage(const QString &search, const QString &replaceWith, bool caseSensitive,
                                            const Units &inTUs)
{
    return searchForValue(search, kLanguage, replaceWith, caseSensitive, inTUs, false, true);
}

Outcome TMXSearchReplace::searchForNoteText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                            const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, kNodeValue, replaceWith, caseSensitive, relatedOf(inTUs, u"notes", includeTUs, includeVariants));
}

Outcome TMXSearchReplace::searchForPropertyType(const QString &search, const QString &replaceWith, bool caseSensitive,
                                                const Units &inTUs, bool includeTUs, bool includeVariants)
{
    return searchForValue(search, kType, replaceWith, caseSensitive, relatedOf(inTUs, u"props", includeTUs, includeVariants));
}

Outcome TMXSearchReplace::searchForPropertyText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                                const Units &inTUs, const PropertyChoice &tuProperties,
                                                const PropertyChoice &variantProperties)
{
    Records chosen;
    for (const TMXModelObject_TU *unit : inTUs) {
        chosen += propertiesOf(*unit, tuProperties);
        for (const TMXModelObject_TUV *tuv : unit->tuvs())
            chosen += propertiesOf(*tuv, variantProperties);
    }
    return searchForValue(search, kNodeValue, replaceWith, caseSensitive, chosen);
}

Outcome TMXSearchReplace::searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                               const Units &inVariantsOfTUs,
                                               const std::optional<QStringList> &variantLanguages)
{
    return searchForVariantText(search, replaceWith, caseSensitive, chosenVariants(inVariantsOfTUs, variantLanguages));
}

Outcome TMXSearchReplace::searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                               const QList<TMXModelObject_TUV *> &inVariants)
{
    return searchForValue(search, kSegValue, replaceWith, caseSensitive, Records(inVariants.begin(), inVariants.end()));
}

TMXSearchReplace::Options TMXSearchReplace::Options::fromSettings()
{
    using namespace ModificationSettings;
    const Settings &s = Settings::shared();
    Options o;
    o.search = s.stringValue(kSearchFor);
    o.replacement = s.stringValue(kReplaceWith);
    o.caseSensitive = s.boolValue(kCaseSensitive);
    o.tuNotes = s.boolValue(kInTUNotes);
    o.variantNotes = s.boolValue(kVariantNoteText);
    o.tuPropertyTypes = s.boolValue(kInTUPropertyType);
    o.variantPropertyTypes = s.boolValue(kVariantPropertyType);
    o.tuPropertyValues = {s.boolValue(kInTUPropertyText), s.boolValue(kInTUPropertyTextRestrictToType),
                          s.stringValue(kInTUPropertyTextType)};
    o.variantPropertyValues = {s.boolValue(kVariantPropertyText), s.boolValue(kVariantPropertyTextRestrictToType),
                               s.stringValue(kVariantPropertyTextType)};
    o.tuIdentifiers = s.boolValue(kInTUIdentifier);
    o.tuDataTypes = s.boolValue(kInTUDataType);
    o.variantDataTypes = s.boolValue(kVariantDataType);
    o.tuCreationTools = s.boolValue(kInTUCreationTool);
    o.variantCreationTools = s.boolValue(kVariantCreationTool);
    o.tuCreators = s.boolValue(kInTUCreator);
    o.variantCreators = s.boolValue(kVariantCreator);
    o.tuChangers = s.boolValue(kInTUChanger);
    o.variantChangers = s.boolValue(kVariantChanger);
    o.variantLanguages = s.boolValue(kVariantLanguage);
    o.variantText = s.boolValue(kVariantText);
    o.onlySourceAndTargetText = s.integerValue(kSearchVariantTextScope) == 1;
    return o;
}

Outcome TMXSearchReplace::searchReplace(TMXDocument &document, const Units &units, const Options &options,
                                        const UndoableRun::Progress &progress, bool *kept)
{
    SegmentSnapshot textBefore;
    const QList<std::function<Outcome(const Units &)>> chosen =
        options.search.isEmpty() ? QList<std::function<Outcome(const Units &)>>() : passes(document, options, textBefore);
    RecordStore &store = *document.store();
    Outcome outcome;
    UndoableRun run(store, QCoreApplication::translate("TMXSearchReplace", "Search/replace"),
                    qint64(units.size()) * chosen.size(), progress);
    for (const auto &pass : chosen) {
        for (qsizetype at = 0; at < units.size() && !run.isStopped(); at += ChunkSize) {
            const Units chunk = units.mid(at, ChunkSize);
            outcome += pass(chunk);
            run.advance(chunk.size());
        }
    }
    SegmentSnapshot::registerUndo(store, std::move(textBefore));
    const bool wasKept = run.finish();
    if (kept)
        *kept = wasKept;
    if (!wasKept)
        return {};
    if (options.variantLanguages && outcome.changed > 0) {
        store.processPendingChanges();
        document.resetUniqueLanguages();
    }
    return outcome;
}

void TMXSearchReplace::resetDialogSettings()
{
    using namespace ModificationSettings;
    Settings &s = Settings::shared();
    s.setValue(kDocumentScope, 0);
    s.setValue(kTranslationUnitScope, 1);
    for (QLatin1String key :
         {kInTUNotes, kVariantNoteText, kInTUPropertyType, kVariantPropertyType, kInTUPropertyText,
          kInTUPropertyTextRestrictToType, kVariantPropertyText, kVariantPropertyTextRestrictToType, kInTUIdentifier,
          kInTUDataType, kVariantDataType, kInTUCreationTool, kVariantCreationTool, kInTUCreator, kVariantCreator,
          kInTUChanger, kVariantChanger, kVariantLanguage, kVariantText, kInTUSegmentType, kInTUOriginalFormat,
          kInTUSourceLanguage, kVariantSegmentType, kVariantOriginalFormat})
        s.setValue(key, false);
    s.resetToFactoryValue(kInTUPropertyTextType);
    s.resetToFactoryValue(kVariantPropertyTextType);
    s.setValue(kVariantLanguageScope, 0);
    // The dialog's variant-text scope control writes the key the run reads: reset it with the others.
    s.setValue(kSearchVariantTextScope, 0);
}
