#include "UnitOperations.h"

#include "RecordOrdering.h"
#include "RecordStore.h"
#include "TMXAttributeText_p.h"
#include "StoreLogging.h"
#include "StoreSettings.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "UnitTracking_p.h"

#include <foundation/NotificationQueue.h>
#include <foundation/Predicate.h>
#include <foundation/Settings.h>
#include <foundation/SortDescriptor.h>
#include <foundation/TextCompare.h>
#include <text/CharacterSet.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <text/TextMunger.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

namespace {
using RecordList = TMXModelObject::RecordList;
using Variants = QList<TMXModelObject_TUV *>;

// A language of the document as a code: it may be held as a display name.
QString codeOf(const QString &language)
{
    if (language.isEmpty())
        return {};
    return TMXLanguageCodeTransformer::displayNameToLanguageCode(language, false);
}

// Empty both when the unit has no header and when the header names no source language; callers
// treat the two cases alike.
QString sourceCode(const TMXModelObject_TU &tu)
{
    const TMXModelObject_Header *h = tu.header();
    return h ? codeOf(h->sourceLanguage()) : QString();
}

QString targetCode(const TMXModelObject_TU &tu)
{
    const TMXModelObject_Header *h = tu.header();
    return h ? codeOf(h->targetLanguage()) : QString();
}

// True for an empty text, so a caller for whom empty is a separate case has to test it first.
bool consistsOf(QStringView text, const CharacterSet &set)
{
    // The step is the width of the character at `i`, not a fixed 1: one that takes two UTF-16
    // units is looked up whole, and its second half is not tested by itself.
    for (qsizetype i = 0; i < text.size(); i += CharacterSet::widthAt(text, i)) {
        if (!set.containsAt(text, i))
            return false;
    }
    return true;
}

// By default, postings are coalesced per name and sender. A caller that works through many units
// can pass `OnName`, so that the sender no longer keeps postings apart.
void enqueue(const QString &name, const void *object,
             NotificationQueue::Coalescing coalescing = NotificationQueue::Coalescing::OnNameAndSender)
{
    NotificationQueue::defaultQueue().enqueue({name, object, {}}, coalescing);
}

RecordList asRecords(const Variants &variants)
{
    return RecordList(variants.begin(), variants.end());
}

// The segment without blanks at its ends (TextMunger::trim), with its tags. Trimming takes
// blanks off the ends only, so the rest stands first where it stood.
TMXSegmentText trimmedSegment(const TMXSegmentText &segment)
{
    // For "  Hi " the trimmed text is "Hi", found at 2, so the slice is (2, 2). A segment of
    // blanks trims to an empty text, which is found at 0 and gives an empty slice.
    const QString trimmed = TextMunger::trim(segment.text());
    return segment.sliced(segment.text().indexOf(trimmed), trimmed.size());
}

// Each sentence of the segment with the tags inside it; the sentences are its parts, in order.
QList<TMXSegmentText> sentenceSegments(const TMXSegmentText &segment, const QStringList &sentences)
{
    QList<TMXSegmentText> parts;
    // Each search starts behind the sentence found before, so that equal sentences get their own
    // places and tags. In "Yes. Yes." the first "Yes." is found at 0, `from` becomes 4, and the
    // second is found at 5.
    qsizetype from = 0;
    for (const QString &sentence : sentences) {
        const qsizetype at = segment.text().indexOf(sentence, from);
        // Without known tags there are no positions to slice by, so the sentence is carried over
        // as text that is still marked as having unknown tags.
        if (!segment.tagsKnown())
            parts.append(TMXSegmentText::withUnknownTags(sentence));
        else
            parts.append(at < 0 ? segment.edited(sentence) : segment.sliced(at, sentence.size()));
        // A sentence that isn't found leaves the search position alone, so the ones after it can
        // still be located.
        from = at < 0 ? from : at + sentence.size();
    }
    return parts;
}

void createTuvForDocumentLanguage(TMXModelObject_TU &unit, QString code, const QString &fallbackKey)
{
    if (code.isEmpty())
        code = Settings::shared().stringValue(fallbackKey);
    if (code.isEmpty())
        code = QStringLiteral("??");
    if (!unit.tuvForLanguage(code))
        UnitOperations::createTuvForLanguage(unit, code);
}

// Source before target, leaving out a language the document doesn't have. The same code can appear
// twice, which does no harm to callers that just test for membership.
QStringList documentLanguageCodes(const TMXModelObject_TU &unit)
{
    QStringList codes;
    for (const QString &code : {sourceCode(unit), targetCode(unit)}) {
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

// The variant whose code is `code` ignoring case; no loose match.
TMXModelObject_TUV *tuvOfCode(const TMXModelObject_TU &unit, const QString &code)
{
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        if (tuv->xml__lang().compare(code, Qt::CaseInsensitive) == 0)
            return tuv;
    }
    return nullptr;
}

// Variants of neither document language; a variant without a code is of neither.
Variants variantsOfNeitherLanguage(const TMXModelObject_TU &unit)
{
    const QStringList codes = documentLanguageCodes(unit);
    Variants chosen;
    // With no codes to compare, each variant would pass the test below, so nothing is chosen
    // instead.
    if (codes.isEmpty())
        return chosen;
    // The unit's own source and target variants are excluded by pointer as well as by code,
    // because the unit may have picked one whose code isn't equal to the header's.
    const TMXModelObject_TUV *source = unit.sourceLanguageTuv();
    const TMXModelObject_TUV *target = unit.targetLanguageTuv();
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        const bool ofDocumentLanguage = std::any_of(codes.begin(), codes.end(), [tuv](const QString &code) {
            return tuv->xml__lang().compare(code, Qt::CaseInsensitive) == 0;
        });
        if (!ofDocumentLanguage && tuv != source && tuv != target)
            chosen.append(tuv);
    }
    return chosen;
}

// Deleted one by one through the store, so that undo brings each back into its container.
void deleteContained(TMXModelObject &record, QStringView key)
{
    // Does nothing, and reports nothing, for a record without a store or one that is a fault.
    RecordStore *s = record.store();
    if (!s || record.isFault())
        return;
    for (TMXModelObject *contained : record.records(key))
        s->deleteRecord(contained);
}

// The unit's sentences, per upper-cased language code in code order, with the variant they come from.
struct SentenceSplit
{
    TMXModelObject_TU *unit = nullptr;
    std::map<QString, std::pair<TMXModelObject_TUV *, QStringList>> variants;
    // The largest sentence count among the variants, less one, since the first sentences stay in
    // the unit. 0 means there is nothing to split.
    qsizetype newUnits = 0;
};

SentenceSplit sentenceSplit(TMXModelObject_TU &unit)
{
    SentenceSplit split{&unit, {}, 0};
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        QStringList sentences = tuv->segView().isNull() ? QStringList() : TextMunger::sentences(tuv->segView());
        // Three sentences in one variant and two in another give max(0, 2) = 2 and then max(2, 1)
        // = 2. A variant without sentences yields -1, which the maximum drops.
        split.newUnits = std::max(split.newUnits, sentences.size() - 1);
        split.variants.emplace(tuv->xml__lang().toUpper(), std::pair{tuv, std::move(sentences)});
    }
    return split;
}

// Makes the units after the split one (whose places are free) and keeps the first sentences there.
QList<TMXModelObject_TU *> splitInto(const SentenceSplit &split, RecordStore *store)
{
    TMXModelObject_TU &unit = *split.unit;
    // The forms are taken before the unit's own variants are cut down to their first sentences at
    // the end of this function.
    QVariantMap unitForm = unit.dictionaryRepresentation();
    // The new units get variants of their own below, made from these forms of this unit's.
    const QVariantList tuvForms = unitForm.take(QStringLiteral("tuvs")).toList();
    // Keyed like `split.variants`, by upper-cased code with the first variant of a code winning,
    // so that a lookup by the split's code gives the form of the same variant. Forms and variants
    // are paired by position, which relies on both being in the same order.
    std::map<QString, QVariantMap> variantForms;
    for (qsizetype i = 0; i < unit.tuvs().size() && i < tuvForms.size(); ++i)
        variantForms.emplace(unit.tuvs().at(i)->xml__lang().toUpper(), tuvForms.at(i).toMap());
    std::map<QString, QList<TMXSegmentText>> parts; // each variant's sentences with their tags
    for (const auto &[code, variant] : split.variants)
        parts.emplace(code, sentenceSegments(variant.first->segText(), variant.second));
    QList<TMXModelObject_TU *> created;
    // `i` is both the number of the sentence and the distance from the split unit: with the unit
    // at index 4 and two new units, sentence 1 goes to index 5 and sentence 2 to index 6.
    for (qsizetype i = 1; i <= split.newUnits; ++i) {
        // New records: filled on the primitive path, taken back whole by undoing their insertion.
        TMXModelObject_TU *made = store->insertNewTU();
        made->setPrimitiveParent(unit.parent());
        made->setPrimitiveValue(u"index", unit.index() + i);
        made->fillNewFromDictionaryRepresentation(unitForm);
        // Each variant goes before the ones made before it, in code order: the last made is first.
        qint64 position = qint64(split.variants.size());
        for (const auto &[code, variant] : split.variants) {
            const QList<TMXSegmentText> &sentences = parts.at(code);
            TMXModelObject_TUV *copy = store->insertNewTUV();
            copy->fillNewFromDictionaryRepresentation(variantForms.at(code));
            // Counts down from the number of languages: with "DE" and "EN", "DE" gets 1 and "EN"
            // gets 0.
            copy->setPrimitiveValue(u"index", --position);
            // A language with fewer sentences than the longest one still gets a variant in the new
            // unit, with an empty text, so the new units have the same languages.
            copy->setPrimitiveSegText(i < sentences.size() ? sentences.at(i) : TMXSegmentText(QString(), {}));
            copy->setPrimitiveParent(made);
        }
        created.append(made);
    }
    // The split unit existed before, so its text is changed through the ordinary setter, unlike
    // the primitive calls used for the new records. A variant without sentences keeps its text as
    // it is.
    for (const auto &[code, variant] : split.variants) {
        const QList<TMXSegmentText> &sentences = parts.at(code);
        if (!sentences.isEmpty())
            variant.first->setSegText(sentences.first());
    }
    return created;
}
} // namespace

namespace UnitOperations {
// The source variant is made first, so in a unit without variants it gets index 0 and the target
// variant index 1.
void createTuvsForTargetAndSourceLanguages(TMXModelObject_TU &unit)
{
    createTuvForSourceLanguage(unit);
    createTuvForTargetLanguage(unit);
}

void createTuvForSourceLanguage(TMXModelObject_TU &unit)
{
    createTuvForDocumentLanguage(unit, sourceCode(unit), StoreSettings::kDefaultSourceLanguage);
}

void createTuvForTargetLanguage(TMXModelObject_TU &unit)
{
    createTuvForDocumentLanguage(unit, targetCode(unit), StoreSettings::kDefaultTargetLanguage);
}

TMXModelObject_TUV *createTuvForLanguage(TMXModelObject_TU &unit, const QString &code)
{
    RecordStore *s = unit.store();
    if (!s || unit.isFault())
        return nullptr;
    // Read before the new variant is attached to the unit, so that it doesn't count itself: a unit
    // with two variants gives the third index 2.
    const qint64 position = unit.tuvs().size();
    TMXModelObject_TUV *tuv = s->insertNewTUV();
    tuv->setValue(u"xml__lang", code);
    tuv->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(&unit));
    tuv->setIndex(position); // after the variants the unit has
    enqueue(UnitTracking::tuTextChangedNotificationName(), nullptr);
    return tuv;
}

// Accepts any list: null entries, variants of other units and repeated ones are dropped. If none
// is left, nothing is deleted or announced.
void removeVariants(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &variants)
{
    Variants mine;
    for (TMXModelObject_TUV *tuv : variants) {
        if (tuv && tuv->tu() == &unit && !mine.contains(tuv))
            mine.append(tuv);
    }
    if (mine.isEmpty())
        return;
    // The caller's order may be arbitrary, while the deletion below is given the variants by
    // ascending index.
    std::stable_sort(mine.begin(), mine.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    RecordOrdering::deleteIndexedEntitiesInArray(asRecords(mine));
    // The deletion may have taken the variant that served as source or target, so both derived
    // values are announced again, without checking which variants went.
    for (const QString &key : {QStringLiteral("sourceLanguageTuv"), QStringLiteral("targetLanguageTuv")})
        UnitTracking::announce(unit, key);
    enqueue(UnitTracking::tuvsChangedNotificationName(), nullptr);
}

// `inverse` turns the choice around. With codes {"en"} and variants "en", "de" and one without a
// code, false takes "en", while true takes "de" and the one without a code. An empty list
// therefore takes nothing when `inverse` is false and all variants when it is true.
void removeVariantsOfLanguages(TMXModelObject_TU &unit, const QStringList &codes, bool inverse)
{
    constexpr TextCompare::Options options = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
    // Collected first and removed together afterwards, so that the loop doesn't walk the unit's
    // list while variants disappear from it.
    Variants doomed;
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        const QString &code = tuv->xml__lang();
        const bool listed = !code.isEmpty() && std::any_of(codes.begin(), codes.end(), [&](const QString &c) {
            return TextCompare::equals(code, c, options);
        });
        if (listed != inverse)
            doomed.append(tuv);
    }
    removeVariants(unit, doomed);
}

void removeVariantsOfSourceAndTargetLanguage(TMXModelObject_TU &unit)
{
    removeVariantsOfLanguages(unit, documentLanguageCodes(unit), false);
}

void removeVariantsNotOfSourceAndTargetLanguage(TMXModelObject_TU &unit)
{
    removeVariantsOfLanguages(unit, documentLanguageCodes(unit), true);
}

void removeVariantsWhoseSegmentValueMatchesCharacterSet(TMXModelObject_TU &unit, const CharacterSet &characterSet)
{
    Variants doomed;
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        const QStringView text = TMXAttributeText::trimmedOfBlanks(tuv->segView());
        // The empty case is tested separately, so blank variants go whatever the set contains. For
        // digits, " 42 " matches once its ends are trimmed, but "4 2" does not unless the set also
        // has the blank.
        if (text.isEmpty() || consistsOf(text, characterSet))
            doomed.append(tuv);
    }
    removeVariants(unit, doomed);
}

void removeTags(TMXModelObject_TU &unit)
{
    // Walks a copy of the list, so the edits below can't disturb the iteration.
    for (TMXModelObject_TUV *tuv : Variants(unit.tuvs().begin(), unit.tuvs().end())) {
        const QString text = tuv->segValueWithoutTags();
        // A text without tags is not written back, so it causes no change notice and no undo step.
        if (text != tuv->segView())
            tuv->setValue(u"segValue", text);
    }
}

void removeLeadingAndTrailingWhitespace(TMXModelObject_TU &unit)
{
    for (TMXModelObject_TUV *tuv : Variants(unit.tuvs().begin(), unit.tuvs().end())) {
        const QStringView text = tuv->segView();
        const QStringView trimmed = TMXAttributeText::trimmedOfBlanks(text);
        // A variant without a text stays without one rather than getting an empty text. The
        // trimmed view points into the current text, so it is copied out before that text is
        // replaced.
        if (!text.isNull() && trimmed.size() != text.size())
            tuv->setValue(u"segValue", trimmed.toString());
    }
}

void consolidateExtendedLanguageCodes(TMXModelObject_TU &unit)
{
    // While unfollowed, the variants' code changes queue no reaction in the tracking; the single
    // notification at the end stands in for them.
    UnitTracking::unobserveTuvs(unit);
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        const QString &code = tuv->xml__lang();
        // A hyphen wins over an underscore wherever the two stand, and the underscore counts just
        // when there is no hyphen: "pt_BR" becomes "pt". Variants that end up with the same code,
        // such as "en-US" and "en-GB", stay separate.
        qsizetype cut = code.indexOf(u'-');
        if (cut < 0)
            cut = code.indexOf(u'_');
        if (cut >= 0)
            tuv->setValue(u"xml__lang", code.left(cut));
    }
    // Follows all variants of the unit from here on, including any that were not followed before
    // the call.
    UnitTracking::observeTuvs(unit);
    enqueue(UnitTracking::tuLanguagesChangedNotificationName(), &unit, NotificationQueue::Coalescing::OnName);
}

void bumpUpdateAttributes(TMXModelObject_TU &unit)
{
    const Settings &settings = Settings::shared();
    const auto on = [&settings](QLatin1String key) { return settings.boolValue(key); };
    // Taken once, so that the unit's creation date and the header's change date are the same
    // instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (on(StoreSettings::kCreateTUSetCreator))
        unit.setValue(u"creationid", TMXModelObject::creationId());
    if (on(StoreSettings::kCreateTUSetCreationDate))
        unit.setValue(u"creationdate", now);
    if (on(StoreSettings::kCreateTUSetCreationTool))
        unit.setValue(u"creationtool", TMXModelObject::creationTool());
    if (on(StoreSettings::kCreateTUSetCreationToolVersion))
        unit.setValue(u"creationtoolversion", TMXModelObject::creationToolVersion());
    if (on(StoreSettings::kCreateTUCreateSourceAndTargetTUVs))
        createTuvsForTargetAndSourceLanguages(unit);
    // A unit may have no header; its own attributes are set all the same and the document's are
    // skipped.
    TMXModelObject_Header *h = unit.header();
    if (h && on(StoreSettings::kCreateTUUpdateDocChanger))
        h->setValue(u"changeid", TMXModelObject::creationId());
    if (h && on(StoreSettings::kCreateTUUpdateDocChangeDate))
        h->setValue(u"changedate", now);
}

void mergeTUs(const QList<TMXModelObject_TU *> &tus, const QList<TMXModelObject_TU *> &fromAllTUs,
              RecordStore *inStore, bool joinWithCR)
{
    Q_UNUSED(inStore) // the units' own store
    if (tus.isEmpty())
        return;
    TMXModelObject_TU *first = tus.first();
    // Codes differing only in case are one language, as in `tuvForLanguage`: "en" and "EN"
    // texts join, in the spelling first met. Codes that differ otherwise stay apart even with
    // loose codes on: "en-US" texts must not overwrite those of "en-GB".
    QStringList codes;
    QHash<QString, TMXSegmentText> texts; // by lower-cased code: each unit's text, trimmed, with its tags
    const QString separator = joinWithCR ? QStringLiteral("\r") : QStringLiteral(" ");
    for (const TMXModelObject_TU *tu : tus) {
        for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
            const QString &code = tuv->xml__lang();
            // Variants without a code or text are left out before the separator is added, so they
            // leave no stray separator in the joined text.
            if (code.isEmpty() || tuv->segView().isEmpty())
                continue;
            // With "Hi " under "en" in one unit and " there" under "EN" in the next, both use the
            // key "en" and give "Hi there"; `codes` holds just "en", the spelling that names the
            // variant if one has to be made.
            const QString key = code.toLower();
            if (!texts.contains(key))
                codes.append(code);
            else
                texts[key].appendText(separator);
            texts[key].append(trimmedSegment(tuv->segText()));
        }
    }
    // Languages for which no text was gathered are not in `codes`, so the first unit's variants of
    // those stay untouched.
    for (const QString &code : std::as_const(codes)) {
        TMXModelObject_TUV *tuv = tuvOfCode(*first, code);
        // Creation gives null if the unit is a fault or has no store, and that language is then
        // passed over.
        if (!tuv)
            tuv = createTuvForLanguage(*first, code);
        if (tuv)
            tuv->setSegText(texts.value(code.toLower()));
    }
    // The other units go last, when their texts have already been written to the first.
    RecordList others;
    for (TMXModelObject_TU *tu : tus) {
        if (tu != first && !others.contains(tu))
            others.append(tu);
    }
    RecordOrdering::deleteIndexedEntitiesInArray(others, RecordList(fromAllTUs.begin(), fromAllTUs.end()));
}

// Units made one by one would each renumber every unit after them, which over a whole
// document is quadratic. The units after the first one split are numbered once instead,
// leaving room right after each unit for the units made from it; the order is the same.
QList<TMXModelObject_TU *> splitTUsIntoSentences(const QList<TMXModelObject_TU *> &tus,
                                                 RecordStore *inStore)
{
    RecordStore *store = inStore;
    QHash<const TMXModelObject_TU *, SentenceSplit> splits;
    qint64 firstIndex = std::numeric_limits<qint64>::max();
    // The first pass only counts. Nothing is changed until it is known which units split and into
    // how many.
    for (TMXModelObject_TU *tu : tus) {
        if (tu->isFault() || tu->isDeleted() || tu->store() != store || splits.contains(tu))
            continue;
        SentenceSplit split = sentenceSplit(*tu);
        if (split.newUnits == 0)
            continue;
        firstIndex = std::min(firstIndex, tu->index());
        splits.insert(tu, std::move(split));
    }
    QList<TMXModelObject_TU *> created;
    if (splits.isEmpty())
        return created;
    // Units before the first split one keep their index, so they aren't fetched. Index order
    // matters, as the new numbers are handed out in sequence.
    RecordList later = store->fetch(store->model().tu(),
                                    Predicate::compare(QStringLiteral("index"), Predicate::ValueOperator::GreaterOrEqual, firstIndex),
                                    {SortDescriptor(QStringLiteral("index"))});
    QList<qint64> indexes;
    indexes.reserve(later.size());
    // Take units at 5, 6, 7 and 8, where the first makes two new units and the third makes one.
    // They are numbered 5, 8, 9 and 11, which leaves 6, 7 and 10 free.
    qint64 next = firstIndex;
    for (TMXModelObject *r : later) {
        indexes.append(next);
        const auto it = splits.constFind(static_cast<TMXModelObject_TU *>(r));
        next += 1 + (it == splits.cend() ? 0 : it->newUnits);
    }
    // Has to come before `splitInto`, which places new units by the split unit's index as it
    // stands then.
    store->renumber(later, indexes);
    // The result follows the order of `tus`, with the units made from one unit next to each other
    // in sentence order.
    for (TMXModelObject_TU *tu : tus) {
        const auto it = splits.constFind(tu);
        if (it != splits.cend())
            created += splitInto(*it, store);
    }
    return created;
}

QString generateUniqueID(const TMXModelObject_TU &unit)
{
    RecordStore *s = unit.store();
    if (!s)
        return {};
    // The ids are read from all units once, so the loop below asks a set and not the store.
    QSet<QString> used;
    for (const TMXModelObject *other : s->fetch(s->model().tu()))
        used.insert(other->value(u"tuid").toString());
    // Starts above the number of units, which is often free at once. Three units with the ids "1",
    // "2" and "4" give 4, which is used, and then "5". The id is returned but not assigned, so a
    // second call before it is assigned gives the same one.
    qint64 n = s->count(s->model().tu());
    do {
        ++n;
    } while (used.contains(QString::number(n)));
    return QString::number(n);
}

void initFromParsedTWB(TMXModelObject_TU &unit, const QVariantMap &row)
{
    RecordStore *s = unit.store();
    if (!s)
        return;
    unit.setValue(u"creationid", row.value(QStringLiteral("creationid")));
    unit.setValue(u"creationdate", row.value(QStringLiteral("creationdate")));
    // The variants are filled one by one and attached together at the end, in the order of the
    // row. Keys the row lacks are passed on as invalid values.
    RecordList variants;
    for (const QVariant &entry : row.value(QStringLiteral("tuvs")).toList()) {
        const QVariantMap map = entry.toMap();
        TMXModelObject_TUV *tuv = s->insertNewTUV();
        tuv->setValue(u"segValue", map.value(QStringLiteral("segValue")));
        tuv->setValue(u"xml__lang", map.value(QStringLiteral("xml__lang")));
        variants.append(tuv);
    }
    unit.setValue(u"tuvs", QVariant::fromValue(variants));
}

QList<TMXModelObject_TUV *> chosenVariants(const TMXModelObject_TU &unit, VariantChoice choice)
{
    Variants chosen;
    switch (choice) {
    case VariantChoice::All: chosen = Variants(unit.tuvs().begin(), unit.tuvs().end()); break;
    case VariantChoice::SourceAndTarget:
        // Either can be null, and both can be the same variant, which must be listed once because
        // callers compare the size of the result with the unit's variant count.
        for (TMXModelObject_TUV *tuv : {unit.sourceLanguageTuv(), unit.targetLanguageTuv()}) {
            if (tuv && !chosen.contains(tuv))
                chosen.append(tuv);
        }
        break;
    case VariantChoice::NotSourceAndTarget: chosen = variantsOfNeitherLanguage(unit); break;
    }
    return chosen;
}

void removeChosenVariants(const QList<TMXModelObject_TU *> &units, VariantChoice choice, bool deleteEmptiedUnits)
{
    RecordList emptied;
    for (TMXModelObject_TU *tu : units) {
        if (tu->isFault() || tu->isDeleted())
            continue;
        const Variants chosen = chosenVariants(*tu, choice);
        // Equal sizes mean that no variant would remain, since a variant isn't chosen twice. A
        // unit that had no variants to begin with also meets this (0 == 0) and is deleted.
        if (deleteEmptiedUnits && chosen.size() == tu->tuvs().size())
            emptied.append(tu);
        else
            removeVariants(*tu, chosen);
    }
    // Emptied units are deleted in one call after the loop, so that the numbering of the remaining
    // ones is dealt with once.
    RecordOrdering::deleteIndexedEntitiesInArray(emptied);
}

void deleteNotes(TMXModelObject &record)
{
    deleteContained(record, u"notes");
}

void deleteProperties(TMXModelObject &record)
{
    deleteContained(record, u"props");
}

void addNotes(TMXModelObject_TU &unit, const QList<QVariantMap> &notes, bool replace)
{
    RecordStore *s = unit.store();
    if (!s || unit.isFault())
        return;
    if (replace)
        deleteNotes(unit);
    // Counted after a replacement has removed the old notes. A unit that keeps two notes numbers
    // the new ones from 2.
    qint64 next = qint64(unit.records(u"notes").size());
    for (const QVariantMap &form : notes) {
        TMXModelObject *note = s->insertNewRecord(s->model().note());
        for (const QString &key : {QStringLiteral("xml__lang"), QStringLiteral("o_encoding"), QStringLiteral("nodeValue")}) {
            // Missing and empty entries are left unset, but the note is made even if all three
            // are.
            const QString value = form.value(key).toString();
            if (!value.isEmpty())
                note->setValue(key, value);
        }
        note->setIndex(next++);
        unit.addRecord(u"notes", note);
    }
}
} // namespace UnitOperations
