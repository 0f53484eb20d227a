#pragma once

#include <lookup/TMXWordScoreSortDescriptor.h>
#include <lookup/lookup_export.h>

#include <foundation/FoldedTexts.h>
#include <foundation/Predicate.h>

#include <QObject>
#include <QPointer>

#include <QString>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class RecordStore;
class TMXModelObject;
class TMXWordIndex;

/*
 * What a store's look-ups need, prepared once: the texts of its variants folded per compare
 * options, so that "the source (target, any variant's) text contains the term" is one scan
 * over one buffer, and the words of the source variants indexed, so that the relevance filter
 * and ordering count shared words without segmenting any text. Variants are grouped by
 * language code, so a look-up in the source or target text reads only the groups those texts
 * are in. The look-up agent's store does not change between loads: any change of its records
 * drops what was prepared, and a change of the header's languages only which texts are sources
 * and targets; the next look-up prepares again. The answers are exactly those of the plain
 * filters and the relevance ordering. The units are cut into slices, each prepared and
 * searched on a thread of SearchThreads, so both use every core; the answers of the slices are
 * joined in the store's order. Main thread only.
 */
class TARVEL_LOOKUP_EXPORT TMXPreparedSearch final : public QObject
{
    Q_OBJECT
public:
    enum class Field { SourceText, TargetText, AnyVariantText };
    using Score = TMXWordScoreSortDescriptor::Score;

    explicit TMXPreparedSearch(RecordStore *store, QObject *parent = nullptr);
    ~TMXPreparedSearch() override;

    // A filter accepting the units whose field contains the term under the options. A list
    // controller gets its answer whole from this search as it is when applied; asked unit by
    // unit, or once this search is gone, it answers as `plain`.
    Predicate containing(Field field, const QString &term, TextCompare::Options options, const Predicate &plain);
    // The units whose field contains the term, in the store's order.
    std::vector<const TMXModelObject *> unitsContaining(Field field, const QString &term, TextCompare::Options options);
    // The same of `among`, the store's units in the order the answer takes; none when it holds
    // other records.
    std::optional<QList<void *>> unitsContaining(const QList<void *> &among, Field field, const QString &term,
                                                 TextCompare::Options options);

    // The relevance filter (see TMXWordScorePredicate) answered in the same way.
    Predicate relevant(const QString &term, TextCompare::Options options, bool allWords, const Predicate &plain);
    std::vector<const TMXModelObject *> relevantUnits(const QString &term, TextCompare::Options options, bool allWords);
    std::optional<QList<void *>> relevantUnits(const QList<void *> &among, const QString &term,
                                               TextCompare::Options options, bool allWords);
    // The relevance scores of `units` when they are the answer of the last relevance look-up
    // for the term and options, with the minimum word size as it is now; else none.
    const std::vector<Score> *scoresOf(const QList<void *> &units, const QString &term, TextCompare::Options options) const;

    // Groups the variants, reads which are sources and targets, folds the texts under the
    // options and indexes the source texts' words on threads of its own, so that neither the
    // end of a load nor the first look-ups after it wait for them. The work starts at the next
    // turn of the event loop with a fetch of the units, the only part left to this thread,
    // which then waits for it alone. Only for a store that changes by a reset or its header's
    // languages alone, as the agent's: a change of a record stops the work, and a change of
    // the languages while the thread reads them starts it again at the next turn. Meanwhile
    // the filters of this search answer as their plain filters, unit by unit, which gives the
    // same units in the same order, only more slowly.
    void prepareInBackground(TextCompare::Options options);
    bool isPreparingInBackground() const { return m_preparation || m_pendingOptions; }

Q_SIGNALS:
    // The work on its thread started, or ended (done, stopped or dropped).
    void preparingInBackgroundChanged();

public:

    // What is prepared now, in bytes.
    qsizetype memoryBytes() const;
    void drop();

private:
    using Units = std::vector<const TMXModelObject *>;
    // The variants of one language code, in the store's order.
    struct Group
    {
        Group();
        Group(Group &&) noexcept;
        ~Group();
        std::vector<uint32_t> unitOfText; // position in m_units of each text's unit
        // Per text: whether it is its unit's source or target variant; empty until asked.
        std::vector<uint8_t> roles;
        uint8_t rolesHeld = 0; // the roles any of its texts has
        std::map<TextCompare::Options, FoldedTexts> folds;
        std::unique_ptr<TMXWordIndex> words; // made when the group holds source texts
    };
    // The groups of a run of units, numbered in the order their codes first appear there.
    struct Slice
    {
        Slice(uint32_t begin, uint32_t end);
        Slice(Slice &&) noexcept;
        ~Slice();
        uint32_t begin = 0; // positions in m_units; a multiple of 64, so that no two slices
        uint32_t end = 0;   // share a word of a bit per unit
        std::vector<Group> groups;
    };
    using Slices = std::vector<Slice>;
    enum Role : uint8_t { SourceRole = 1, TargetRole = 2 };
    struct RelevanceAnswer
    {
        QString term;
        TextCompare::Options options;
        bool allWords;
        qsizetype minimumWordSize;
        QList<void *> units;
        std::vector<Score> scores;
    };
    struct Preparation;

    // What the groups are made of, on any thread; each stops early once `stop` is set.
    static Slices emptySlices(size_t units);
    static void makeGroups(const Units &units, Slice &slice, const std::atomic<bool> &stop);
    static void readRoles(const Units &units, Slice &slice, const std::atomic<bool> &stop);
    static void foldTexts(const Units &units, Slice &slice, TextCompare::Options options, const std::atomic<bool> &stop);
    static void indexWords(const Units &units, Slice &slice, const std::atomic<bool> &stop);
    template<typename Visit>
    static void forEachVariant(const Units &units, const Slice &slice, const std::atomic<bool> &stop, const Visit &visit);
    // Calls work(slice) for every slice, side by side on the search threads.
    template<typename Work>
    static void onEverySlice(Slices &slices, const Work &work);
    template<typename Visit>
    void forEachGroup(const Visit &visit) const;

    bool isPrepared(TextCompare::Options options) const;
    void startLater();
    void startPendingPreparation();
    bool startPreparation(TextCompare::Options options);
    void finishPreparation();
    void stopWorker();
    void cancelPreparation();
    void headerWillChange();
    bool adopt(const QList<void *> &among);
    void ensureUnits();
    void ensureGroups();
    void ensureFolds(TextCompare::Options options);
    void ensureRoles();
    void ensureWordIndexes();
    using PositionsPerSlice = std::vector<std::vector<uint32_t>>;
    template<typename Work>
    void onEverySliceAt(const Work &work) const; // work(slice, its number), side by side
    void markFound(uint32_t unit) { m_found[unit >> 6] |= uint64_t(1) << (unit & 63); }
    std::vector<uint32_t> foundIn(const Slice &slice) const;
    void sizeMarks();
    void clearMarks(const Slice &slice);
    QList<void *> unitsAt(const PositionsPerSlice &positions) const;
    static std::vector<const TMXModelObject *> unitsOf(const QList<void *> &objects);
    QList<void *> answerContaining(Field field, const QString &term, TextCompare::Options options);
    void answerRelevance(const QString &term, TextCompare::Options options, bool allWords);
    std::vector<uint32_t> countWords(const Slice &slice, const QStringList &termWords, TextCompare::Options options,
                                     qsizetype minimum, qsizetype required);
    void countInFull(PositionsPerSlice &candidates, const QStringList &termWords, TextCompare::Options options,
                     qsizetype minimum, qsizetype required);
    std::vector<Score> scoresOfAccepted(const PositionsPerSlice &accepted, const QString &term,
                                        TextCompare::Options options);
    void recordChanged(TMXModelObject *record, const QString &key);
    void dropRoles();

    QPointer<RecordStore> m_store;
    std::optional<RelevanceAnswer> m_lastRelevance;
    Units m_units; // live units, in the store's order
    QList<void *> m_adopted; // the list the units were last taken from or found equal to
    bool m_haveUnits = false;
    // While the thread works, the slices are its own, and handed back when it is done.
    Slices m_slices;
    bool m_haveGroups = false;
    bool m_haveRoles = false;
    std::unique_ptr<Preparation> m_preparation; // the work on its thread, none when idle
    // The work to start at the next turn of the event loop: asked for, or stopped for a change
    // of the languages and to start again once the change is made.
    std::optional<TextCompare::Options> m_pendingOptions;
    QTimer m_start;
    quint64 m_preparationSerial = 0;
    // For the look-up under way, per unit: a found bit, and the relevance counts.
    std::vector<uint64_t> m_found; // written by the threads of each slice on words of their own
    std::vector<uint64_t> m_countExactly; // units whose counts the index cannot give
    std::vector<uint32_t> m_pairs;
    std::vector<uint16_t> m_wordsMatched;
    std::vector<uint16_t> m_lastWord;
    std::vector<uint32_t> m_placeOf; // per unit, its place in the relevance answer from 1; 0: none
};
