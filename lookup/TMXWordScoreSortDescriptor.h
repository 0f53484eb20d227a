#pragma once

#include <lookup/TMXTermWords.h>
#include <lookup/lookup_export.h>

#include <foundation/SortDescriptor.h>
#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class TMXModelObject_TU;
class TMXPreparedSearch;

/*
 * The relevance ordering of translation units by their source-language text: units holding
 * the whole term come first, the longer occurrence before the shorter, then the earlier; then
 * the others by how many term words they share (TMXTuvWordMatching), more first. Changing the
 * term or the options recomputes the term's words, so one ordering is reused and updated in
 * place.
 */
class TARVEL_LOOKUP_EXPORT TMXWordScoreSortDescriptor final : public QObject, public CustomComparator
{
    Q_OBJECT
    Q_PROPERTY(QString searchTerm READ searchTerm WRITE setSearchTerm NOTIFY searchTermChanged)
    Q_PROPERTY(QStringList words READ words NOTIFY wordsChanged)
    Q_PROPERTY(QStringList uniqueWords READ uniqueWords NOTIFY uniqueWordsChanged)
    Q_PROPERTY(uint stringCompareOptions READ stringCompareOptions WRITE setStringCompareOptions NOTIFY
                   stringCompareOptionsChanged)
public:
    // Where a unit stands: the first occurrence of the whole term, and, when there is none, its
    // word match count (0 otherwise, as it plays no part).
    struct Score
    {
        TextRange occurrence;
        qint64 count = 0;
    };

    explicit TMXWordScoreSortDescriptor(const QString &searchTerm = QString(),
                                        TextCompare::Options compareOptions = TextCompare::Exact,
                                        QObject *parent = nullptr);

    const QString &searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const QString &searchTerm);
    const QStringList &words() const { return m_words; }
    const QStringList &uniqueWords() const { return m_uniqueWords.words(); }
    TextCompare::Options stringCompareOptions() const { return m_options; }
    void setStringCompareOptions(TextCompare::Options options);

    // -1: a first, 1: b first, 0: tie.
    int compareObject(const TMXModelObject_TU &a, const TMXModelObject_TU &toObject) const;
    int compare(const void *a, const void *b, const KeyValueAccess &access) const override;
    // Scores each object once per sort, or takes the scores of a prepared look-up's answer.
    Ranking rankingOf(const QList<void *> &objects, const KeyValueAccess &access) const override;
    // The same scores as numbers in the order compareScores gives them.
    std::vector<qint64> keysOf(const QList<void *> &objects, const KeyValueAccess &access) const override;
    // Where the scores of a relevance look-up's answer come from; not owned.
    void setPreparedSearch(TMXPreparedSearch *prepared);

    // A score per unit, computed once, orders a large list without searching on every comparison.
    Score scoreOf(const TMXModelObject_TU &unit) const;
    Score scoreOf(const TMXModelObject_TU &unit, qsizetype minimumWordLength) const;
    static int compareScores(const Score &a, const Score &b);
    static qint64 keyOf(const Score &score);

Q_SIGNALS:
    void searchTermChanged();
    void wordsChanged();
    void uniqueWordsChanged();
    void stringCompareOptionsChanged();

private:
    void updateTerm();
    std::shared_ptr<const std::vector<Score>> scoresOf(const QList<void *> &objects) const;
    Score scoreOfRecord(const void *object, qsizetype minimumWordLength) const;

    QString m_searchTerm;
    TextCompare::Options m_options;
    TextCompare::Searcher m_searcher;
    QStringList m_words;
    TMXTermWords m_uniqueWords;
    QPointer<TMXPreparedSearch> m_prepared;
};
