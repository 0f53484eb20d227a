/*
 * Finds words and sentences with ICU break iterators. A caller takes one of the thread's
 * tokenizers, gives it a text with setText and calls next until kind None; each call turns the
 * stretch between two boundaries into a token or passes over it. The position lives in the
 * tokenizer, so two walks on the same one would disturb each other.
 */
#include "TextTokenizer_p.h"

#include "TextLogging.h"

#include <unicode/locid.h>
#include <unicode/ubrk.h>

namespace {

std::unique_ptr<icu::BreakIterator> makeIterator(TextTokenizer::Unit unit, const QLocale &locale)
{
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(unit == TextTokenizer::Unit::Word
                                                     ? icu::BreakIterator::createWordInstance(icuLocale, status)
                                                     : icu::BreakIterator::createSentenceInstance(icuLocale, status));
    // qFatal ends the program, so the constructor never receives a null iterator.
    if (U_FAILURE(status) || !iterator)
        qFatal("ICU has no boundary rules (%s); is its data installed?", u_errorName(status));
    return iterator;
}

struct ThreadTokenizers
{
    std::unique_ptr<TextTokenizer> words;
    std::unique_ptr<TextTokenizer> current[2]; // by unit
};

thread_local ThreadTokenizers t_tokenizers;

} // namespace

TextTokenizer::TextTokenizer(Unit unit, const QLocale &locale)
    : m_unit(unit)
    , m_locale(locale)
    , m_iterator(makeIterator(unit, locale))
{
}

TextTokenizer::~TextTokenizer()
{
    // Valid even if setText was never called, because m_text starts as UTEXT_INITIALIZER.
    utext_close(&m_text);
}

TextTokenizer &TextTokenizer::threadWordTokenizer()
{
    if (!t_tokenizers.words)
        t_tokenizers.words = std::make_unique<TextTokenizer>(Unit::Word, QLocale());
    return *t_tokenizers.words;
}

TextTokenizer &TextTokenizer::threadCurrentLocaleTokenizer(Unit unit)
{
    std::unique_ptr<TextTokenizer> &slot = t_tokenizers.current[unit == Unit::Word ? 0 : 1];
    const QLocale current;
    // A change of locale destroys the old tokenizer, so a reference from an earlier call must not
    // be kept.
    if (!slot || slot->m_locale != current)
        slot = std::make_unique<TextTokenizer>(unit, current);
    return *slot;
}

void TextTokenizer::setText(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&m_text, reinterpret_cast<const UChar *>(text.utf16()), int64_t(text.size()), &status);
    m_iterator->setText(&m_text, status);
    m_hasText = U_SUCCESS(status);
    if (!m_hasText) {
        qCWarning(lcText) << "tokenizer cannot take the text:" << u_errorName(status);
        return;
    }
    m_start = m_iterator->first();
}

TextTokenizer::Token TextTokenizer::next()
{
    if (!m_hasText)
        return {};
    for (;;) {
        const int32_t end = m_iterator->next();
        if (end == icu::BreakIterator::DONE)
            return {};
        const TextRange range{m_start, end - m_start};
        // Moves on before the filter below, so skipped spaces do not join the next word: "Hi you"
        // has boundaries 0, 2, 3, 6 and gives ranges at 0 and 3.
        m_start = end;
        if (m_unit == Unit::Sentence)
            return {Kind::Plain, range};
        const int32_t status = m_iterator->getRuleStatus();
        if (status < UBRK_WORD_NONE_LIMIT)
            continue; // spaces, punctuation, symbols: between words
        if (status >= UBRK_WORD_LETTER && status < UBRK_WORD_LETTER_LIMIT)
            return {Kind::Plain, range};
        // The kana and ideograph status ranges adjoin, so one test covers both.
        if (status >= UBRK_WORD_KANA && status < UBRK_WORD_IDEO_LIMIT)
            return {Kind::Ideographic, range};
        return {Kind::Marked, range};
    }
}
