/*
 * Replaces a text in the attributes, notes, properties and segments of translation units and
 * counts what it changed. The text is prepared once as a `Search`; a `Replacer` tests a record's
 * stored value against it and writes only a value that came out different. The `searchFor...`
 * functions run one such replacement straight over the records given, while `searchReplace` turns
 * the dialog's options into a list of passes and drives them in chunks inside an `UndoableRun`.
 * Segments in that run take another path, `replaceInVariantText`, which collects them in a
 * `SegmentSnapshot` that has to be registered before the run is finished.
 */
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
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {
using Outcome = TMXSearchReplace::Outcome;
using Records = TMXSearchReplace::Records;
using Units = TMXSearchReplace::Units;

const QString kSegValue = QStringLiteral("segValue");
const QString kLanguage = QStringLiteral("xml__lang");
const QString kNodeValue = QStringLiteral("nodeValue");
const QString kType = QStringLiteral("type");
// Units handled between two looks at the stop flag and two progress steps of `searchReplace`; a
// larger chunk makes a cancel wait longer.
constexpr qsizetype ChunkSize = 1024;

// Whether a text holds a literal term, by Horspool's shifts: a value that holds no match, as most
// do, is passed over a term's length at a time rather than a unit at a time. The shift table is
// indexed by the low byte of a code unit, the shortest shift of the units that share it.
class LiteralFinder
{
public:
    explicit LiteralFinder(const QString &term)
        : m_term(term)
    {
        // Index of the last unit, which the loop below leaves out: its own shift would be 0, and
        // the search would stand still after a mismatch. For `tag`, `t` shifts by 2, `a` by 1 and
        // the rest, `g` included, by the full 3.
        const qsizetype last = m_term.size() - 1;
        m_shifts.fill(std::max<qsizetype>(m_term.size(), 1));
        // Runs from left to right so that a later, smaller shift overwrites an earlier one,
        // whether from a repeated unit or from another unit with the same low byte. Too short a
        // shift costs only time, while too long a one would jump over a match.
        for (qsizetype i = 0; i < last; ++i)
            m_shifts[m_term.at(i).unicode() & 0xFF] = last - i;
    }
    bool isIn(QStringView text) const
    {
        const qsizetype length = m_term.size();
        if (length < 2)
            return length == 1 && text.contains(m_term.front());
        const char16_t *term = reinterpret_cast<const char16_t *>(m_term.utf16());
        const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
        const char16_t lastUnit = term[length - 1];
        for (qsizetype at = 0; at + length <= text.size();) {
            const char16_t end = units[at + length - 1];
            if (end == lastUnit && std::equal(term, term + length - 1, units + at))
                return true;
            // Shifts by the text's unit under the term's end, whether it matched or not. Seeking
            // `tag` in `a stag`, the window `a s` ends in `s` and moves by 3 to `tag`, a match at
            // the second look.
            at += m_shifts[end & 0xFF];
        }
        return false;
    }

private:
    QString m_term;
    std::array<qsizetype, 256> m_shifts;
};

// A text to find, prepared once for a pass over many records.
struct Search
{
    Search(const QString &text, const QString &replacement, bool caseSensitive)
        : text(text)
        , replacement(replacement)
        , options(caseSensitive ? TextCompare::Exact : TextCompare::CaseInsensitive)
        , searcher(text, options)
        , literal(text)
    {
    }
    bool isIn(QStringView value) const
    {
        // The shift table compares code units exactly, so it can serve only the case-sensitive
        // search; the other one needs `searcher`.
        return options == TextCompare::Exact ? literal.isIn(value) : searcher.find(value).isFound();
    }

    QString text;
    QString replacement;
    // Has to stay above `searcher`, which is built from it: members are initialised in the order
    // of declaration.
    TextCompare::Options options;
    TextCompare::Searcher searcher;
    LiteralFinder literal;
};

// The attribute of a key on the entity of each record in turn, looked up once per entity.
class Attribute
{
public:
    explicit Attribute(const QString &key)
        : m_key(key)
        , m_isSegment(key == kSegValue)
        , m_isLanguage(key == kLanguage)
    {
    }
    const QString &key() const { return m_key; }
    bool isSegment() const { return m_isSegment; }
    bool isLanguage() const { return m_isLanguage; }
    // Null when the entity has no such attribute. The cache holds the last entity alone, so
    // records of one entity should come in a row: alternating between two would look the key up
    // each time.
    const PropertyDescription *on(const EntityDescription &entity)
    {
        if (&entity != m_entity) {
            m_entity = &entity;
            m_property = entity.attribute(m_key);
        }
        return m_property;
    }

private:
    // A reference, so the string given to the constructor must outlive this object and the
    // `Replacer` that holds it.
    const QString &m_key;
    const bool m_isSegment;
    const bool m_isLanguage;
    const EntityDescription *m_entity = nullptr;
    const PropertyDescription *m_property = nullptr;
};

// One attribute of many records searched for one prepared text; a record's value is written
// only when it changes. Most values hold no match, which is found without a copy of the value.
class Replacer
{
public:
    Replacer(const Search &search, const QString &key)
        : m_search(search)
        , m_attribute(key)
    {
    }
    void replaceIn(TMXModelObject &record)
    {
        const EntityDescription &entity = record.entity();
        const PropertyDescription *property = m_attribute.on(entity);
        if (!property)
            return;
        // A variant's text is a segment and goes to `TMXTextMunger` instead of being set as a
        // plain string; the entity check is also what makes the cast valid.
        if (m_attribute.isSegment() && &entity == &m_variants) {
            auto &tuv = static_cast<TMXModelObject_TUV &>(record);
            if (m_search.isIn(tuv.segView()))
                m_outcome.changed +=
                    TMXTextMunger::replaceInSegment(tuv, m_search.text, m_search.replacement, m_search.options);
            return;
        }
        const std::optional<QStringView> stored = record.storedText(*property, m_scratch);
        if (stored && m_search.isIn(*stored))
            replaceFound(record, stored->toString());
    }
    template<typename Records>
    void replaceInEach(const Records &records)
    {
        for (TMXModelObject *record : records)
            replaceIn(*record);
    }
    // Each unit (with `includeTUs`), then each variant of each unit (with `includeVariants`).
    void replaceInUnits(const Units &units, bool includeTUs, bool includeVariants)
    {
        if (includeTUs)
            replaceInEach(units);
        if (includeVariants) {
            for (const TMXModelObject_TU *unit : units)
                replaceInEach(unit->tuvs());
        }
    }
    const Outcome &outcome() const { return m_outcome; }

private:
    void replaceFound(TMXModelObject &record, const QString &value)
    {
        const QString replaced = TextMunger::searchFor(m_search.text, m_search.replacement, value, m_search.options);
        // A match can still leave the value as it was, as when `EN` replaces `en` without regard
        // to case in a value `EN`; then nothing is written or counted.
        if (replaced == value)
            return;
        // A variant must not lose its language code: removing `en` from the code `en` would leave
        // nothing, so the value stays and the skip is counted, while removing `-GB` from `en-GB`
        // goes through.
        if (m_attribute.isLanguage() && replaced.isEmpty()) {
            ++m_outcome.skippedLanguageCodes;
            return;
        }
        record.setValue(m_attribute.key(), replaced);
        ++m_outcome.changed;
    }

    const Search &m_search;
    const EntityDescription &m_variants = TMXModel::shared().tuv();
    Attribute m_attribute;
    QString m_scratch;
    Outcome m_outcome;
};

// The records of a to-many relationship ("notes", "props") of each unit (with `ofTUs`), then of
// its variants (with `ofVariants`), each handed to `visit`.
template<typename Visit>
void forEachRelated(const Units &units, QStringView relationship, bool ofTUs, bool ofVariants, Visit visit)
{
    // The name is resolved on both entities up front and dereferenced unchecked, so it has to be a
    // relationship that units and variants both have, even if only one side is asked for.
    const PropertyDescription &ofUnits = *TMXModel::shared().tu().relationship(relationship);
    const PropertyDescription &ofVariant = *TMXModel::shared().tuv().relationship(relationship);
    for (const TMXModelObject_TU *unit : units) {
        if (ofTUs) {
            for (TMXModelObject *related : unit->records(ofUnits))
                visit(*related);
        }
        if (ofVariants) {
            for (const TMXModelObject_TUV *tuv : unit->tuvs()) {
                for (TMXModelObject *related : tuv->records(ofVariant))
                    visit(*related);
            }
        }
    }
}

bool isChosen(const TMXModelObject &property, const TMXSearchReplace::PropertyChoice &choice)
{
    if (!choice.restrict)
        return true;
    // Restricted to an empty type, the choice takes no property, not even one without a type.
    if (choice.type.isEmpty())
        return false;
    QString scratch;
    const PropertyDescription &type = *TMXModel::shared().prop().attribute(kType);
    const std::optional<QStringView> stored = property.storedText(type, scratch);
    // Compared exactly whatever the search's case option is, so `Domain` is not taken for
    // `domain`; a property that yields no stored type is left out.
    return stored && *stored == choice.type;
}

// Each unit's variants in the languages of the list, each once; all without a list.
template<typename Visit>
void forEachChosenVariant(const Units &units, const std::optional<QStringList> &languages, Visit visit)
{
    // A list that is present but empty visits nothing, unlike a missing list, which visits every
    // variant.
    for (const TMXModelObject_TU *unit : units) {
        if (!languages) {
            for (TMXModelObject_TUV *tuv : unit->tuvs())
                visit(*tuv);
            continue;
        }
        // Two codes can lead to the same variant, for instance when source and target are the same
        // language: `en`, `en` would visit it twice and replace inside text already replaced.
        QVarLengthArray<const TMXModelObject_TUV *, 4> taken;
        for (const QString &code : *languages) {
            TMXModelObject_TUV *tuv = unit->tuvForLanguage(code);
            if (tuv && !taken.contains(tuv)) {
                taken.append(tuv);
                visit(*tuv);
            }
        }
    }
}

Outcome replaceInUnits(const Search &search, const QString &key, const Units &units, bool includeTUs,
                       bool includeVariants)
{
    Replacer replacer(search, key);
    replacer.replaceInUnits(units, includeTUs, includeVariants);
    return replacer.outcome();
}

// An attribute searched on units, on their variants or both.
struct ValueChoice
{
    QString key;
    bool ofTUs = false;
    bool ofVariants = false;
};

// Several attributes of the units and their variants, each record read once for all of them.
Outcome replaceInValues(const Search &search, const QList<ValueChoice> &choices, const Units &units)
{
    // Kept apart so that a `Replacer` meets records of one entity only and its cached attribute
    // keeps serving although units and variants alternate below. The replacers refer to strings
    // inside `choices`, which must not change until the end.
    std::vector<Replacer> ofUnits;
    std::vector<Replacer> ofVariants;
    for (const ValueChoice &choice : choices) {
        if (choice.ofTUs)
            ofUnits.emplace_back(search, choice.key);
        if (choice.ofVariants)
            ofVariants.emplace_back(search, choice.key);
    }
    for (TMXModelObject_TU *unit : units) {
        for (Replacer &replacer : ofUnits)
            replacer.replaceIn(*unit);
        for (TMXModelObject_TUV *tuv : unit->tuvs()) {
            for (Replacer &replacer : ofVariants)
                replacer.replaceIn(*tuv);
        }
    }
    Outcome outcome;
    // A record with two attributes changed counts twice here: `changed` is a number of values, not
    // of records.
    for (const std::vector<Replacer> *replacers : {&ofUnits, &ofVariants}) {
        for (const Replacer &replacer : *replacers)
            outcome += replacer.outcome();
    }
    return outcome;
}

Outcome replaceInRelated(const Search &search, const QString &key, const Units &units, QStringView relationship,
                         bool ofTUs, bool ofVariants)
{
    Replacer replacer(search, key);
    forEachRelated(units, relationship, ofTUs, ofVariants, [&](TMXModelObject &record) { replacer.replaceIn(record); });
    return replacer.outcome();
}

Outcome replaceInPropertyValues(const Search &search, const Units &units, const TMXSearchReplace::PropertyChoice &ofTUs,
                                const TMXSearchReplace::PropertyChoice &ofVariants)
{
    Replacer replacer(search, kNodeValue);
    const PropertyDescription &ofUnits = *TMXModel::shared().tu().relationship(u"props");
    const PropertyDescription &ofVariant = *TMXModel::shared().tuv().relationship(u"props");
    const auto replaceInChosen = [&](const TMXModelObject &record, const PropertyDescription &props,
                                     const TMXSearchReplace::PropertyChoice &choice) {
        if (!choice.include)
            return;
        for (TMXModelObject *property : record.records(props)) {
            if (isChosen(*property, choice))
                replacer.replaceIn(*property);
        }
    };
    for (const TMXModelObject_TU *unit : units) {
        replaceInChosen(*unit, ofUnits, ofTUs);
        for (const TMXModelObject_TUV *tuv : unit->tuvs())
            replaceInChosen(*tuv, ofVariant, ofVariants);
    }
    return replacer.outcome();
}

// The variant-text pass of the dialog's run: the segments it changes go into `before`, which
// undoes them as one step, rather than a step each.
Outcome replaceInVariantText(const Search &search, const Units &units, const std::optional<QStringList> &languages,
                             RecordStore &store, SegmentSnapshot &before)
{
    Outcome outcome;
    UndoManager *undo = store.undoManager();
    // Off for the whole loop, so that `setSegText` registers no step per segment; `before` holds
    // what undo needs. The returns inside the lambda leave only the lambda, so the call that
    // switches registration on again is reached.
    if (undo)
        undo->disableUndoRegistration();
    forEachChosenVariant(units, languages, [&](TMXModelObject_TUV &tuv) {
        if (!search.isIn(tuv.segView()))
            return;
        if (const std::optional<TMXSegmentText> changed =
                TMXTextMunger::replacedInSegment(tuv, search.text, search.replacement, search.options)) {
            // Taken before the new text is set, while the variant still holds the text that undo
            // has to bring back.
            before.add(tuv);
            tuv.setSegText(*changed);
            ++outcome.changed;
        }
    });
    if (undo)
        undo->enableUndoRegistration();
    return outcome;
}

QString languageCode(const QString &displayName)
{
    return displayName.isEmpty() ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}

// The passes of the dialog's run, each over some units, with the text to find prepared once:
// the attributes of units and variants in one pass, before the variants' text (whose scope may
// follow their languages). A pass over notes or properties is left out when the store holds none.
QList<std::function<Outcome(const Units &)>> passes(TMXDocument &document, const TMXSearchReplace::Options &o,
                                                   SegmentSnapshot &textBefore)
{
    std::optional<QStringList> textLanguages;
    if (o.onlySourceAndTargetText)
        textLanguages = QStringList{languageCode(document.sourceLanguage()), languageCode(document.targetLanguage())};
    RecordStore *store = document.store();
    const bool holdsNotes = store->count(TMXModel::shared().note()) > 0;
    const bool holdsProperties = store->count(TMXModel::shared().prop()) > 0;
    // Shared because the passes outlive this function and `std::function` copies what it holds; a
    // copied pass then points to the same prepared search.
    const auto search = std::make_shared<const Search>(o.search, o.replacement, o.caseSensitive);
    QList<std::function<Outcome(const Units &)>> all;
    // A pass that is off is not in the list at all, so the list's size gives the amount of work
    // for the progress.
    const auto add = [&all](bool on, std::function<Outcome(const Units &)> pass) {
        if (on)
            all.append(std::move(pass));
    };
    add(holdsNotes && (o.tuNotes || o.variantNotes),
        [=](const Units &u) { return replaceInRelated(*search, kNodeValue, u, u"notes", o.tuNotes, o.variantNotes); });
    add(holdsProperties && (o.tuPropertyTypes || o.variantPropertyTypes), [=](const Units &u) {
        return replaceInRelated(*search, kType, u, u"props", o.tuPropertyTypes, o.variantPropertyTypes);
    });
    // Comes after the pass over types, so a restriction is compared with the types as already
    // replaced: when one run renames `x-a` to `x-b`, a restriction to `x-b` finds those properties
    // and one to `x-a` no longer does.
    add(holdsProperties && (o.tuPropertyValues.include || o.variantPropertyValues.include), [=](const Units &u) {
        return replaceInPropertyValues(*search, u, o.tuPropertyValues, o.variantPropertyValues);
    });
    // Identifiers are searched on units only and languages on variants only; the other attributes
    // can be asked for on either side. What is chosen goes into one pass, so six attributes still
    // walk the units once.
    QList<ValueChoice> values;
    for (const ValueChoice &choice : {ValueChoice{QStringLiteral("tuid"), o.tuIdentifiers, false},
                                      ValueChoice{QStringLiteral("datatype"), o.tuDataTypes, o.variantDataTypes},
                                      ValueChoice{QStringLiteral("creationtool"), o.tuCreationTools, o.variantCreationTools},
                                      ValueChoice{QStringLiteral("creationid"), o.tuCreators, o.variantCreators},
                                      ValueChoice{QStringLiteral("changeid"), o.tuChangers, o.variantChangers},
                                      ValueChoice{kLanguage, false, o.variantLanguages}}) {
        if (choice.ofTUs || choice.ofVariants)
            values.append(choice);
    }
    add(!values.isEmpty(), [=](const Units &u) { return replaceInValues(*search, values, u); });
    // `textBefore` is captured by reference and filled chunk after chunk: it must stay alive and
    // in place until the last call of this pass. Being last in the list, the pass sees the
    // languages that the attribute pass has set.
    add(o.variantText, [search, textLanguages, store, &textBefore](const Units &u) {
        return replaceInVariantText(*search, u, textLanguages, *store, textBefore);
    });
    return all;
}
} // namespace

TMXSearchReplace::Outcome &TMXSearchReplace::Outcome::operator+=(const Outcome &other)
{
    changed += other.changed;
    skippedLanguageCodes += other.skippedLanguageCodes;
    return *this;
}

// Takes records of any entity in one list; those without the attribute are passed over. An empty
// term returns zero counts before any record is touched.
Outcome TMXSearchReplace::searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                         bool caseSensitive, const Records &inObjects)
{
    if (search.isEmpty())
        return {};
    const Search prepared(search, replaceWith, caseSensitive);
    Replacer replacer(prepared, ofKey);
    replacer.replaceInEach(inObjects);
    return replacer.outcome();
}

Outcome TMXSearchReplace::searchForValue(const QString &search, const QString &ofKey, const QString &replaceWith,
                                         bool caseSensitive, const Units &inTUs, bool includeTUs, bool includeVariants)
{
    if (search.isEmpty())
        return {};
    return replaceInUnits(Search(search, replaceWith, caseSensitive), ofKey, inTUs, includeTUs, includeVariants);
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

// Goes over variants only. A code that the replacement would empty is kept and counted in
// `skippedLanguageCodes`. The document's language list is not reset here, as `searchReplace` does
// after its own run.
Outcome TMXSearchReplace::searchForLanguage(const QString &search, const QString &replaceWith, bool caseSensitive,
                                            const Units &inTUs)
{
    return searchForValue(search, kLanguage, replaceWith, caseSensitive, inTUs, false, true);
}

Outcome TMXSearchReplace::searchForNoteText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                            const Units &inTUs, bool includeTUs, bool includeVariants)
{
    if (search.isEmpty())
        return {};
    return replaceInRelated(Search(search, replaceWith, caseSensitive), kNodeValue, inTUs, u"notes", includeTUs,
                            includeVariants);
}

Outcome TMXSearchReplace::searchForPropertyType(const QString &search, const QString &replaceWith, bool caseSensitive,
                                                const Units &inTUs, bool includeTUs, bool includeVariants)
{
    if (search.isEmpty())
        return {};
    return replaceInRelated(Search(search, replaceWith, caseSensitive), kType, inTUs, u"props", includeTUs,
                            includeVariants);
}

// Each side has its own choice: a side whose `include` is false is skipped whatever its type says.
Outcome TMXSearchReplace::searchForPropertyText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                                const Units &inTUs, const PropertyChoice &tuProperties,
                                                const PropertyChoice &variantProperties)
{
    if (search.isEmpty())
        return {};
    return replaceInPropertyValues(Search(search, replaceWith, caseSensitive), inTUs, tuProperties, variantProperties);
}

Outcome TMXSearchReplace::searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                               const Units &inVariantsOfTUs,
                                               const std::optional<QStringList> &variantLanguages)
{
    if (search.isEmpty())
        return {};
    const Search prepared(search, replaceWith, caseSensitive);
    // The key `kSegValue` sends variants down the segment branch of `Replacer`, which, unlike the
    // text pass of `searchReplace`, leaves undo registration as it is.
    Replacer replacer(prepared, kSegValue);
    forEachChosenVariant(inVariantsOfTUs, variantLanguages, [&](TMXModelObject_TUV &tuv) { replacer.replaceIn(tuv); });
    return replacer.outcome();
}

Outcome TMXSearchReplace::searchForVariantText(const QString &search, const QString &replaceWith, bool caseSensitive,
                                               const QList<TMXModelObject_TUV *> &inVariants)
{
    if (search.isEmpty())
        return {};
    const Search prepared(search, replaceWith, caseSensitive);
    Replacer replacer(prepared, kSegValue);
    // Variants are taken as listed, without removing duplicates: one listed twice is searched
    // twice, so putting `ab` for `a` would turn `a` into `abb`.
    replacer.replaceInEach(inVariants);
    return replacer.outcome();
}

// Reads the settings once into a plain value, so a run keeps its choices when the settings change
// meanwhile.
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
    // Only the value 1 narrows the text pass to source and target; 0 and any other value search
    // all variants.
    o.onlySourceAndTargetText = s.integerValue(kSearchVariantTextScope) == 1;
    return o;
}

// Returns the counts of a kept run and zeros for one that was not; `kept` tells the two apart when
// nothing was changed, and may be null.
Outcome TMXSearchReplace::searchReplace(TMXDocument &document, const Units &units, const Options &options,
                                        const UndoableRun::Progress &progress, bool *kept)
{
    SegmentSnapshot textBefore;
    // Without a text to find there are no passes; the run is still opened, with a total of 0, and
    // finished, so `kept` is set as usual.
    const QList<std::function<Outcome(const Units &)>> chosen =
        options.search.isEmpty() ? QList<std::function<Outcome(const Units &)>>() : passes(document, options, textBefore);
    RecordStore &store = *document.store();
    Outcome outcome;
    // The total counts a unit once per pass: 3000 units in 4 passes make 12000 steps.
    UndoableRun run(store, QCoreApplication::translate("TMXSearchReplace", "Search/replace"),
                    qint64(units.size()) * chosen.size(), progress);
    for (const auto &pass : chosen) {
        // A stop takes effect between chunks: the chunk at hand is completed and the passes still
        // to come do no work. 2500 units go as 1024, 1024 and 452, `mid` cutting the last one
        // short.
        for (qsizetype at = 0; at < units.size() && !run.isStopped(); at += ChunkSize) {
            const Units chunk = units.mid(at, ChunkSize);
            outcome += pass(chunk);
            run.advance(chunk.size());
        }
    }
    // The text pass ran with undo registration off, so its snapshot is handed over here, also
    // after a stop, and before `finish` decides whether the run is kept.
    SegmentSnapshot::registerUndo(store, std::move(textBefore));
    const bool wasKept = run.finish();
    if (kept)
        *kept = wasKept;
    if (!wasKept)
        return {};
    // `changed` adds up all passes, so the list may be reset though only other values changed;
    // that costs time and nothing else. Pending changes are processed first, so that the reset
    // works from a store with nothing left waiting.
    if (options.variantLanguages && outcome.changed > 0) {
        store.processPendingChanges();
        document.resetUniqueLanguages();
    }
    return outcome;
}

// Leaves the text to find, the replacement and the case option as they are. With the switches
// below off, a run started right afterwards has no pass to make until something is chosen again.
void TMXSearchReplace::resetDialogSettings()
{
    using namespace ModificationSettings;
    Settings &s = Settings::shared();
    s.setValue(kDocumentScope, 0);
    s.setValue(kTranslationUnitScope, 1);
    // Includes five keys that `Options::fromSettings` does not read, such as
    // `kInTUOriginalFormat`; a new switch of the dialog has to be added here as well as there.
    for (QLatin1String key :
         {kInTUNotes, kVariantNoteText, kInTUPropertyType, kVariantPropertyType, kInTUPropertyText,
          kInTUPropertyTextRestrictToType, kVariantPropertyText, kVariantPropertyTextRestrictToType, kInTUIdentifier,
          kInTUDataType, kVariantDataType, kInTUCreationTool, kVariantCreationTool, kInTUCreator, kVariantCreator,
          kInTUChanger, kVariantChanger, kVariantLanguage, kVariantText, kInTUSegmentType, kInTUOriginalFormat,
          kInTUSourceLanguage, kVariantSegmentType, kVariantOriginalFormat})
        s.setValue(key, false);
    // These hold text, so they go back to their factory value instead of false.
    s.resetToFactoryValue(kInTUPropertyTextType);
    s.resetToFactoryValue(kVariantPropertyTextType);
    s.setValue(kVariantLanguageScope, 0);
    // The dialog's variant-text scope control writes the key the run reads: reset it with the others.
    s.setValue(kSearchVariantTextScope, 0);
}
