#pragma once

#include <text/TextPropertyAccess.h>
#include <text/text_export.h>

#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

class CharacterSet;

/*
 * Words and sentences of segment text by the locale-aware tokenizer, and the text clean-up
 * operations of the editor's commands. Every operation is a class operation and leaves its
 * input alone; positions count UTF-16 code units. Any thread may call them.
 *
 * Two rules for words differ on purpose: `words` returns the words of letters and the kana
 * and ideographic words (which ICU's dictionaries find in text without spaces), passing over
 * numbers, while `wordCount` counts only the words of letters.
 */
class TARVEL_TEXT_EXPORT TextMunger final
{
public:
    TextMunger() = delete;

    // Words and sentences.
    static QList<TextRange> wordRanges(QStringView text);
    static QStringList words(QStringView text);
    static qsizetype wordCount(QStringView text);
    // Running words as a translator counts them: numbers are words here, unlike for relevance.
    static qsizetype runningWordCount(QStringView text);
    // Whether a word is long enough for relevance matching: `minimumLength` code units, or any
    // length in scripts whose every character is a syllable or a morpheme (Han, kana, Hangul,
    // Yi), where a word of two characters says as much as a long word of letters.
    static bool meetsMinimumWordLength(QStringView word, qsizetype minimumLength);
    // Whether the text holds a character of those scripts.
    static bool hasSyllabicOrIdeographicCharacter(QStringView text);
    // A word's key is its lower-cased form under CaseInsensitive, else the word; the first word
    // met with a key stays. Diacritics play no part.
    static QSet<QString> uniqueWordsInArray(const QStringList &words, TextCompare::Options compareOptions);
    static QSet<QString> uniqueWordsInArray(const QSet<QString> &words, TextCompare::Options compareOptions);
    static QSet<QString> uniqueWordsInString(QStringView text, TextCompare::Options compareOptions);
    static QList<TextRange> sentenceRanges(QStringView text);
    static QStringList sentences(QStringView text);
    static qsizetype sentenceCount(QStringView text);

    // Decimal digits, punctuation, spaces and tabs.
    static const CharacterSet &numeralAndPunctuationCharacterSet();
    // Everything but letters, marks, numbers, punctuation, spaces and tabs.
    static const CharacterSet &nonAlphanumericCharacterSet();

    // Clean-up: text in, new text out.
    static QString trim(const QString &text);
    static QString removeNonAlphanumerics(const QString &text);
    static QString removeLeadingNumeralsAndPunctuation(const QString &text);
    // The first character always stays.
    static QString removeTrailingNumeralsAndPunctuation(const QString &text);
    static QString uppercase(const QString &text);
    // The full lower case, which looks at neighbouring characters (a word-final «Σ» is «ς»).
    static QString lowercase(const QString &text);
    // In each run of characters between spaces, tabs and line breaks: first character
    // upper-cased, the rest lower-cased.
    static QString wordCaps(const QString &text);
    static QString sentenceCaps(const QString &text);
    // The text lower-cased, with the sentence starts found in the text as given upper-cased.
    static QString sentenceCapsForcingLowercase(const QString &text);
    static QString deleteFirstSentence(const QString &text);
    static QString deleteLastSentence(const QString &text);
    static QString removeMultipleSpaces(const QString &text);
    static QString removeMultipleNewlines(const QString &text);
    static QString searchFor(const QString &search, const QString &replaceWith, const QString &inString,
                             TextCompare::Options options);

    // The clean-up operation of that selector name ("trim:"), or none.
    static TextOperation operationNamed(QStringView selector);
    // Applies the named operation to the property of each object that holds a value.
    static void performSelector(QStringView selector, const QList<void *> &withObjects, const QString &andKey,
                                const TextPropertyAccess &access);
};
