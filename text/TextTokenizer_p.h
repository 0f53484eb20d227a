#pragma once

#include <foundation/TextRange.h>

#include <QLocale>
#include <QStringView>

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

/*
 * Words or sentences of a text by ICU's boundary rules (UAX #29), tailored to a locale.
 *
 * A word token is plain when ICU's rule status calls it a word of letters, ideographic for kana
 * and ideographic words (found by ICU's dictionaries), and marked otherwise (numbers, words
 * with digits). Runs of spaces, punctuation and symbols between words are not
 * tokens. Every sentence is plain. One thread uses a tokenizer at a time: each thread has its
 * own, made on its first use and then pointed at each new text.
 */
class TextTokenizer final
{
public:
    enum class Unit { Word, Sentence };
    enum class Kind { None, Plain, Ideographic, Marked };
    struct Token
    {
        Kind kind = Kind::None;
        TextRange range;
    };

    TextTokenizer(Unit unit, const QLocale &locale);
    TextTokenizer(const TextTokenizer &) = delete;
    TextTokenizer &operator=(const TextTokenizer &) = delete;
    ~TextTokenizer();

    // The thread's word tokenizer, which keeps the locale of its first use.
    static TextTokenizer &threadWordTokenizer();
    // The thread's tokenizer for the current locale; made again when the locale changes, so it
    // answers as a fresh one would.
    static TextTokenizer &threadCurrentLocaleTokenizer(Unit unit);

    // The text must stay alive and unchanged until the last token has been read. A text ICU
    // cannot take has no tokens.
    void setText(QStringView text);
    // The next token, or one of kind None at the end.
    Token next();

private:
    Unit m_unit;
    QLocale m_locale;
    std::unique_ptr<icu::BreakIterator> m_iterator;
    UText m_text = UTEXT_INITIALIZER;
    int32_t m_start = 0;
    bool m_hasText = false; // false: `next` is at the end, whatever the iterator still holds
};
