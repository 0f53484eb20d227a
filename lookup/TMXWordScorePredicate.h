#pragma once

#include <lookup/TMXTermWords.h>
#include <lookup/lookup_export.h>

#include <foundation/Predicate.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TMXModelObject_TU;

/*
 * The relevance filter: accepts a translation unit whose source-language variant shares words
 * with the search term (see TMXTuvWordMatching), or, when all words are required, holds every
 * unique term word. A unit without a source-language variant, and every record that is not a
 * unit, is rejected. The term's words are computed once, at creation; immutable.
 */
class TARVEL_LOOKUP_EXPORT TMXWordScorePredicate final : public CustomPredicate
{
public:
    TMXWordScorePredicate(const QString &searchTerm, TextCompare::Options compareOptions, bool matchAllWords);

    // As a filter for list controllers.
    static Predicate predicate(const QString &searchTerm, TextCompare::Options compareOptions, bool matchAllWords);

    const QString &searchTerm() const { return m_searchTerm; }
    const QStringList &words() const { return m_words; }
    const QStringList &uniqueWords() const { return m_uniqueWords.words(); }
    // Set when all words are required: the number of unique words.
    std::optional<qint64> minimumWordCountToMatch() const { return m_minimumWordCountToMatch; }
    TextCompare::Options stringCompareOptions() const { return m_uniqueWords.options(); }

    bool evaluateWithObject(const TMXModelObject_TU &unit) const;
    bool evaluate(const void *object, const KeyValueAccess &access) const override;

    // A new filter from the same term, options and requirement, with the term's words as the
    // setting now gives them.
    std::shared_ptr<TMXWordScorePredicate> copy() const;

private:
    QString m_searchTerm;
    QStringList m_words;
    TMXTermWords m_uniqueWords;
    std::optional<qint64> m_minimumWordCountToMatch;
};
