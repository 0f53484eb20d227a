/*
 * Splits text into words and sentences, finds given words in a text, and cleans or capitalises
 * strings. The scanning methods share one pattern: skip passes over characters in a set, skipUntil
 * runs to the next one in it, and the stretch between is the piece to keep. The minimum word
 * length comes from a setting that the main thread copies into an atomic, so other threads read
 * the copy and not the settings. Some clean-ups go straight to TextMunger, and loopObjects picks
 * one by selector name to apply to a property of many objects.
 */
#include "TMXStringExtensions.h"

#include "CharacterSet.h"
#include "TextCase_p.h"
#include "TextLogging.h"
#include "TextMunger.h"
#include "TextSettings.h"

#include <foundation/MainThread.h>
#include <foundation/Settings.h>

#include <QPointer>

#include <algorithm>
#include <array>
#include <atomic>
#include <set>
#include <utility>

namespace {

constexpr qsizetype kTermWordCapacityHint = 20;

// What a thread reads before the main thread has read the setting: its factory value.
constexpr qint64 kFactoryMinimumWordSize = 3;
// Cannot be mistaken for a real size, because stored sizes are never below 0.
constexpr qint64 kNotRead = -1;

// The setting as the main thread last read it, for every thread; the settings themselves
// belong to the main thread.
std::atomic<qint64> s_minimumWordSize{kNotRead};
// Set by the first thread that asks for a reading and never cleared: one posted reading is enough,
// as it also installs the observer that keeps the value current.
std::atomic<bool> s_readingPosted{false};

// Main thread: reads the setting into the shared value, and follows it once per settings object.
qint64 readMinimumWordSize()
{
    static QPointer<Settings> followed;
    Settings &settings = Settings::shared();
    // Without this test each call would add another observer, since this function runs at every
    // main-thread lookup and from the observer itself.
    if (followed != &settings) {
        followed = &settings;
        settings.observe(TextSettings::kMinimumRelevanceWordSize, &settings, [](const QVariant &) { readMinimumWordSize(); });
    }
    // A negative setting would drop every word; it means no minimum.
    const qint64 size = std::max<qint64>(0, settings.integerValue(TextSettings::kMinimumRelevanceWordSize));
    // Relaxed order is enough: the number stands alone and no other data is published with it.
    s_minimumWordSize.store(size, std::memory_order_relaxed);
    return size;
}

qsizetype minimumRelevanceWordSize()
{
    if (MainThread::isCurrent())
        return readMinimumWordSize();
    const qint64 size = s_minimumWordSize.load(std::memory_order_relaxed);
    if (size != kNotRead)
        return size;
    // exchange lets exactly one thread see false, so the reading is posted once even when several
    // threads arrive together. None of them waits for it.
    if (!s_readingPosted.exchange(true))
        MainThread::post([] { readMinimumWordSize(); });
    return kFactoryMinimumWordSize;
}

qsizetype skip(QStringView text, qsizetype from, const CharacterSet &set)
{
    // Steps by the width of a character, so that the index does not land inside a surrogate pair.
    // Returns text.size() when the set never ends the run, which callers use as their end test.
    while (from < text.size() && set.containsAt(text, from))
        from += CharacterSet::widthAt(text, from);
    return from;
}

qsizetype skipUntil(QStringView text, qsizetype from, const CharacterSet &set)
{
    while (from < text.size() && !set.containsAt(text, from))
        from += CharacterSet::widthAt(text, from);
    return from;
}

const CharacterSet &sentenceTerminators()
{
    static const CharacterSet set({u'!', u'?', u'.'});
    return set;
}

const CharacterSet &capitalisingTerminators()
{
    // Has the colon that sentenceTerminators lacks: a colon calls for a capital after it but does
    // not end a sentence.
    static const CharacterSet set({u'!', u'?', u':', u'.'});
    return set;
}

// The whole-word test of a match: no alphanumeric character touches either end.
bool standsAlone(QStringView text, const TextRange &match)
{
    // Searching «art» in «part art.» rejects the match at 1, which has «p» before it, and accepts
    // the one at 5, which stands between a space and a full stop.
    const CharacterSet &alphanumeric = CharacterSet::alphanumeric();
    const bool left = match.location == 0 || !alphanumeric.containsBefore(text, match.location);
    const bool right = match.end() >= text.size() || !alphanumeric.containsAt(text, match.end());
    return left && right;
}

// Where the terminator rule puts sentence starts, and the first alphanumeric character.
std::set<qsizetype> sentenceCapitalPositions(QStringView text)
{
    std::set<qsizetype> positions;
    if (const qsizetype first = skipUntil(text, 0, CharacterSet::alphanumeric()); first < text.size())
        positions.insert(first);
    const CharacterSet &blank = CharacterSet::whitespace();
    const CharacterSet &punctuation = CharacterSet::punctuation();
    // Example: in «hi. (ok) no?yes» the stop at 2 leads over the space and bracket to 5, and the
    // question mark at 11 leads to 12. With the first character at 0 this gives «Hi. (Ok) no?Yes».
    for (qsizetype scan = 0;;) {
        scan = skip(text, scan, CharacterSet::whitespaceAndNewline());
        qsizetype p = skipUntil(text, scan, capitalisingTerminators());
        // No progress means the end of the text, or a terminator right at the scan position; going
        // on would loop for ever.
        if (p == scan)
            break;
        // The terminators are punctuation themselves, so this loop also passes over the run that
        // stopped the scan.
        while (p < text.size() && (blank.containsAt(text, p) || punctuation.containsAt(text, p)))
            p += CharacterSet::widthAt(text, p);
        if (p < text.size())
            positions.insert(p);
        scan = p;
    }
    return positions;
}

} // namespace

const CharacterSet &TMXStringExtensions::wordDelimiterCharacterSet()
{
    static const CharacterSet set({&CharacterSet::whitespaceAndNewline(), &CharacterSet::punctuation()}, {});
    return set;
}

const CharacterSet &TMXStringExtensions::whitespaceAndPunctuationCharacterSet()
{
    static const CharacterSet set({&CharacterSet::whitespace(), &CharacterSet::punctuation()}, {});
    return set;
}

const CharacterSet &TMXStringExtensions::numericAndPunctuationCharacterSet()
{
    return TextMunger::numeralAndPunctuationCharacterSet(); // the same members
}

const CharacterSet &TMXStringExtensions::nonAlphanumericCharacterSet()
{
    return TextMunger::nonAlphanumericCharacterSet(); // the same members
}

QStringList TMXStringExtensions::wordsOfString(const QString &text)
{
    return wordsOfString(text, minimumRelevanceWordSize());
}

QStringList TMXStringExtensions::wordsOfString(QStringView text, qsizetype minimumLength)
{
    const CharacterSet &delimiter = wordDelimiterCharacterSet();
    QStringList words;
    words.reserve(kTermWordCapacityHint);
    const auto take = [&](QStringView word) {
        if (TextMunger::meetsMinimumWordLength(word, minimumLength))
            words.append(word.toString());
    };
    for (qsizetype begin = skip(text, 0, delimiter); begin < text.size();) {
        const qsizetype end = skipUntil(text, begin, delimiter);
        const QStringView run = text.sliced(begin, end - begin);
        // Chinese and Japanese put no spaces between words: their dictionary words, as in segments.
        if (TextMunger::hasSyllabicOrIdeographicCharacter(run)) {
            // The ranges count from the start of `run`, not of `text`, so they must be cut from
            // `run`.
            for (const TextRange &word : TextMunger::wordRanges(run))
                take(run.sliced(word.location, word.length));
        } else {
            take(run);
        }
        begin = skip(text, end, delimiter);
    }
    return words;
}

QStringList TMXStringExtensions::uniqueWordsOfString(const QString &text, TextCompare::Options compareOptions)
{
    return uniqueWordsOfString(text, compareOptions, minimumRelevanceWordSize());
}

QStringList TMXStringExtensions::uniqueWordsOfString(QStringView text, TextCompare::Options compareOptions,
                                                     qsizetype minimumLength)
{
    QStringList unique;
    // The length filter runs first, then the first spelling of each key is kept: of «Run run RUN»,
    // if all are long enough, CaseInsensitive leaves «Run», while without it all three stay.
    TextCase::forEachUniqueWord(wordsOfString(text, minimumLength), compareOptions,
                                [&](const QString &word) { unique.append(word); });
    return unique;
}

QList<TextRange> TMXStringExtensions::rangesForWords(const QStringList &words, QStringView inString,
                                                     TextCompare::Options incompareOptions, qsizetype minimumLength)
{
    QList<TextRange> ranges;
    for (const QString &word : words) {
        const TextCompare::Searcher searcher(word, incompareOptions);
        const bool wordsTouch = TextMunger::hasSyllabicOrIdeographicCharacter(word); // no spaces between them
        for (const TextRange &match : searcher.findAll(inString)) {
            // The length tested is that of the text matched, not of the word searched for. Words
            // written without spaces skip the boundary test, as their neighbours are normally
            // letters too.
            if (TextMunger::meetsMinimumWordLength(inString.sliced(match.location, match.length), minimumLength)
                && (wordsTouch || standsAlone(inString, match)))
                ranges.append(match);
        }
    }
    // Matches were gathered word by word, so text order has to be restored. The stable sort leaves
    // matches at the same location in the order of `words`.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
    return ranges;
}

QString TMXStringExtensions::stringByTrimmingWhitespace(const QString &text)
{
    const CharacterSet &blank = CharacterSet::whitespace();
    const qsizetype begin = skip(text, 0, blank);
    qsizetype end = text.size();
    while (end > begin && blank.containsBefore(text, end))
        end -= CharacterSet::widthBefore(text, end);
    // With nothing to trim the string itself is returned, so a null text stays null.
    return begin == 0 && end == text.size() ? text : text.sliced(begin, end - begin);
}

QStringList TMXStringExtensions::sentences(const QString &text)
{
    // Keeps trailing spaces off a last sentence that has no terminator.
    const QString trimmed = stringByTrimmingWhitespace(text);
    const CharacterSet &terminators = sentenceTerminators();
    QStringList sentences;
    for (qsizetype begin = 0;;) {
        begin = skip(trimmed, begin, CharacterSet::whitespaceAndNewline());
        const qsizetype bodyEnd = skipUntil(trimmed, begin, terminators);
        // Nothing before the terminator or the end of the text: without this stop the loop would
        // not advance.
        if (bodyEnd == begin)
            break;
        // Takes the whole run, so «One. Two?! Three» gives «One.», «Two?!» and «Three». A
        // terminator needs no blank after it: «3.5» gives «3.» and «5».
        const qsizetype end = skip(trimmed, bodyEnd, terminators);
        sentences.append(trimmed.sliced(begin, end - begin));
        begin = end;
    }
    return sentences;
}

QString TMXStringExtensions::stringByRemovingMultipleSpaces(const QString &text)
{
    return TextMunger::removeMultipleSpaces(text);
}

QString TMXStringExtensions::stringByRemovingNonAlphanumerics(const QString &text)
{
    return TextMunger::removeNonAlphanumerics(text);
}

QString TMXStringExtensions::stringByRemovingLeadingNumeralsAndPunctuation(const QString &text)
{
    return TextMunger::removeLeadingNumeralsAndPunctuation(text);
}

QString TMXStringExtensions::stringByRemovingMultipleCRs(const QString &text)
{
    const CharacterSet &blankOrBreak = CharacterSet::whitespaceAndNewline();
    QStringList lines;
    for (qsizetype begin = skip(text, 0, blankOrBreak); begin < text.size();) {
        const qsizetype end = skipUntil(text, begin, CharacterSet::newline());
        lines.append(text.sliced(begin, end - begin));
        // Passes over the break, any blank lines and the next line's indent in one go. Trailing
        // blanks of a line are kept: «a», an empty line and «  b » become «a», U+000D and «b ».
        begin = skip(text, end, blankOrBreak);
    }
    return lines.join(u'\r');
}

QString TMXStringExtensions::stringByWordCappingString(const QString &text)
{
    return TextMunger::wordCaps(text);
}

QString TMXStringExtensions::stringBySentenceCappingString(const QString &text)
{
    QString result = text;
    const std::set<qsizetype> positions = sentenceCapitalPositions(text);
    // From the end back: a longer upper case moves only what follows it.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        TextCase::uppercaseCharacterAt(result, *it);
    return result;
}

QString TMXStringExtensions::stringBySentenceCappingStringForcingLowercase(const QString &text)
{
    // Sentence capping only raises letters, so the text must be lowered first: «HELLO. BYE»
    // becomes «Hello. Bye».
    return stringBySentenceCappingString(TextCase::lowercased(text));
}

TextOperation TMXStringExtensions::operationNamed(QStringView selector)
{
    // The names are matched exactly, including case and the final colon. A new operation can be
    // reached by name only once it is listed here, and the array size must grow with it.
    static constexpr std::array<std::pair<std::u16string_view, TextOperation>, 8> operations{{
        {u"stringByRemovingMultipleSpaces:", &stringByRemovingMultipleSpaces},
        {u"stringByRemovingNonAlphanumerics:", &stringByRemovingNonAlphanumerics},
        {u"stringByRemovingLeadingNumeralsAndPunctuation:", &stringByRemovingLeadingNumeralsAndPunctuation},
        {u"stringByRemovingMultipleCRs:", &stringByRemovingMultipleCRs},
        {u"stringByWordCappingString:", &stringByWordCappingString},
        {u"stringBySentenceCappingString:", &stringBySentenceCappingString},
        {u"stringBySentenceCappingStringForcingLowercase:", &stringBySentenceCappingStringForcingLowercase},
        {u"stringByTrimmingWhitespace:", &stringByTrimmingWhitespace},
    }};
    for (const auto &[name, operation] : operations) {
        if (QStringView(name) == selector)
            return operation;
    }
    return nullptr;
}

void TMXStringExtensions::loopObjects(const QList<void *> &objects, QStringView doing, const QString &toValueOfKey,
                                      const TextPropertyAccess &access)
{
    // Resolved before any object is touched, so an unknown name is logged and changes nothing.
    const TextOperation operation = operationNamed(doing);
    if (!operation) {
        qCWarning(lcText) << "no string operation named" << doing;
        return;
    }
    access.apply(operation, objects, toValueOfKey, true);
}
