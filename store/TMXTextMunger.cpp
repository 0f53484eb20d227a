/*
 * Runs text operations and replacements over record attributes, treating a variant's segment apart
 * from plain attributes. A segment with inline elements is cut into pieces, and only the runs
 * outside tags and native code are changed. Munging joins those runs, transforms them as one text
 * and uses positionsAfter() to share the result out again, while replacing handles each run by
 * itself. Functions that compute a new segment return nothing when the text stays the same, and
 * write() stores only what they do return.
 */
#include "TMXTextMunger.h"

#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "RecordStore.h"
#include "TMXRecordTextAccess.h"
#include "StoreLogging.h"

#include <text/TMXLanguageCodeTransformer.h>
#include <text/TextMunger.h>

#include <algorithm>
#include <array>

namespace {
using Piece = TMXSegmentText::Piece;

const QString kSegValue = QStringLiteral("segValue");

// Every variant when there is no language name; else the one in `code`, which may be none
// (a name whose code reads as empty matches no variant, it does not mean "all").
QList<TMXModelObject *> variantsOf(const QList<TMXModelObject_TU *> &units, bool everyVariant, const QString &code)
{
    // A unit without a variant in the wanted language adds nothing, so the result can be shorter
    // than `units`.
    QList<TMXModelObject *> variants;
    for (const TMXModelObject_TU *unit : units) {
        if (everyVariant) {
            variants.append(QList<TMXModelObject *>(unit->tuvs().begin(), unit->tuvs().end()));
        } else if (TMXModelObject_TUV *tuv = unit->tuvForLanguage(code)) {
            variants.append(tuv);
        }
    }
    return variants;
}

// The elements whose content is native code (the markup of the original format), not text.
bool opensNativeCode(QStringView tag, bool isEnd)
{
    static constexpr std::array<std::u16string_view, 5> nativeNames{u"bpt", u"ept", u"it", u"ph", u"ut"};
    const QStringView afterBracket = tag.sliced(isEnd ? 2 : 1);
    const qsizetype nameLength =
        std::find_if(afterBracket.begin(), afterBracket.end(), [](QChar c) { return c == u' ' || c == u'/' || c == u'>'; })
        - afterBracket.begin();
    const QStringView name = afterBracket.first(nameLength);
    return !tag.endsWith(u"/>")
        && std::any_of(nativeNames.begin(), nativeNames.end(), [name](std::u16string_view n) { return name == QStringView(n); });
}

// For each piece, whether it is text a reader reads: a run of text outside tags and native code.
QList<bool> readablePieces(const QList<Piece> &pieces)
{
    QList<bool> readable;
    readable.reserve(pieces.size());
    int nativeDepth = 0;
    for (const Piece &piece : pieces) {
        // Text in another element nested inside native code is unreadable too, as the depth is
        // still above 0 there. The pieces «Click », «<bpt>», «{b», «</bpt>», «here» give true,
        // false, false, false, true.
        readable.append(!piece.isTag && nativeDepth == 0);
        if (!piece.isTag)
            continue;
        const bool isEnd = piece.text.startsWith(u"</");
        // Held at 0 so that a stray end tag cannot make the depth negative, which would mark all
        // later text as unreadable.
        if (opensNativeCode(piece.text, isEnd))
            nativeDepth = isEnd ? std::max(0, nativeDepth - 1) : nativeDepth + 1;
    }
    return readable;
}

bool isLineBreak(QStringView character)
{
    // LF, VT, FF and CR, then NEL and the Unicode line and paragraph separators. The first code
    // unit is enough, since none of these needs a surrogate pair; `character` must not be empty.
    const char16_t c = character.front().unicode();
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// How many characters of `after`, from `at`, are what became of `character`: itself, the
// U+000A a line break was made, or its form in another case (one to three characters, «ß» as
// «SS»); 0 when it went.
qsizetype matchedLength(QStringView character, QStringView after, qsizetype at)
{
    const QStringView rest = after.sliced(at);
    if (rest.startsWith(character))
        return character.size();
    if (rest.isEmpty())
        return 0;
    // With «\r\n» turned into «\n», the CR takes the single line feed and the LF that follows it
    // matches nothing, so the pair still maps to one character.
    if (isLineBreak(character) && rest.front() == u'\n')
        return 1;
    const QString single = character.toString();
    for (const QString &form : {single.toUpper(), single.toLower()}) {
        if (rest.startsWith(form))
            return form.size();
    }
    // Finds a form of the same length that is neither the upper nor the lower one, such as the
    // titlecase «ǅ» for «ǆ».
    if (rest.size() >= single.size() && rest.first(single.size()).toString().toCaseFolded() == single.toCaseFolded())
        return single.size();
    return 0;
}

// For each position of `before`, and its end, the same place in `after`. The clean-up
// operations delete characters, change their case or make line breaks U+000A, so matching
// each character of `before` in order to what became of it, or to nothing, finds the places.
QList<qsizetype> positionsAfter(QStringView before, QStringView after)
{
    QList<qsizetype> positions(before.size() + 1);
    qsizetype matched = 0;
    // Going from « ab» to «AB», the space matches nothing, «a» takes «A» and «b» takes «B», which
    // gives the positions 0, 0, 1, 2. A surrogate pair is handled as one character, and both its
    // halves get the same place.
    for (qsizetype at = 0; at < before.size();) {
        const qsizetype width =
            before[at].isHighSurrogate() && at + 1 < before.size() && before[at + 1].isLowSurrogate() ? 2 : 1;
        std::fill_n(positions.begin() + at, width, matched);
        matched += matchedLength(before.sliced(at, width), after, matched);
        at += width;
    }
    // The end is set to the full length and not to what was matched, so text left over at the end
    // falls to the last run instead of being lost.
    positions.back() = after.size();
    return positions;
}

bool hasTags(const TMXModelObject_TUV &tuv)
{
    // A segment whose tags are not known counts as having some, so that it goes through segText()
    // and its markup is not handled as plain text.
    return !tuv.segTagsKnown() || !tuv.recordedSegTags().empty();
}

// A variant's new segment when its text changes: a segment without tags goes through
// `changeText` alone, one with tags through `changeSegment`.
template<typename ChangeText, typename ChangeSegment>
std::optional<TMXSegmentText> changedVariant(const TMXModelObject_TUV &tuv, ChangeText changeText,
                                             ChangeSegment changeSegment)
{
    if (tuv.segView().isNull())
        return std::nullopt; // an absent text stays absent
    if (!hasTags(tuv)) {
        const QString text = tuv.segValue();
        QString changed = changeText(text);
        if (changed == text)
            return std::nullopt;
        return TMXSegmentText(std::move(changed), {});
    }
    const TMXSegmentText segment = tuv.segText();
    TMXSegmentText changed = changeSegment(segment);
    // Only the text is compared: a result with the same text counts as no change, and nothing is
    // written.
    if (changed.text() == segment.text())
        return std::nullopt;
    return changed;
}

bool write(TMXModelObject_TUV &tuv, const std::optional<TMXSegmentText> &segment)
{
    // Without a segment the setter is not called at all, so an unchanged variant causes no write.
    if (segment)
        tuv.setSegText(*segment);
    return segment.has_value();
}
} // namespace

TMXTextMunger::Transform TMXTextMunger::transformNamed(const QStringList &selectors)
{
    QList<TextOperation> operations;
    for (const QString &selector : selectors) {
        const TextOperation operation = TextMunger::operationNamed(selector);
        // One unknown name rejects the whole chain, so no record gets just a part of the
        // operations. The empty function returned is what loopObjects() tests for.
        if (!operation) {
            qCWarning(lcStore) << "no text operation named" << selector;
            return {};
        }
        operations.append(operation);
    }
    // The list is captured by value because the function outlives this call. An empty list gives a
    // function that returns its text unchanged.
    return [operations](const QString &text) {
        QString result = text;
        for (TextOperation operation : operations)
            result = operation(result);
        return result;
    };
}

std::optional<TMXSegmentText> TMXTextMunger::mungedSegment(const TMXModelObject_TUV &tuv, const Transform &operation)
{
    return changedVariant(tuv, operation, [&operation](const TMXSegmentText &segment) { return mungedSegment(segment, operation); });
}

TMXSegmentText TMXTextMunger::mungedSegment(const TMXSegmentText &segment, const Transform &operation)
{
    const QList<Piece> pieces = segment.pieces();
    // Without tags the operation's result can be used directly, with no positions to map. A
    // segment that is one lone tag takes the long way, or the operation would be given the tag as
    // text.
    if (pieces.size() <= 1 && (pieces.isEmpty() || !pieces.front().isTag))
        return TMXSegmentText(operation(segment.text()), {});
    const QList<bool> readable = readablePieces(pieces);
    // The readable runs are joined so that the operation sees the true start and end of the text;
    // trimming each run alone would also eat the spaces beside inline tags.
    QString plain;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (readable.at(i))
            plain += pieces.at(i).text;
    }
    const QString changed = operation(plain);
    if (changed == plain)
        return segment;
    const QList<qsizetype> positions = positionsAfter(plain, changed);
    TMXSegmentText result;
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.isTag) {
            result.appendTag(piece.text);
        } else if (!readable.at(i)) {
            result.appendText(piece.text);
        } else {
            // `at` counts characters of `plain`, and `positions` turns them into places in
            // `changed`. Upper-casing «ab», a tag, «ßc» makes «abßc» into «ABSSC» with positions
            // 0, 1, 2, 4, 5: the first run gets 0 to 2, «AB», and the second 2 to 5, «SSC». Each
            // run starts where the one before ended, so no character is doubled or dropped between
            // them.
            const qsizetype from = positions.at(at);
            at += piece.text.size();
            result.appendText(QStringView(changed).sliced(from, positions.at(at) - from));
        }
    }
    return result;
}

TMXSegmentText TMXTextMunger::replacedInSegment(const TMXSegmentText &segment, const QString &search,
                                                const QString &replacement, TextCompare::Options options)
{
    const QList<Piece> pieces = segment.pieces();
    if (pieces.size() <= 1 && (pieces.isEmpty() || !pieces.front().isTag))
        return TMXSegmentText(TextMunger::searchFor(search, replacement, segment.text(), options), {});
    // Runs are searched one at a time and not joined as in mungedSegment(), because a replacement
    // can be any text, and positionsAfter() can follow only deletions, case changes and line
    // breaks.
    const QList<bool> readable = readablePieces(pieces);
    TMXSegmentText result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.isTag)
            result.appendTag(piece.text);
        else if (!readable.at(i))
            result.appendText(piece.text);
        else
            result.appendText(TextMunger::searchFor(search, replacement, piece.text.toString(), options));
    }
    return result;
}

qsizetype TMXTextMunger::loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                                     QStringView withTextMungerSelector)
{
    return loopObjects(objects, key, QStringList{withTextMungerSelector.toString()});
}

qsizetype TMXTextMunger::loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                                     const QStringList &withTextMungerSelectors)
{
    const Transform transform = transformNamed(withTextMungerSelectors);
    if (!transform)
        return 0;
    const TMXRecordTextAccess access;
    qsizetype changed = 0;
    for (TMXModelObject *record : objects) {
        // The entity is compared with the variant entity of the record's own store, which is what
        // permits the cast below. The same key on another kind of record is treated as a plain
        // attribute.
        if (key == kSegValue && &record->entity() == &record->store()->model().tuv()) {
            auto &tuv = *static_cast<TMXModelObject_TUV *>(record);
            // The bool adds 1 for a variant that was written and 0 for one left as it was.
            changed += write(tuv, mungedSegment(tuv, transform));
            continue;
        }
        const QString text = access.text(record, key);
        // Null means no text and is passed over; an empty text is not null and still goes through
        // the operations.
        if (text.isNull())
            continue;
        const QString result = transform(text);
        if (result != text) {
            access.setText(record, key, result);
            ++changed;
        }
    }
    return changed;
}

std::optional<TMXSegmentText> TMXTextMunger::replacedInSegment(const TMXModelObject_TUV &tuv, const QString &search,
                                                               const QString &replacement, TextCompare::Options options)
{
    return changedVariant(
        tuv, [&](const QString &text) { return TextMunger::searchFor(search, replacement, text, options); },
        [&](const TMXSegmentText &segment) { return replacedInSegment(segment, search, replacement, options); });
}

bool TMXTextMunger::replaceInSegment(TMXModelObject_TUV &tuv, const QString &search, const QString &replacement,
                                     TextCompare::Options options)
{
    return write(tuv, replacedInSegment(tuv, search, replacement, options));
}

void TMXTextMunger::loopTUsWithTextMungerSelector(const QList<TMXModelObject_TU *> &units, const QString &tuvLanguage,
                                                  QStringView selector)
{
    // Decided from the name and not from the code, since a name that was given can still lead to
    // an empty code.
    const bool everyVariant = tuvLanguage.isEmpty();
    const QString code =
        everyVariant ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(tuvLanguage, false);
    loopObjects(variantsOf(units, everyVariant, code), kSegValue, selector);
}
