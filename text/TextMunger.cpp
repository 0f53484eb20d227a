/*
 * Splits text into words and sentences and rewrites strings for the clean-up commands. The word
 * and sentence functions point a tokenizer kept per thread at the text and read tokens until kind
 * None, so one walk must end before another begins on the same tokenizer. The sentence-based
 * operations build on sentenceRanges, the others on character sets and case mapping. Operations of
 * the form QString(const QString &) can be picked by selector in operationNamed, and
 * performSelector hands the chosen one to a TextPropertyAccess, which runs it over objects.
 */
#include "TextMunger.h"

#include "CharacterSet.h"
#include "TextCase_p.h"
#include "TextLogging.h"
#include "TextTokenizer_p.h"

#include <array>
#include <utility>

namespace {

// Only a starting reservation: a list with more words grows past it.
constexpr qsizetype kWordCapacityHint = 50;

// Words of letters, kana and ideographs; numbers are passed over. `append` takes each range.
template<typename Append>
void forEachWord(QStringView text, Append append)
{
    // This tokenizer is shared by the whole thread, so `append` must not call anything that uses
    // threadWordTokenizer: that would put another text under this loop.
    TextTokenizer &tokenizer = TextTokenizer::threadWordTokenizer();
    tokenizer.setText(text);
    for (TextTokenizer::Token token = tokenizer.next(); token.kind != TextTokenizer::Kind::None;
         token = tokenizer.next()) {
        // Plain and Ideographic tokens both pass. For "abc 123" only the range at 0 of length 3 is
        // appended.
        if (token.kind != TextTokenizer::Kind::Marked)
            append(token.range);
    }
}

// Takes tokens of every kind. The ranges are copied out, so the tokenizer is free for another text
// once this returns.
QList<TextRange> rangesOf(TextTokenizer &tokenizer, QStringView text)
{
    QList<TextRange> ranges;
    tokenizer.setText(text);
    for (TextTokenizer::Token token = tokenizer.next(); token.kind != TextTokenizer::Kind::None;
         token = tokenizer.next())
        ranges.append(token.range);
    return ranges;
}

template<typename Words>
QSet<QString> uniqueWords(const Words &words, TextCompare::Options options)
{
    QSet<QString> unique;
    TextCase::forEachUniqueWord(words, options, [&](const QString &word) { unique.insert(word); });
    return unique;
}

// The text as it is when no character of it is in the set, which is most texts: then no copy is made.
QString removeEvery(const QString &text, const CharacterSet &set)
{
    // Finds the first character to remove, stepping by character width so that a character of two
    // code units is tested as one.
    qsizetype i = 0;
    while (i < text.size() && !set.containsAt(text, i))
        i += CharacterSet::widthAt(text, i);
    if (i == text.size())
        return text;
    QString result;
    result.reserve(text.size());
    // Everything before i has been tested already and is copied in one piece.
    result.append(QStringView(text).first(i));
    qsizetype kept = i; // start of the run of kept characters not yet copied
    while (i < text.size()) {
        const qsizetype width = CharacterSet::widthAt(text, i);
        // Each removed character closes the kept run before it. With "a-b--c" and '-' in the set,
        // "a" is copied above, the second '-' brings "b", the third an empty slice, and the tail
        // "c" follows after the loop.
        if (set.containsAt(text, i)) {
            result.append(QStringView(text).sliced(kept, i - kept));
            kept = i + width;
        }
        i += width;
    }
    // When the text ends in a removed character, `kept` equals the size and this slice is empty.
    result.append(QStringView(text).sliced(kept));
    return result;
}

// Each run of at least `minimumRun` characters of `set` becomes one `replacement`.
QString collapseRuns(const QString &text, const CharacterSet &set, QChar replacement, qsizetype minimumRun)
{
    const QStringView view(text);
    QString result;
    qsizetype copied = 0; // what comes before is in `result`, when it is made
    for (qsizetype i = 0; i < text.size();) {
        if (!set.containsAt(text, i)) {
            i += CharacterSet::widthAt(text, i);
            continue;
        }
        // Measures the whole run from i. `end` advances in code units while `characters` counts
        // characters, because minimumRun is a number of characters.
        qsizetype end = i;
        qsizetype characters = 0;
        for (; end < text.size() && set.containsAt(text, end); ++characters)
            end += CharacterSet::widthAt(text, end);
        // A lone code unit that already is the replacement is left alone, so a text with nothing
        // to change never starts a result. A lone member of the set that is a different character
        // is still replaced when minimumRun is 1.
        const bool staysAsItIs = characters < minimumRun || (end - i == 1 && text.at(i) == replacement);
        if (!staysAsItIs) {
            // Null can stand for "nothing replaced yet" because the first replacement puts at
            // least one character into the result.
            if (result.isNull())
                result.reserve(text.size());
            // Copies the text between the last replaced run and this one. For "a  b   c" with
            // spaces and a minimum of 2, the runs 1 to 3 and 4 to 7 give "a", " ", "b", " ", and
            // the tail from 7 gives "c".
            result.append(view.sliced(copied, i - copied));
            result.append(replacement);
            copied = end;
        }
        // Goes past the whole run even when it stays, so a short run is not measured again from
        // its middle.
        i = end;
    }
    if (result.isNull())
        return text;
    result.append(view.sliced(copied));
    return result;
}

// Built on first use and then shared; the language makes that first construction safe between
// threads. It holds the plain space alone, so tabs do not count as part of a run of spaces.
const CharacterSet &singleSpace()
{
    static const CharacterSet set({u' '});
    return set;
}

} // namespace

QList<TextRange> TextMunger::wordRanges(QStringView text)
{
    QList<TextRange> ranges;
    ranges.reserve(kWordCapacityHint);
    forEachWord(text, [&](const TextRange &range) { ranges.append(range); });
    return ranges;
}

// Each word is a copy of its characters, so the list stays valid after the viewed text is gone.
QStringList TextMunger::words(QStringView text)
{
    QStringList words;
    words.reserve(text.size() / 6 + 1); // about one word in six code units: one allocation for most texts
    forEachWord(text, [&](const TextRange &range) { words.append(text.sliced(range.location, range.length).toString()); });
    return words;
}

// Adds one for Plain tokens alone, so a text made up of ideographs counts 0 here although `words`
// returns its words. It also follows the current locale, while `words` uses the tokenizer that
// keeps the locale of its first use.
qsizetype TextMunger::wordCount(QStringView text)
{
    TextTokenizer &tokenizer = TextTokenizer::threadCurrentLocaleTokenizer(TextTokenizer::Unit::Word);
    tokenizer.setText(text);
    qsizetype count = 0;
    for (TextTokenizer::Token token = tokenizer.next(); token.kind != TextTokenizer::Kind::None;
         token = tokenizer.next())
        count += token.kind == TextTokenizer::Kind::Plain;
    return count;
}

// Counts every token whatever its kind: "Page 12" gives 2 here and 1 from wordCount.
qsizetype TextMunger::runningWordCount(QStringView text)
{
    TextTokenizer &tokenizer = TextTokenizer::threadWordTokenizer();
    tokenizer.setText(text);
    qsizetype count = 0;
    while (tokenizer.next().kind != TextTokenizer::Kind::None)
        ++count;
    return count;
}

namespace {
// Joins a surrogate pair into its code point: D840 DC00 gives U+20000. A lone surrogate comes back
// as its own value, and the bounds check keeps a high surrogate in last place from reading past
// the end. The index must lie inside the text.
char32_t codePointAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

bool isSyllabicOrIdeographic(char32_t c)
{
    // Spares the script lookup for Latin, Greek, Cyrillic and the other scripts below this point.
    if (c < 0x1100) // below Hangul Jamo: none of these scripts
        return false;
    // Goes by the script property, so characters that several scripts share, such as the prolonged
    // sound mark U+30FC, have script Common and give false.
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}
} // namespace

// A word that is too short is judged by its first character alone. With a minimum of 3, "ab" fails
// and a single Han character passes. An empty word passes only when the minimum is 0 or less.
bool TextMunger::meetsMinimumWordLength(QStringView word, qsizetype minimumLength)
{
    if (word.size() >= minimumLength)
        return true;
    return !word.isEmpty() && isSyllabicOrIdeographic(codePointAt(word, 0));
}

// Stops at the first hit; an empty text gives false.
bool TextMunger::hasSyllabicOrIdeographicCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); i += CharacterSet::widthAt(text, i)) {
        if (isSyllabicOrIdeographic(codePointAt(text, i)))
            return true;
    }
    return false;
}

QSet<QString> TextMunger::uniqueWordsInArray(const QStringList &words, TextCompare::Options compareOptions)
{
    return uniqueWords(words, compareOptions);
}

// A set has no fixed order, so when two words differ only in case, which of them stays under
// CaseInsensitive can vary. The list overload keeps the earlier one.
QSet<QString> TextMunger::uniqueWordsInArray(const QSet<QString> &words, TextCompare::Options compareOptions)
{
    return uniqueWords(words, compareOptions);
}

// The words come from `words`, so plain numbers are not among them.
QSet<QString> TextMunger::uniqueWordsInString(QStringView text, TextCompare::Options compareOptions)
{
    return uniqueWords(words(text), compareOptions);
}

// Sentence tokens run from one boundary to the next, so the ranges follow each other without gaps
// and each sentence includes the spaces after it. The operations below that cut or rebuild the
// text rely on this.
QList<TextRange> TextMunger::sentenceRanges(QStringView text)
{
    return rangesOf(TextTokenizer::threadCurrentLocaleTokenizer(TextTokenizer::Unit::Sentence), text);
}

QStringList TextMunger::sentences(QStringView text)
{
    QStringList sentences;
    for (const TextRange &range : sentenceRanges(text))
        sentences.append(text.sliced(range.location, range.length).toString());
    return sentences;
}

qsizetype TextMunger::sentenceCount(QStringView text)
{
    return sentenceRanges(text).size();
}

const CharacterSet &TextMunger::numeralAndPunctuationCharacterSet()
{
    static const CharacterSet set(
        {&CharacterSet::decimalDigit(), &CharacterSet::punctuation(), &CharacterSet::whitespace()}, {});
    return set;
}

const CharacterSet &TextMunger::nonAlphanumericCharacterSet()
{
    // The final `true` inverts the union, so the set holds what is in none of the three sets.
    static const CharacterSet set(
        {&CharacterSet::alphanumeric(), &CharacterSet::punctuation(), &CharacterSet::whitespace()}, {}, true);
    return set;
}

QString TextMunger::trim(const QString &text)
{
    const CharacterSet &blank = CharacterSet::whitespaceAndNewline();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank.containsAt(text, begin))
        begin += CharacterSet::widthAt(text, begin);
    // In a text of blanks alone the first loop has already brought `begin` to the end, so this
    // loop does not run and the result is empty.
    while (end > begin && blank.containsBefore(text, end))
        end -= CharacterSet::widthBefore(text, end);
    return begin == 0 && end == text.size() ? text : text.sliced(begin, end - begin);
}

// Line breaks belong to this set too, as whitespace here means spaces and tabs: "a\nb" becomes
// "ab".
QString TextMunger::removeNonAlphanumerics(const QString &text)
{
    return removeEvery(text, nonAlphanumericCharacterSet());
}

// For "12. Text" the loop passes four characters and "Text" remains. A text wholly of such
// characters becomes empty, unlike in the trailing variant.
QString TextMunger::removeLeadingNumeralsAndPunctuation(const QString &text)
{
    const CharacterSet &set = numeralAndPunctuationCharacterSet();
    qsizetype begin = 0;
    while (begin < text.size() && set.containsAt(text, begin))
        begin += CharacterSet::widthAt(text, begin);
    return begin == 0 ? text : text.sliced(begin);
}

QString TextMunger::removeTrailingNumeralsAndPunctuation(const QString &text)
{
    // The width of the first character is read below, so an empty text has to leave here.
    if (text.isEmpty())
        return text;
    const CharacterSet &set = numeralAndPunctuationCharacterSet();
    // The width of the first character is the lower limit for `end`: "Intro 12." is cut to
    // "Intro", but "123" stops at "1".
    const qsizetype first = CharacterSet::widthAt(text, 0);
    qsizetype end = text.size();
    while (end > first && set.containsBefore(text, end))
        end -= CharacterSet::widthBefore(text, end);
    return end == text.size() ? text : text.first(end);
}

// The result can be longer than the input, since «ß» becomes "SS".
QString TextMunger::uppercase(const QString &text)
{
    return text.toUpper();
}

QString TextMunger::lowercase(const QString &text)
{
    return TextCase::lowercased(text);
}

QString TextMunger::wordCaps(const QString &text)
{
    const CharacterSet &delimiter = CharacterSet::whitespaceAndNewline();
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !delimiter.containsAt(text, end))
            end += CharacterSet::widthAt(text, end);
        // An empty run means that i stands on a delimiter. It is copied unchanged, one per pass,
        // so the spacing of the text survives.
        if (end == i) {
            end = i + CharacterSet::widthAt(text, i);
            result.append(view.sliced(i, end - i));
        } else {
            // The run is lower-cased whole, so a final sigma sees the letters before it. What
            // the first character became (its lower case alone: nothing precedes it) then
            // gives way to its upper case.
            const qsizetype firstWidth = CharacterSet::widthAt(text, i);
            const QStringView first = view.sliced(i, firstWidth);
            const QString lowered = TextCase::lowercased(view.sliced(i, end - i));
            result.append(first.toString().toUpper());
            // Skips the lower case of the first character by its own length, which need not equal
            // firstWidth. For "hELLO", "hello" loses one unit and "H" plus "ello" is the result.
            result.append(QStringView(lowered).sliced(TextCase::lowercased(first).size()));
        }
        i = end;
    }
    return result;
}

QString TextMunger::sentenceCaps(const QString &text)
{
    // Only the sentence starts are changed here; the other letters keep their case. The ranges are
    // taken from `text`, which stays untouched while `result` is edited.
    QString result = text;
    const QList<TextRange> ranges = sentenceRanges(text);
    // From the last sentence back: a longer upper case moves only what follows it.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        TextCase::uppercaseCharacterAt(result, it->location);
    return result;
}

// Sentences are found in the text as given: once lower-cased, «IT. AND» would no longer read
// as two sentences. Each sentence is lower-cased on its own, so a lower case of another length
// cannot move the sentence starts.
QString TextMunger::sentenceCapsForcingLowercase(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const TextRange &range : sentenceRanges(text)) {
        // The slice includes the spaces after the sentence, so appending the pieces in order gives
        // back the whole text.
        QString sentence = TextCase::lowercased(QStringView(text).sliced(range.location, range.length));
        TextCase::uppercaseCharacterAt(sentence, 0);
        result.append(sentence);
    }
    return result;
}

// Cuts where the second sentence starts, so the space after the first goes too: "One. Two." is cut
// at 5 and gives "Two.". A text with fewer than two sentences is returned as it is.
QString TextMunger::deleteFirstSentence(const QString &text)
{
    const QList<TextRange> ranges = sentenceRanges(text);
    return ranges.size() < 2 ? text : text.sliced(ranges.at(1).location);
}

// Keeps everything before the last start, including the space there: "One. Two." gives "One. ".
QString TextMunger::deleteLastSentence(const QString &text)
{
    const QList<TextRange> ranges = sentenceRanges(text);
    return ranges.size() < 2 ? text : text.first(ranges.last().location);
}

QString TextMunger::removeMultipleSpaces(const QString &text)
{
    return collapseRuns(text, singleSpace(), u' ', 2);
}

// The minimum is 1 and not 2 so that a single line break of another kind also becomes '\n';
// "a\n\n\nb" becomes "a\nb".
QString TextMunger::removeMultipleNewlines(const QString &text)
{
    return collapseRuns(text, CharacterSet::newline(), u'\n', 1);
}

QString TextMunger::searchFor(const QString &search, const QString &replaceWith, const QString &inString,
                              TextCompare::Options options)
{
    // All matches are found before anything is replaced, so text from replaceWith is not searched
    // again. The loop needs them in ascending order and without overlap, or the slice lengths
    // would turn negative.
    const QList<TextRange> matches = TextCompare::findAll(inString, search, options);
    if (matches.isEmpty())
        return inString;
    QString result;
    qsizetype copied = 0;
    for (const TextRange &match : matches) {
        // Replacing "-" by "+" in "a-b-c" has matches at 1 and 3: this copies "a", then "b", and
        // the tail after the loop is "c".
        result.append(QStringView(inString).sliced(copied, match.location - copied));
        result.append(replaceWith);
        copied = match.end();
    }
    result.append(QStringView(inString).sliced(copied));
    return result;
}

TextOperation TextMunger::operationNamed(QStringView selector)
{
    // The size must keep step with the rows: too many rows do not compile, and too few leave
    // entries with an empty name and a null operation. searchFor is absent because it takes more
    // arguments than a TextOperation.
    static constexpr std::array<std::pair<std::u16string_view, TextOperation>, 13> operations{{
        {u"trim:", &trim},
        {u"removeNonAlphanumerics:", &removeNonAlphanumerics},
        {u"removeLeadingNumeralsAndPunctuation:", &removeLeadingNumeralsAndPunctuation},
        {u"removeTrailingNumeralsAndPunctuation:", &removeTrailingNumeralsAndPunctuation},
        {u"uppercase:", &uppercase},
        {u"lowercase:", &lowercase},
        {u"wordCaps:", &wordCaps},
        {u"sentenceCaps:", &sentenceCaps},
        {u"sentenceCapsForcingLowercase:", &sentenceCapsForcingLowercase},
        {u"deleteFirstSentence:", &deleteFirstSentence},
        {u"deleteLastSentence:", &deleteLastSentence},
        {u"removeMultipleSpaces:", &removeMultipleSpaces},
        {u"removeMultipleNewlines:", &removeMultipleNewlines},
    }};
    for (const auto &[name, operation] : operations) {
        // The match is exact, including case and the closing colon.
        if (QStringView(name) == selector)
            return operation;
    }
    return nullptr;
}

// An unknown name logs a warning and touches no object.
void TextMunger::performSelector(QStringView selector, const QList<void *> &withObjects, const QString &andKey,
                                 const TextPropertyAccess &access)
{
    const TextOperation operation = operationNamed(selector);
    if (!operation) {
        qCWarning(lcText) << "no text operation named" << selector;
        return;
    }
    // onlyWithProperty keeps its default of false, so each object's text is read without asking
    // hasProperty first.
    access.apply(operation, withObjects, andKey);
}
