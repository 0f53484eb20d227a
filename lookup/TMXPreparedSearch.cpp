#include "TMXPreparedSearch.h"

#include "SearchThreads.h"
#include "TMXTermWords.h"
#include "TMXTuvWordMatching.h"
#include "TMXWordIndex.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXStringExtensions.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

namespace {
// Words come from the text without its inline markup, which is made for the call where the
// segment has markup: then the index keeps its own copy of the words it sees first there.
void appendWords(TMXWordIndex &index, const TMXModelObject_TUV &tuv, QString &scratch)
{
    const QStringView text = tuv.segViewWithoutMarkup(scratch);
    if (text.data() == tuv.segView().data())
        index.append(text);
    else
        index.appendPassing(text);
}

// Numbers language codes in the order they first appear, the same on every walk over the units.
class CodeNumbers
{
public:
    size_t numberOf(const QString &code)
    {
        if (const auto it = m_numbers.constFind(code); it != m_numbers.cend())
            return *it;
        const size_t number = size_t(m_numbers.size());
        m_numbers.insert(code, number);
        return number;
    }

private:
    QHash<QString, size_t> m_numbers;
};

const std::atomic<bool> kNeverStopped{false}; // for the work done on the calling thread

// Where the term stands in the unit's source text as shown, as the relevance ordering reads it.
TextRange shownOccurrence(const TextCompare::Searcher &searcher, const TMXModelObject_TU &unit)
{
    QString scratch;
    return searcher.find(unit.sourceLanguageTuv()->segViewWithoutMarkup(scratch));
}

bool hasBit(const std::vector<uint64_t> &bits, uint32_t at)
{
    return bits[at >> 6] >> (at & 63) & 1;
}

// Gives a list controller the prepared answer whole; asked object by object, the plain filter.
class PreparedFilter final : public CustomPredicate
{
public:
    using Answer = std::function<std::optional<QList<void *>>(TMXPreparedSearch &, const QList<void *> &)>;
    PreparedFilter(TMXPreparedSearch *search, Answer answer, const Predicate &plain)
        : m_search(search)
        , m_answer(std::move(answer))
        , m_plain(plain)
    {
    }
    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return m_plain.evaluate(object, access);
    }
    // While the search prepares on its thread it has not what the answer needs, and waiting
    // for it would hold the look-up for the whole preparation.
    std::optional<QList<void *>> filtered(const QList<void *> &objects, const KeyValueAccess &) const override
    {
        if (!m_search || m_search->isPreparingInBackground())
            return std::nullopt;
        return m_answer(*m_search, objects);
    }

private:
    QPointer<TMXPreparedSearch> m_search;
    Answer m_answer;
    Predicate m_plain;
};
} // namespace

// The work of the thread: it takes the slices as they are and gives them back whole, unless it
// is stopped, when they go with it. It reads the units' headers only while it reads the roles.
// Each step runs on every slice side by side.
struct TMXPreparedSearch::Preparation
{
    TextCompare::Options options;
    const Units *units = nullptr; // the search's: they stay as they are while the thread runs
    Slices slices;
    bool haveGroups = false;
    bool haveRoles = false;
    bool rolesOutdated = false; // main thread: the languages changed after the thread read them
    std::atomic<bool> readsHeaders{false};
    std::atomic<bool> cancelled{false};
    quint64 serial = 0;
    std::thread worker;

    void run()
    {
        if (!haveGroups)
            slices = emptySlices(units->size());
        onEverySlice(slices, [this](Slice &slice) {
            if (!haveGroups)
                makeGroups(*units, slice, cancelled);
            if (!haveRoles)
                readRoles(*units, slice, cancelled);
        });
        readsHeaders.store(false, std::memory_order_release);
        onEverySlice(slices, [this](Slice &slice) {
            foldTexts(*units, slice, options, cancelled);
            indexWords(*units, slice, cancelled);
        });
    }
};

TMXPreparedSearch::Group::Group() = default;
TMXPreparedSearch::Group::Group(Group &&) noexcept = default;
TMXPreparedSearch::Group::~Group() = default;
TMXPreparedSearch::Slice::Slice(uint32_t begin, uint32_t end)
    : begin(begin)
    , end(end)
{
}
TMXPreparedSearch::Slice::Slice(Slice &&) noexcept = default;
TMXPreparedSearch::Slice::~Slice() = default;

TMXPreparedSearch::TMXPreparedSearch(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_start.setSingleShot(true);
    m_start.setInterval(0);
    connect(&m_start, &QTimer::timeout, this, &TMXPreparedSearch::startPendingPreparation);
    connect(store, &RecordStore::recordDidChange, this, &TMXPreparedSearch::recordChanged);
    // The thread reads texts in place: it stops before any of them can change or go.
    connect(store, &RecordStore::recordWillChange, this, [this](TMXModelObject *record) {
        if (&record->entity() == &record->store()->model().header())
            headerWillChange();
        else
            cancelPreparation();
    });
    connect(store, &RecordStore::willReset, this, &TMXPreparedSearch::cancelPreparation);
    connect(store, &RecordStore::aboutToBeDestroyed, this, &TMXPreparedSearch::drop); // its units go with it
    // Changed records were heard of as they changed: a header's languages must not drop it all.
    connect(store, &RecordStore::objectsDidChange, this,
            [this](const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &,
                   const QList<TMXModelObject *> &deleted) {
                if (!inserted.isEmpty() || !deleted.isEmpty())
                    drop();
            });
    connect(store, &RecordStore::didReset, this, &TMXPreparedSearch::drop);
}

TMXPreparedSearch::~TMXPreparedSearch()
{
    stopWorker();
}

void TMXPreparedSearch::prepareInBackground(TextCompare::Options options)
{
    if (isPreparingInBackground() || isPrepared(options))
        return;
    m_pendingOptions = options;
    startLater();
    Q_EMIT preparingInBackgroundChanged();
}

bool TMXPreparedSearch::isPrepared(TextCompare::Options options) const
{
    bool prepared = m_haveRoles;
    forEachGroup([&](const Group &group) {
        prepared = prepared && group.folds.count(options) && (group.words || !(group.rolesHeld & SourceRole));
    });
    return prepared;
}

// Armed once the turn of the event loop that asks is over, so that the timers already due,
// and the events already waiting, come first.
void TMXPreparedSearch::startLater()
{
    QMetaObject::invokeMethod(&m_start, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void TMXPreparedSearch::startPendingPreparation()
{
    if (!m_pendingOptions)
        return;
    if (!startPreparation(*std::exchange(m_pendingOptions, std::nullopt)))
        Q_EMIT preparingInBackgroundChanged();
}

// False when everything is prepared already.
bool TMXPreparedSearch::startPreparation(TextCompare::Options options)
{
    ensureUnits();
    if (isPrepared(options))
        return false;
    auto work = std::make_unique<Preparation>();
    work->options = options;
    work->units = &m_units;
    work->slices = std::exchange(m_slices, {});
    work->haveGroups = std::exchange(m_haveGroups, false);
    work->haveRoles = std::exchange(m_haveRoles, false);
    work->readsHeaders = !work->haveRoles;
    Preparation *job = work.get();
    const quint64 serial = ++m_preparationSerial; // a freed job's address may come back for the next
    work->serial = serial;
    work->worker = std::thread([this, job, serial] {
        job->run();
        QMetaObject::invokeMethod(this, [this, serial] {
            if (m_preparation && m_preparation->serial == serial)
                finishPreparation();
        }, Qt::QueuedConnection);
    });
    m_preparation = std::move(work);
    return true;
}

// Waits for the thread, and takes back the groups. Work that has yet to start is left to the
// caller, which needs it now.
void TMXPreparedSearch::finishPreparation()
{
    if (m_pendingOptions) {
        m_pendingOptions.reset();
        Q_EMIT preparingInBackgroundChanged();
        return;
    }
    if (!m_preparation)
        return;
    const std::unique_ptr<Preparation> work = std::move(m_preparation);
    work->worker.join();
    m_slices = std::move(work->slices);
    m_haveGroups = true;
    m_haveRoles = true;
    if (work->rolesOutdated)
        dropRoles();
    Q_EMIT preparingInBackgroundChanged();
}

void TMXPreparedSearch::stopWorker()
{
    if (!m_preparation)
        return;
    m_preparation->cancelled = true;
    m_preparation->worker.join();
    m_preparation.reset();
}

void TMXPreparedSearch::cancelPreparation()
{
    if (!isPreparingInBackground())
        return;
    stopWorker();
    m_pendingOptions.reset();
    Q_EMIT preparingInBackgroundChanged();
}

// The thread reads a header's languages while it reads the roles, and nothing of it after: a
// change then stops it, to start again once the change is made, and a later one only outdates
// the roles it read. Meanwhile the search counts as preparing, so that no look-up prepares it
// all on this thread.
void TMXPreparedSearch::headerWillChange()
{
    if (!m_preparation || !m_preparation->readsHeaders.load(std::memory_order_acquire))
        return;
    m_pendingOptions = m_preparation->options;
    stopWorker();
    startLater();
}

void TMXPreparedSearch::recordChanged(TMXModelObject *record, const QString &key)
{
    const bool languages = key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes";
    if (languages && &record->entity() == &record->store()->model().header())
        dropRoles(); // the same texts, read in other languages
    else
        drop();
}

void TMXPreparedSearch::dropRoles()
{
    m_lastRelevance.reset();
    if (m_preparation)
        m_preparation->rolesOutdated = true;
    for (Slice &slice : m_slices) {
        for (Group &group : slice.groups) {
            group.roles = {};
            group.rolesHeld = 0;
        }
    }
    m_haveRoles = false;
}

void TMXPreparedSearch::drop()
{
    cancelPreparation();
    dropRoles();
    m_slices = Slices();
    m_haveGroups = false;
    m_units = {};
    m_haveUnits = false;
    m_adopted = {};
    m_found = {};
    m_countExactly = {};
    m_pairs = {};
    m_wordsMatched = {};
    m_lastWord = {};
    m_placeOf = {};
}

void TMXPreparedSearch::ensureUnits()
{
    if (m_haveUnits || !m_store)
        return;
    const RecordStore::RecordList units = m_store->fetch(m_store->model().tu());
    m_units.assign(units.begin(), units.end());
    m_haveUnits = true;
}

// The list is what the store holds now, in the order answers are to come in: what was
// prepared for other units, or in another order, is prepared anew for it.
bool TMXPreparedSearch::adopt(const QList<void *> &among)
{
    finishPreparation();
    ensureUnits();
    // A list that shares its data with the one adopted last holds its units: shared data is
    // never written, and the copy kept here keeps it from being freed and its place reused.
    if (!m_adopted.isEmpty() && among.constData() == m_adopted.constData() && among.size() == m_adopted.size())
        return true;
    if (size_t(among.size()) == m_units.size() && std::equal(m_units.begin(), m_units.end(), among.begin())) {
        m_adopted = among;
        return true;
    }
    if (!m_store || !std::all_of(among.begin(), among.end(), [this](const void *object) {
            const auto *record = static_cast<const TMXModelObject *>(object);
            return record->store() == m_store && &record->entity() == &m_store->model().tu();
        }))
        return false;
    drop();
    m_units.reserve(size_t(among.size()));
    for (const void *unit : among)
        m_units.push_back(static_cast<const TMXModelObject *>(unit));
    m_haveUnits = true;
    m_adopted = among;
    return true;
}

// Cuts the units into as many slices as there are search threads, each a multiple of 64 units.
TMXPreparedSearch::Slices TMXPreparedSearch::emptySlices(size_t units)
{
    const size_t threads = size_t(SearchThreads::count());
    const size_t size = std::max<size_t>(64, ((units + threads - 1) / threads + 63) / 64 * 64);
    Slices slices;
    for (size_t begin = 0; begin < units; begin += size)
        slices.emplace_back(uint32_t(begin), uint32_t(std::min(units, begin + size)));
    return slices;
}

template<typename Work>
void TMXPreparedSearch::onEverySlice(Slices &slices, const Work &work)
{
    SearchThreads::forEach(slices.size(), [&](size_t at) { work(slices[at]); });
}

template<typename Visit>
void TMXPreparedSearch::forEachGroup(const Visit &visit) const
{
    for (const Slice &slice : m_slices) {
        for (const Group &group : slice.groups)
            visit(group);
    }
}

// Calls visit(group, unit position, unit, variant) for every variant of the slice, the groups
// numbered in the order their codes first appear, the same on every walk over the same units.
template<typename Visit>
void TMXPreparedSearch::forEachVariant(const Units &units, const Slice &slice, const std::atomic<bool> &stop,
                                       const Visit &visit)
{
    CodeNumbers groupOfCode;
    for (size_t i = slice.begin; i < slice.end && !stop.load(std::memory_order_relaxed); ++i) {
        const auto &tu = *static_cast<const TMXModelObject_TU *>(units[i]);
        for (const TMXModelObject_TUV *tuv : tu.tuvs())
            visit(groupOfCode.numberOf(tuv->xml__lang()), uint32_t(i), tu, *tuv);
    }
}

void TMXPreparedSearch::makeGroups(const Units &units, Slice &slice, const std::atomic<bool> &stop)
{
    std::vector<Group> &groups = slice.groups;
    forEachVariant(units, slice, stop, [&](size_t group, uint32_t position, const TMXModelObject_TU &, const TMXModelObject_TUV &) {
        if (group == groups.size())
            groups.emplace_back();
        groups[group].unitOfText.push_back(position);
    });
    for (Group &group : groups)
        group.unitOfText.shrink_to_fit();
}

void TMXPreparedSearch::readRoles(const Units &units, Slice &slice, const std::atomic<bool> &stop)
{
    std::vector<Group> &groups = slice.groups;
    for (Group &group : groups)
        group.roles.reserve(group.unitOfText.size());
    const TMXModelObject_TU *unit = nullptr;
    const TMXModelObject_TUV *source = nullptr;
    const TMXModelObject_TUV *target = nullptr;
    forEachVariant(units, slice, stop, [&](size_t group, uint32_t, const TMXModelObject_TU &tu, const TMXModelObject_TUV &tuv) {
        if (&tu != unit) {
            unit = &tu;
            source = tu.sourceLanguageTuv();
            target = tu.targetLanguageTuv();
        }
        const uint8_t role = uint8_t((&tuv == source ? SourceRole : 0) | (&tuv == target ? TargetRole : 0));
        groups[group].roles.push_back(role);
        groups[group].rolesHeld |= role;
    });
}

void TMXPreparedSearch::foldTexts(const Units &units, Slice &slice, TextCompare::Options options,
                                  const std::atomic<bool> &stop)
{
    std::vector<Group> &groups = slice.groups;
    std::vector<FoldedTexts *> folding(groups.size(), nullptr);
    for (size_t g = 0; g < groups.size(); ++g) {
        if (const auto [at, made] = groups[g].folds.try_emplace(options, options); made)
            folding[g] = &at->second;
    }
    if (std::find_if(folding.begin(), folding.end(), [](const FoldedTexts *texts) { return texts; }) == folding.end())
        return;
    QString scratch;
    forEachVariant(units, slice, stop, [&](size_t group, uint32_t, const TMXModelObject_TU &, const TMXModelObject_TUV &tuv) {
        if (folding[group])
            folding[group]->append(tuv.segViewWithoutMarkup(scratch)); // searched as shown
    });
    for (FoldedTexts *texts : folding) {
        if (texts)
            texts->squeeze();
    }
}

// Source texts are in few groups: only those are indexed, and an index outlives a change of
// languages.
void TMXPreparedSearch::indexWords(const Units &units, Slice &slice, const std::atomic<bool> &stop)
{
    std::vector<Group> &groups = slice.groups;
    std::vector<TMXWordIndex *> indexing(groups.size(), nullptr);
    for (size_t g = 0; g < groups.size(); ++g) {
        if ((groups[g].rolesHeld & SourceRole) && !groups[g].words) {
            groups[g].words = std::make_unique<TMXWordIndex>();
            indexing[g] = groups[g].words.get();
        }
    }
    if (std::find_if(indexing.begin(), indexing.end(), [](const TMXWordIndex *index) { return index; }) == indexing.end())
        return;
    QString scratch;
    forEachVariant(units, slice, stop, [&](size_t group, uint32_t, const TMXModelObject_TU &, const TMXModelObject_TUV &tuv) {
        if (indexing[group])
            appendWords(*indexing[group], tuv, scratch);
    });
    for (TMXWordIndex *index : indexing) {
        if (index)
            index->finish();
    }
}

void TMXPreparedSearch::ensureGroups()
{
    finishPreparation();
    ensureUnits();
    if (m_haveGroups)
        return;
    m_slices = emptySlices(m_units.size());
    onEverySlice(m_slices, [this](Slice &slice) { makeGroups(m_units, slice, kNeverStopped); });
    m_haveGroups = true;
}

void TMXPreparedSearch::ensureFolds(TextCompare::Options options)
{
    ensureGroups();
    onEverySlice(m_slices, [&](Slice &slice) { foldTexts(m_units, slice, options, kNeverStopped); });
}

void TMXPreparedSearch::ensureRoles()
{
    ensureGroups();
    if (m_haveRoles)
        return;
    onEverySlice(m_slices, [this](Slice &slice) { readRoles(m_units, slice, kNeverStopped); });
    m_haveRoles = true;
}

void TMXPreparedSearch::ensureWordIndexes()
{
    ensureRoles();
    onEverySlice(m_slices, [this](Slice &slice) { indexWords(m_units, slice, kNeverStopped); });
}

// The positions of the slice's units marked found, ascending.
std::vector<uint32_t> TMXPreparedSearch::foundIn(const Slice &slice) const
{
    std::vector<uint32_t> positions;
    for (size_t word = slice.begin / 64; word < (size_t(slice.end) + 63) / 64; ++word) {
        for (uint64_t bits = m_found[word]; bits; bits &= bits - 1)
            positions.push_back(uint32_t(word * 64 + size_t(__builtin_ctzll(bits))));
    }
    return positions;
}

// Sizes what a look-up marks per unit; each slice clears its own part.
void TMXPreparedSearch::sizeMarks()
{
    const size_t units = m_units.size();
    m_found.resize((units + 63) / 64);
    m_countExactly.resize(m_found.size());
    m_pairs.resize(units);
    m_wordsMatched.resize(units);
    m_lastWord.resize(units);
    m_placeOf.resize(units);
}

void TMXPreparedSearch::clearMarks(const Slice &slice)
{
    const size_t firstWord = slice.begin / 64;
    const size_t endWord = (size_t(slice.end) + 63) / 64;
    std::fill(m_found.begin() + qsizetype(firstWord), m_found.begin() + qsizetype(endWord), 0);
    std::fill(m_countExactly.begin() + qsizetype(firstWord), m_countExactly.begin() + qsizetype(endWord), 0);
    std::fill(m_pairs.begin() + slice.begin, m_pairs.begin() + slice.end, 0);
    std::fill(m_wordsMatched.begin() + slice.begin, m_wordsMatched.begin() + slice.end, 0);
    std::fill(m_lastWord.begin() + slice.begin, m_lastWord.begin() + slice.end, 0);
    std::fill(m_placeOf.begin() + slice.begin, m_placeOf.begin() + slice.end, 0);
}

template<typename Work>
void TMXPreparedSearch::onEverySliceAt(const Work &work) const
{
    SearchThreads::forEach(m_slices.size(), [&](size_t at) { work(m_slices[at], at); });
}

// The units at the positions found per slice, joined in the slices' order.
QList<void *> TMXPreparedSearch::unitsAt(const PositionsPerSlice &positions) const
{
    std::vector<qsizetype> offsets(positions.size() + 1, 0);
    for (size_t s = 0; s < positions.size(); ++s)
        offsets[s + 1] = offsets[s] + qsizetype(positions[s].size());
    QList<void *> units(offsets.back());
    void **out = units.data();
    onEverySliceAt([&](const Slice &, size_t at) {
        for (size_t k = 0; k < positions[at].size(); ++k)
            out[offsets[at] + qsizetype(k)] = const_cast<TMXModelObject *>(m_units[positions[at][k]]);
    });
    return units;
}

std::vector<const TMXModelObject *> TMXPreparedSearch::unitsOf(const QList<void *> &objects)
{
    std::vector<const TMXModelObject *> units;
    units.reserve(size_t(objects.size()));
    for (const void *object : objects)
        units.push_back(static_cast<const TMXModelObject *>(object));
    return units;
}

QList<void *> TMXPreparedSearch::answerContaining(Field field, const QString &term, TextCompare::Options options)
{
    ensureFolds(options);
    const uint8_t role = field == Field::SourceText ? SourceRole : field == Field::TargetText ? TargetRole : 0;
    if (role)
        ensureRoles();
    // Marks on a bit per unit keep one entry per unit and the store's order, whichever
    // groups and parts of a group the matches came from.
    m_found.resize((m_units.size() + 63) / 64);
    PositionsPerSlice found(m_slices.size());
    onEverySliceAt([&](const Slice &slice, size_t at) {
        std::fill(m_found.begin() + slice.begin / 64, m_found.begin() + (slice.end + 63) / 64, 0);
        for (const Group &group : slice.groups) {
            if (role && !(group.rolesHeld & role))
                continue;
            group.folds.at(options).forEachContaining(term, [&](qsizetype text, qsizetype) {
                if (!role || (group.roles[size_t(text)] & role))
                    markFound(group.unitOfText[size_t(text)]);
            });
        }
        found[at] = foundIn(slice);
    });
    return unitsAt(found);
}

std::vector<const TMXModelObject *> TMXPreparedSearch::unitsContaining(Field field, const QString &term,
                                                                        TextCompare::Options options)
{
    return unitsOf(answerContaining(field, term, options));
}

std::optional<QList<void *>> TMXPreparedSearch::unitsContaining(const QList<void *> &among, Field field,
                                                                 const QString &term, TextCompare::Options options)
{
    if (!adopt(among))
        return std::nullopt;
    return answerContaining(field, term, options);
}

Predicate TMXPreparedSearch::containing(Field field, const QString &term, TextCompare::Options options,
                                        const Predicate &plain)
{
    return Predicate::custom(std::make_shared<PreparedFilter>(
        this, [=](TMXPreparedSearch &search, const QList<void *> &among) {
            return search.unitsContaining(among, field, term, options);
        },
        plain));
}

// Counts, per unit of the slice, the source text's words that match a term word, and gives
// the units found that may pass: those the count accepts, and those to be counted in full.
std::vector<uint32_t> TMXPreparedSearch::countWords(const Slice &slice, const QStringList &termWords,
                                                    TextCompare::Options options, qsizetype minimum,
                                                    qsizetype required)
{
    // When case is ignored a variant's word set keeps one spelling per lower-case word: two
    // spellings of one in a text count once. Where they differ in length the one kept decides
    // whether the word is long enough, so such units are counted in full.
    const bool caseUnique = options & TextCompare::CaseInsensitive;
    std::unordered_set<uint64_t> counted; // (text, lower-case form) of texts with case twins
    for (qsizetype w = 0; w < termWords.size(); ++w) {
        if (!TextMunger::meetsMinimumWordLength(termWords.at(w), minimum))
            continue;
        const uint16_t stamp = uint16_t(w + 1);
        for (const Group &group : slice.groups) {
            if (!(group.rolesHeld & SourceRole))
                continue;
            const TMXWordIndex &index = *group.words;
            counted.clear();
            index.forEachMatch(termWords.at(w), options, minimum, [&](uint32_t text, uint32_t word) {
                if (!(group.roles[text] & SourceRole))
                    return;
                const uint32_t unit = group.unitOfText[text];
                markFound(unit);
                if (caseUnique && index.hasCaseTwins(text)) {
                    if (index.hasUnevenCaseTwins(text)) {
                        m_countExactly[unit >> 6] |= uint64_t(1) << (unit & 63);
                        return;
                    }
                    if (!counted.insert(uint64_t(text) << 32 | index.lowerCaseFormOf(word)).second)
                        return;
                }
                ++m_pairs[unit];
                if (m_lastWord[unit] != stamp) {
                    m_lastWord[unit] = stamp;
                    ++m_wordsMatched[unit];
                }
            });
        }
    }
    std::vector<uint32_t> candidates;
    for (const uint32_t unit : foundIn(slice)) {
        if (hasBit(m_countExactly, unit) || (m_pairs[unit] >= 1 && m_wordsMatched[unit] >= required))
            candidates.push_back(unit);
    }
    return candidates;
}

// The units to be counted in full read their variants' word sets, which the store caches for
// this thread alone.
void TMXPreparedSearch::countInFull(PositionsPerSlice &candidates, const QStringList &termWords,
                                    TextCompare::Options options, qsizetype minimum, qsizetype required)
{
    const TMXTermWords exactCount(termWords, options);
    for (std::vector<uint32_t> &units : candidates) {
        std::erase_if(units, [&](uint32_t unit) {
            if (!hasBit(m_countExactly, unit))
                return false;
            const TMXModelObject_TUV *tuv = static_cast<const TMXModelObject_TU *>(m_units[unit])->sourceLanguageTuv();
            const TMXTermWords::Match match =
                exactCount.match(TMXTuvWordMatching::uniqueWordsForOptions(*tuv, options), minimum);
            m_pairs[unit] = uint32_t(match.pairs);
            m_wordsMatched[unit] = uint16_t(match.termWordsMatched);
            return !(m_pairs[unit] >= 1 && m_wordsMatched[unit] >= required);
        });
    }
}

void TMXPreparedSearch::answerRelevance(const QString &term, TextCompare::Options options, bool allWords)
{
    ensureWordIndexes();
    ensureFolds(options);
    const qsizetype minimum = TMXTuvWordMatching::minimumRelevanceWordSize();
    const QStringList termWords = TMXStringExtensions::uniqueWordsOfString(term, options);
    const qsizetype required = allWords ? termWords.size() : 0;
    sizeMarks();
    PositionsPerSlice accepted(m_slices.size());
    onEverySliceAt([&](const Slice &slice, size_t at) {
        clearMarks(slice);
        accepted[at] = countWords(slice, termWords, options, minimum, required);
    });
    countInFull(accepted, termWords, options, minimum, required);
    m_lastRelevance = RelevanceAnswer{term, options, allWords, minimum, unitsAt(accepted), scoresOfAccepted(accepted, term, options)};
}

// Where each accepted unit stands in the relevance ordering: the first occurrence of the whole
// term in its source text, from the folded texts where the fold keeps the text's places, else
// its word count.
std::vector<TMXPreparedSearch::Score> TMXPreparedSearch::scoresOfAccepted(const PositionsPerSlice &accepted,
                                                                        const QString &term,
                                                                        TextCompare::Options options)
{
    std::vector<uint32_t> offsets(accepted.size() + 1, 0);
    for (size_t s = 0; s < accepted.size(); ++s)
        offsets[s + 1] = offsets[s] + uint32_t(accepted[s].size());
    std::vector<Score> scores(offsets.back());
    const qsizetype foldedLength = TextCompare::folded(term, options).size();
    const TextCompare::Searcher searcher(term, options);
    onEverySliceAt([&](const Slice &slice, size_t at) {
        const std::vector<uint32_t> &units = accepted[at];
        for (size_t k = 0; k < units.size(); ++k)
            m_placeOf[units[k]] = offsets[at] + uint32_t(k) + 1;
        for (const Group &group : slice.groups) {
            if (!(group.rolesHeld & SourceRole))
                continue;
            const FoldedTexts &texts = group.folds.at(options);
            texts.forEachContaining(term, [&](qsizetype text, qsizetype offset) {
                const uint32_t unit = group.unitOfText[size_t(text)];
                const uint32_t place = m_placeOf[unit];
                if (!place || !(group.roles[size_t(text)] & SourceRole))
                    return;
                scores[place - 1].occurrence = texts.keepsPlaces(text)
                    ? TextRange{offset, foldedLength}
                    : shownOccurrence(searcher, *static_cast<const TMXModelObject_TU *>(m_units[unit]));
            });
        }
        for (size_t k = 0; k < units.size(); ++k) {
            Score &score = scores[offsets[at] + k];
            if (foldedLength == 0) // a term of dropped marks only: the folded texts hold no match for it
                score.occurrence = shownOccurrence(searcher, *static_cast<const TMXModelObject_TU *>(m_units[units[k]]));
            if (!score.occurrence.isFound())
                score.count = m_pairs[units[k]];
        }
    });
    return scores;
}

std::vector<const TMXModelObject *> TMXPreparedSearch::relevantUnits(const QString &term, TextCompare::Options options,
                                                                      bool allWords)
{
    answerRelevance(term, options, allWords);
    return unitsOf(m_lastRelevance->units);
}

std::optional<QList<void *>> TMXPreparedSearch::relevantUnits(const QList<void *> &among, const QString &term,
                                                               TextCompare::Options options, bool allWords)
{
    if (!adopt(among))
        return std::nullopt;
    answerRelevance(term, options, allWords);
    return m_lastRelevance->units;
}

Predicate TMXPreparedSearch::relevant(const QString &term, TextCompare::Options options, bool allWords,
                                      const Predicate &plain)
{
    return Predicate::custom(std::make_shared<PreparedFilter>(
        this, [=](TMXPreparedSearch &search, const QList<void *> &among) {
            return search.relevantUnits(among, term, options, allWords);
        },
        plain));
}

const std::vector<TMXPreparedSearch::Score> *TMXPreparedSearch::scoresOf(const QList<void *> &units, const QString &term,
                                                                         TextCompare::Options options) const
{
    const std::optional<RelevanceAnswer> &last = m_lastRelevance;
    if (!last || last->term != term || last->options != options
        || last->minimumWordSize != TMXTuvWordMatching::minimumRelevanceWordSize() || last->units != units)
        return nullptr;
    return &last->scores;
}

qsizetype TMXPreparedSearch::memoryBytes() const
{
    size_t bytes = m_units.capacity() * sizeof(void *) + (m_found.capacity() + m_countExactly.capacity()) * sizeof(uint64_t)
        + (m_pairs.capacity() + m_placeOf.capacity()) * sizeof(uint32_t) + (m_wordsMatched.capacity() + m_lastWord.capacity()) * sizeof(uint16_t);
    forEachGroup([&](const Group &group) {
        bytes += group.unitOfText.capacity() * sizeof(uint32_t) + group.roles.capacity();
        for (const auto &[options, texts] : group.folds)
            bytes += size_t(texts.memoryBytes());
        if (group.words)
            bytes += size_t(group.words->memoryBytes());
    });
    return qsizetype(bytes);
}
