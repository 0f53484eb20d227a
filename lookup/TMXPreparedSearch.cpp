#include "TMXPreparedSearch.h"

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

bool hasBit(const std::vector<uint64_t> &bits, uint32_t at)
{
    return bits[at >> 6] >> (at & 63) & 1;
}

QList<void *> objectsOf(const std::vector<const TMXModelObject *> &units)
{
    QList<void *> objects;
    objects.reserve(qsizetype(units.size()));
    for (const TMXModelObject *unit : units)
        objects.append(const_cast<TMXModelObject *>(unit));
    return objects;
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

// The texts of every group read in place, and what the thread makes of them.
struct TMXPreparedSearch::Preparation
{
    TextCompare::Options options;
    std::vector<std::vector<QStringView>> textsOfGroup;
    std::vector<std::vector<const TMXModelObject_TUV *>> variantsOfGroup; // whose words are indexed
    std::vector<bool> folding;  // per group: fold its texts
    std::vector<bool> indexing; // per group: index its words
    std::vector<std::optional<FoldedTexts>> folds;
    std::vector<std::unique_ptr<TMXWordIndex>> words;
    std::atomic<bool> cancelled{false};
    quint64 serial = 0;
    std::thread worker;

    void run()
    {
        for (size_t g = 0; g < textsOfGroup.size() && !cancelled; ++g) {
            if (folding[g]) {
                folds[g].emplace(options);
                for (size_t t = 0; t < textsOfGroup[g].size() && !cancelled; ++t)
                    folds[g]->append(textsOfGroup[g][t]);
                folds[g]->squeeze();
            }
            if (indexing[g]) {
                words[g] = std::make_unique<TMXWordIndex>();
                QString scratch;
                for (size_t t = 0; t < variantsOfGroup[g].size() && !cancelled; ++t)
                    appendWords(*words[g], *variantsOfGroup[g][t], scratch);
                words[g]->finish();
            }
        }
    }
};

TMXPreparedSearch::Group::Group() = default;
TMXPreparedSearch::Group::Group(Group &&) noexcept = default;
TMXPreparedSearch::Group::~Group() = default;

TMXPreparedSearch::TMXPreparedSearch(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(store, &RecordStore::recordDidChange, this, &TMXPreparedSearch::recordChanged);
    // The thread reads texts in place: it stops before any of them can change or go.
    connect(store, &RecordStore::recordWillChange, this, [this](TMXModelObject *record) {
        if (&record->entity() != &record->store()->model().header())
            cancelPreparation();
    });
    connect(store, &RecordStore::willReset, this, &TMXPreparedSearch::cancelPreparation);
    connect(store, &RecordStore::aboutToBeDestroyed, this, &TMXPreparedSearch::drop); // its units go with it
    connect(store, &RecordStore::objectsDidChange, this, &TMXPreparedSearch::drop);
    connect(store, &RecordStore::didReset, this, &TMXPreparedSearch::drop);
}

TMXPreparedSearch::~TMXPreparedSearch()
{
    cancelPreparation();
}

void TMXPreparedSearch::prepareInBackground(TextCompare::Options options)
{
    if (m_preparation)
        return;
    ensureRoles();
    auto work = std::make_unique<Preparation>();
    work->options = options;
    work->textsOfGroup.resize(m_groups.size());
    work->variantsOfGroup.resize(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g) {
        work->textsOfGroup[g].reserve(m_groups[g].unitOfText.size());
        work->folding.push_back(!m_groups[g].folds.count(options));
        work->indexing.push_back((m_groups[g].rolesHeld & SourceRole) && !m_groups[g].words);
    }
    if (std::find(work->folding.begin(), work->folding.end(), true) == work->folding.end()
        && std::find(work->indexing.begin(), work->indexing.end(), true) == work->indexing.end())
        return;
    forEachVariant([&](size_t group, uint32_t, uint32_t, const TMXModelObject_TU &, const TMXModelObject_TUV &tuv) {
        work->textsOfGroup[group].push_back(tuv.segView());
        if (work->indexing[group])
            work->variantsOfGroup[group].push_back(&tuv);
    });
    work->folds.resize(m_groups.size());
    work->words.resize(m_groups.size());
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
    Q_EMIT preparingInBackgroundChanged();
}

// Waits for the thread, and takes what it made.
void TMXPreparedSearch::finishPreparation()
{
    if (!m_preparation)
        return;
    const std::unique_ptr<Preparation> work = std::move(m_preparation);
    work->worker.join();
    if (!work->cancelled) {
        for (size_t g = 0; g < m_groups.size(); ++g) {
            if (work->folds[g])
                m_groups[g].folds.try_emplace(work->options, std::move(*work->folds[g]));
            if (work->words[g] && !m_groups[g].words)
                m_groups[g].words = std::move(work->words[g]);
        }
    }
    Q_EMIT preparingInBackgroundChanged();
}

void TMXPreparedSearch::cancelPreparation()
{
    if (!m_preparation)
        return;
    m_preparation->cancelled = true;
    m_preparation->worker.join();
    m_preparation.reset();
    Q_EMIT preparingInBackgroundChanged();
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
    for (Group &group : m_groups) {
        group.roles = {};
        group.rolesHeld = 0;
    }
    m_haveRoles = false;
}

void TMXPreparedSearch::drop()
{
    cancelPreparation();
    dropRoles();
    m_groups.clear();
    m_groups.shrink_to_fit();
    m_haveGroups = false;
    m_units = {};
    m_haveUnits = false;
    m_found = {};
    m_countExactly = {};
    m_pairs = {};
    m_wordsMatched = {};
    m_lastWord = {};
}

void TMXPreparedSearch::ensureUnits()
{
    if (m_haveUnits || !m_store)
        return;
    for (const TMXModelObject *unit : m_store->fetch(m_store->model().tu()))
        m_units.push_back(unit);
    m_haveUnits = true;
}

// The list is what the store holds now, in the order answers are to come in: what was
// prepared for other units, or in another order, is prepared anew for it.
bool TMXPreparedSearch::adopt(const QList<void *> &among)
{
    ensureUnits();
    if (size_t(among.size()) == m_units.size() && std::equal(m_units.begin(), m_units.end(), among.begin()))
        return true;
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
    return true;
}

// Calls visit(group, text number in it, unit position, unit, variant) for every variant, in
// the order the groups took them.
template<typename Visit>
void TMXPreparedSearch::forEachVariant(const Visit &visit) const
{
    CodeNumbers groupOfCode;
    std::vector<uint32_t> textsSoFar(m_groups.size(), 0);
    for (size_t i = 0; i < m_units.size(); ++i) {
        const auto &tu = *static_cast<const TMXModelObject_TU *>(m_units[i]);
        for (const TMXModelObject_TUV *tuv : tu.tuvs()) {
            const size_t group = groupOfCode.numberOf(tuv->xml__lang());
            visit(group, textsSoFar[group]++, uint32_t(i), tu, *tuv);
        }
    }
}

void TMXPreparedSearch::ensureGroups()
{
    if (m_haveGroups)
        return;
    ensureUnits();
    CodeNumbers groupOfCode;
    for (size_t i = 0; i < m_units.size(); ++i) {
        for (const TMXModelObject_TUV *tuv : static_cast<const TMXModelObject_TU *>(m_units[i])->tuvs()) {
            const size_t group = groupOfCode.numberOf(tuv->xml__lang());
            if (group == m_groups.size())
                m_groups.emplace_back();
            m_groups[group].unitOfText.push_back(uint32_t(i));
        }
    }
    for (Group &group : m_groups)
        group.unitOfText.shrink_to_fit();
    m_haveGroups = true;
}

void TMXPreparedSearch::ensureFolds(TextCompare::Options options)
{
    finishPreparation();
    ensureGroups();
    if (m_groups.empty() || m_groups.front().folds.count(options))
        return;
    for (Group &group : m_groups)
        group.folds.try_emplace(options, options);
    forEachVariant([&](size_t group, uint32_t, uint32_t, const TMXModelObject_TU &, const TMXModelObject_TUV &tuv) {
        m_groups[group].folds.at(options).append(tuv.segView());
    });
    for (Group &group : m_groups)
        group.folds.at(options).squeeze();
}

void TMXPreparedSearch::ensureRoles()
{
    ensureGroups();
    if (m_haveRoles)
        return;
    for (Group &group : m_groups)
        group.roles.reserve(group.unitOfText.size());
    const TMXModelObject_TU *unit = nullptr;
    const TMXModelObject_TUV *source = nullptr;
    const TMXModelObject_TUV *target = nullptr;
    forEachVariant([&](size_t group, uint32_t, uint32_t, const TMXModelObject_TU &tu, const TMXModelObject_TUV &tuv) {
        if (&tu != unit) {
            unit = &tu;
            source = tu.sourceLanguageTuv();
            target = tu.targetLanguageTuv();
        }
        const uint8_t role = uint8_t((&tuv == source ? SourceRole : 0) | (&tuv == target ? TargetRole : 0));
        m_groups[group].roles.push_back(role);
        m_groups[group].rolesHeld |= role;
    });
    m_haveRoles = true;
}

// Source texts are in few groups: only those are indexed, and an index outlives a change of
// languages.
void TMXPreparedSearch::ensureWordIndexes()
{
    finishPreparation();
    ensureRoles();
    std::vector<bool> indexing(m_groups.size(), false);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if ((m_groups[g].rolesHeld & SourceRole) && !m_groups[g].words) {
            m_groups[g].words = std::make_unique<TMXWordIndex>();
            indexing[g] = true;
        }
    }
    if (std::find(indexing.begin(), indexing.end(), true) == indexing.end())
        return;
    QString scratch;
    forEachVariant([&](size_t group, uint32_t, uint32_t, const TMXModelObject_TU &, const TMXModelObject_TUV &tuv) {
        if (indexing[group])
            appendWords(*m_groups[group].words, tuv, scratch);
    });
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (indexing[g])
            m_groups[g].words->finish();
    }
}

std::vector<uint32_t> TMXPreparedSearch::foundPositions() const
{
    std::vector<uint32_t> positions;
    for (size_t word = 0; word < m_found.size(); ++word) {
        for (uint64_t bits = m_found[word]; bits; bits &= bits - 1)
            positions.push_back(uint32_t(word * 64 + size_t(__builtin_ctzll(bits))));
    }
    return positions;
}

std::vector<const TMXModelObject *> TMXPreparedSearch::unitsContaining(Field field, const QString &term,
                                                                        TextCompare::Options options)
{
    ensureFolds(options);
    const uint8_t role = field == Field::SourceText ? SourceRole : field == Field::TargetText ? TargetRole : 0;
    if (role)
        ensureRoles();
    // Marks on a bit per unit keep one entry per unit and the store's order, whichever
    // groups and parts of a group the matches came from.
    m_found.assign((m_units.size() + 63) / 64, 0);
    for (const Group &group : m_groups) {
        if (role && !(group.rolesHeld & role))
            continue;
        group.folds.at(options).forEachContaining(term, [&](qsizetype text, qsizetype) {
            if (!role || (group.roles[size_t(text)] & role))
                markFound(group.unitOfText[size_t(text)]);
        });
    }
    std::vector<const TMXModelObject *> units;
    for (const uint32_t unit : foundPositions())
        units.push_back(m_units[unit]);
    return units;
}

std::optional<QList<void *>> TMXPreparedSearch::unitsContaining(const QList<void *> &among, Field field,
                                                                 const QString &term, TextCompare::Options options)
{
    if (!adopt(among))
        return std::nullopt;
    return objectsOf(unitsContaining(field, term, options));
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

std::vector<const TMXModelObject *> TMXPreparedSearch::relevantUnits(const QString &term, TextCompare::Options options,
                                                                      bool allWords)
{
    ensureWordIndexes();
    const qsizetype minimum = TMXTuvWordMatching::minimumRelevanceWordSize();
    const QStringList termWords = TMXStringExtensions::uniqueWordsOfString(term, options);
    const qsizetype required = allWords ? termWords.size() : 0;
    const size_t count = m_units.size();
    m_found.assign((count + 63) / 64, 0);
    m_countExactly.assign((count + 63) / 64, 0);
    m_pairs.assign(count, 0);
    m_wordsMatched.assign(count, 0);
    m_lastWord.assign(count, 0);
    // When case is ignored a variant's word set keeps one spelling per lower-case word: two
    // spellings of one in a text count once. Where they differ in length the one kept decides
    // whether the word is long enough, so such units are counted in full.
    const bool caseUnique = options & TextCompare::CaseInsensitive;
    std::unordered_set<uint64_t> counted; // (text, lower-case form) of texts with case twins
    for (qsizetype w = 0; w < termWords.size(); ++w) {
        if (!TextMunger::meetsMinimumWordLength(termWords.at(w), minimum))
            continue;
        const uint16_t stamp = uint16_t(w + 1);
        for (const Group &group : m_groups) {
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
    const TMXTermWords exactCount(termWords, options);
    std::vector<uint32_t> accepted;
    for (const uint32_t unit : foundPositions()) {
        if (hasBit(m_countExactly, unit)) {
            const TMXModelObject_TUV *tuv = static_cast<const TMXModelObject_TU *>(m_units[unit])->sourceLanguageTuv();
            const TMXTermWords::Match match =
                exactCount.match(TMXTuvWordMatching::uniqueWordsForOptions(*tuv, options), minimum);
            m_pairs[unit] = uint32_t(match.pairs);
            m_wordsMatched[unit] = uint16_t(match.termWordsMatched);
        }
        if (m_pairs[unit] >= 1 && m_wordsMatched[unit] >= required)
            accepted.push_back(unit);
    }
    RelevanceAnswer answer{term, options, allWords, minimum, {}, scoresOfAccepted(accepted, term, options)};
    std::vector<const TMXModelObject *> units;
    units.reserve(accepted.size());
    for (const uint32_t unit : accepted) {
        units.push_back(m_units[unit]);
        answer.units.append(const_cast<TMXModelObject *>(m_units[unit]));
    }
    m_lastRelevance = std::move(answer);
    return units;
}

// Where each accepted unit stands in the relevance ordering: the first occurrence of the whole
// term in its source text, from the folded texts where the fold keeps the text's places, else
// its word count.
std::vector<TMXPreparedSearch::Score> TMXPreparedSearch::scoresOfAccepted(const std::vector<uint32_t> &accepted,
                                                                        const QString &term,
                                                                        TextCompare::Options options)
{
    ensureFolds(options);
    std::vector<Score> scores(accepted.size());
    std::vector<uint32_t> placeOf(m_units.size(), 0);
    for (size_t k = 0; k < accepted.size(); ++k)
        placeOf[accepted[k]] = uint32_t(k + 1);
    const qsizetype foldedLength = TextCompare::folded(term, options).size();
    const TextCompare::Searcher searcher(term, options);
    for (const Group &group : m_groups) {
        if (!(group.rolesHeld & SourceRole))
            continue;
        const FoldedTexts &texts = group.folds.at(options);
        texts.forEachContaining(term, [&](qsizetype text, qsizetype offset) {
            const uint32_t place = placeOf[group.unitOfText[size_t(text)]];
            if (!place || !(group.roles[size_t(text)] & SourceRole))
                return;
            const auto *tu = static_cast<const TMXModelObject_TU *>(m_units[accepted[place - 1]]);
            scores[place - 1].occurrence = texts.keepsPlaces(text) ? TextRange{offset, foldedLength}
                                                                   : searcher.find(tu->sourceLanguageTuv()->segView());
        });
    }
    for (size_t k = 0; k < accepted.size(); ++k) {
        if (foldedLength == 0) // a term of dropped marks only: the folded texts hold no match for it
            scores[k].occurrence = searcher.find(static_cast<const TMXModelObject_TU *>(m_units[accepted[k]])->sourceLanguageTuv()->segView());
        if (!scores[k].occurrence.isFound())
            scores[k].count = m_pairs[accepted[k]];
    }
    return scores;
}

std::optional<QList<void *>> TMXPreparedSearch::relevantUnits(const QList<void *> &among, const QString &term,
                                                               TextCompare::Options options, bool allWords)
{
    if (!adopt(among))
        return std::nullopt;
    relevantUnits(term, options, allWords);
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
        + m_pairs.capacity() * sizeof(uint32_t) + (m_wordsMatched.capacity() + m_lastWord.capacity()) * sizeof(uint16_t);
    for (const Group &group : m_groups) {
        bytes += group.unitOfText.capacity() * sizeof(uint32_t) + group.roles.capacity();
        for (const auto &[options, texts] : group.folds)
            bytes += size_t(texts.memoryBytes());
        if (group.words)
            bytes += size_t(group.words->memoryBytes());
    }
    return qsizetype(bytes);
}
