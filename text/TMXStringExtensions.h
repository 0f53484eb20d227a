#pragma once

#include <text/TextPropertyAccess.h>
#include <text/text_export.h>

#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class CharacterSet;

/*
 * Words of a search term and where they stand in a text, sentences by terminator
 * characters, and a second clean-up family («stringBy…»). Words here are runs of characters
 * between delimiters (blanks, line breaks, punctuation), so digits and symbols belong to
 * words, unlike the tokenizer's words of TextMunger. Class operations; inputs are left alone.
 *
 * The forms without a minimum use the "minimumRelevanceWordSize" setting, from any thread:
 * the main thread reads it at each call and whenever it changes, other threads use what it
 * last read (the factory value until it has read it once).
 */
class TARVEL_TEXT_EXPORT TMXStringExtensions final
{
public:
    TMXStringExtensions() = delete;

    // Blanks, line breaks and punctuation.
    static const CharacterSet &wordDelimiterCharacterSet();
    // Spaces, tabs and punctuation; no line breaks.
    static const CharacterSet &whitespaceAndPunctuationCharacterSet();
    // Decimal digits, punctuation, spaces and tabs.
    static const CharacterSet &numericAndPunctuationCharacterSet();
    // Everything but letters, marks, numbers, punctuation, spaces and tabs.
    static const CharacterSet &nonAlphanumericCharacterSet();

    // Words of at least `minimumRelevanceWordSize` code units (see
    // TextMunger::meetsMinimumWordLength), in text order; a run of Chinese or Japanese between
    // delimiters gives its dictionary words.
    static QStringList wordsOfString(const QString &text);
    static QStringList wordsOfString(QStringView text, qsizetype minimumLength);
    // The first word of each key (lower-cased under CaseInsensitive), in text order.
    static QStringList uniqueWordsOfString(const QString &text, TextCompare::Options compareOptions);
    static QStringList uniqueWordsOfString(QStringView text, TextCompare::Options compareOptions,
                                           qsizetype minimumLength);
    // Whole-word occurrences (any occurrence of a Chinese or Japanese word, which no spaces set
    // apart) of each word at least `minimumLength` long, by location; the
    // same range may come twice from two words.
    static QList<TextRange> rangesForWords(const QStringList &words, QStringView inString,
                                           TextCompare::Options incompareOptions, qsizetype minimumLength);
    // Without spaces and tabs at either end; line breaks stay.
    static QString stringByTrimmingWhitespace(const QString &text);
    // Each body up to a run of "!?." with that run; splitting ends at a terminator that
    // starts the text or follows blanks.
    static QStringList sentences(const QString &text);

    static QString stringByRemovingMultipleSpaces(const QString &text);
    static QString stringByRemovingNonAlphanumerics(const QString &text);
    static QString stringByRemovingLeadingNumeralsAndPunctuation(const QString &text);
    // The non-blank lines without their leading blanks, joined by U+000D.
    static QString stringByRemovingMultipleCRs(const QString &text);
    static QString stringByWordCappingString(const QString &text);
    // The first alphanumeric character, and the first character after each run of "!?:." and
    // the spaces and punctuation after it, upper-cased.
    static QString stringBySentenceCappingString(const QString &text);
    static QString stringBySentenceCappingStringForcingLowercase(const QString &text);

    // The operation of this family with that selector name, or none.
    static TextOperation operationNamed(QStringView selector);
    // Applies the named operation to the property of each object that has it readable and
    // writable and holds a value.
    static void loopObjects(const QList<void *> &objects, QStringView doing, const QString &toValueOfKey,
                            const TextPropertyAccess &access);
};
