/*
 * Keeps folded copies of unit texts and answers search field filters from them. A preparation has
 * three stages: copySlice() walks m_units on the main thread and copies their texts,
 * startFolding() hands the groups to threads, and finishFolding() moves the results into m_groups.
 * A text's index in its group's folds is also its index in unitOfText and roles, which is how a
 * hit leads back to a unit. Store signals fill m_changed and m_gone, and unitsPassing() consults
 * both while walking a list. drop() returns to the empty state, in which edits are ignored until a
 * list is adopted.
 */
#include "PreparedUnitTexts.h"

#include <store/RecordAccess.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace {
// A good part of all units changed: preparing anew is cheaper than testing them one by one.
constexpr qsizetype kChangedShareBeforeNewPreparation = 8; // one in eight

// The bits must match SourceRole and TargetRole, which are private to the class. Zero means no
// restriction rather than no text, so callers test for it before masking.
uint8_t roleMaskOf(DocumentSearch::Scope scope)
{
    switch (scope) {
    case DocumentSearch::Scope::SourceOrTarget: return 1 | 2;
    case DocumentSearch::Scope::Source: return 1;
    case DocumentSearch::Scope::Target: return 2;
    case DocumentSearch::Scope::AnyVariant: return 0; // every text
    }
    return 0;
}

// Gives a list controller the prepared answer whole, narrowed by `within`; asked object by
// object, the plain filter and `within`.
class PreparedFilter final : public CustomPredicate
{
public:
    PreparedFilter(PreparedUnitTexts *texts, DocumentSearch::Scope scope, QString term, TextCompare::Options options,
                   Predicate within)
        : m_texts(texts)
        , m_scope(scope)
        , m_term(std::move(term))
        , m_options(options)
        , m_plain(DocumentSearch::searchFieldPredicate(scope, m_term, options))
        , m_within(std::move(within))
    {
    }
    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return m_plain.evaluate(object, access) && m_within.evaluate(object, access);
    }
    std::optional<QList<void *>> filtered(const QList<void *> &objects, const KeyValueAccess &access) const override
    {
        // The pointer is null once the prepared texts are destroyed, while a predicate may live
        // on. No whole answer is given then, and evaluate() still works because m_plain does not
        // depend on them.
        if (!m_texts)
            return std::nullopt;
        std::optional<QList<void *>> found = m_texts->unitsPassing(objects, m_scope, m_term, m_options);
        // `within` sees the hits alone, so a costly condition is not asked of the units the term
        // already ruled out.
        if (found && !m_within.acceptsEverything())
            return m_within.filtered(*found, access);
        return found;
    }

private:
    QPointer<PreparedUnitTexts> m_texts;
    DocumentSearch::Scope m_scope;
    QString m_term;
    TextCompare::Options m_options;
    // Built from m_term, since the constructor's parameter has been moved from by then. Members
    // are initialized in declaration order, so m_term must stay declared above this one.
    Predicate m_plain;
    Predicate m_within;
};

// Finds the unit an edit belongs to: a unit itself, or the unit of a variant. The result is null
// for other entities, and noteChanged() accepts that.
const TMXModelObject_TU *unitOfRecord(const TMXModelObject *record)
{
    const EntityDescription &entity = record->entity();
    const TMXModel &model = record->store()->model();
    if (&entity == &model.tu())
        return static_cast<const TMXModelObject_TU *>(record);
    if (&entity == &model.tuv())
        return static_cast<const TMXModelObject_TUV *>(record)->tu();
    return nullptr;
}
} // namespace

// A preparation on its way: the texts copied so far, per group, then the threads folding them.
struct PreparedUnitTexts::Preparation
{
    // Texts in chunks of a fixed room, so that copying never moves what was copied before.
    struct Copied
    {
        struct Chunk
        {
            QString chars;
            std::vector<qsizetype> ends; // of each text in `chars`
        };
        std::vector<Chunk> chunks;
        void append(QStringView text);
        void foldInto(FoldedTexts &texts, const std::atomic<bool> &cancelled) const;
    };
    struct Fold
    {
        size_t group;
        FoldedTexts texts;
    };

    Preparation(TextCompare::Options options, uint8_t roles, bool buildsLayout)
        : options(options)
        , roles(roles)
        , buildsLayout(buildsLayout)
    {
    }
    // The flag is set before joining so that the threads leave early. The joins must come before
    // the members go, because the threads read `copied` and write `folds`, and destroying a
    // joinable std::thread ends the program.
    ~Preparation()
    {
        cancelled = true;
        for (std::thread &worker : workers) {
            if (worker.joinable())
                worker.join();
        }
    }

    const TextCompare::Options options;
    const uint8_t roles;     // of the scope asked for; none: every text
    const bool buildsLayout; // the units' places are made by this walk
    size_t nextUnit = 0;
    bool rolesStale = false; // the languages changed while the walk read the roles
    std::vector<Copied> copied; // per group
    QHash<QString, uint32_t> groupOfCode;
    std::vector<Fold> folds; // not resized once the threads run
    std::vector<std::thread> workers;
    std::atomic<bool> cancelled = false;
    // Set to the number of folds before the first thread starts. The thread that brings it to zero
    // posts the call to finishFolding().
    std::atomic<size_t> unfinished = 0;
};

namespace {
constexpr qsizetype kTextsBetweenCancelChecks = 4096;
constexpr size_t kUnitsBetweenClockChecks = 64;
// Counted in QChar units, 1,048,576 of them. It is a reserve rather than a limit: a longer single
// text gets a chunk of its own size.
constexpr qsizetype kChunkChars = qsizetype(1) << 20;
} // namespace

void PreparedUnitTexts::Preparation::Copied::append(QStringView text)
{
    // With 1,048,000 characters in the last chunk, a text of 1,000 would exceed the room and
    // starts a new chunk. Staying within the reserved room is what spares the buffer a
    // reallocation.
    if (chunks.empty() || (chunks.back().chars.size() + text.size() > kChunkChars && !chunks.back().ends.empty())) {
        chunks.emplace_back();
        chunks.back().chars.reserve(std::max(kChunkChars, text.size()));
    }
    chunks.back().chars.append(text);
    chunks.back().ends.push_back(chunks.back().chars.size());
}

// Appends the texts in the order they were copied, so their indexes agree with unitOfText. Ends of
// 3, 3 and 8 give characters 0 to 3, an empty text, and 3 to 8. A cancelled run leaves `texts`
// incomplete, which does no harm as the flag is set only when the whole preparation is being
// destroyed.
void PreparedUnitTexts::Preparation::Copied::foldInto(FoldedTexts &texts, const std::atomic<bool> &cancelled) const
{
    qsizetype folded = 0;
    for (const Chunk &chunk : chunks) {
        qsizetype begin = 0;
        for (const qsizetype end : chunk.ends) {
            if (++folded % kTextsBetweenCancelChecks == 0 && cancelled.load(std::memory_order_relaxed))
                return;
            texts.append(QStringView(chunk.chars).sliced(begin, end - begin));
            begin = end;
        }
    }
    texts.squeeze();
}

PreparedUnitTexts::PreparedUnitTexts(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // An interval of zero runs a slice whenever the event loop is otherwise idle, so input is
    // handled between slices.
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] { copySlice(SliceMilliseconds); });
    connect(store, &RecordStore::recordWillChange, this, &PreparedUnitTexts::recordChanged); // a variant's old unit
    connect(store, &RecordStore::recordDidChange, this, &PreparedUnitTexts::recordChanged);
    connect(store, &RecordStore::objectsDidChange, this, &PreparedUnitTexts::storeChanged);
    connect(store, &RecordStore::willReset, this, &PreparedUnitTexts::drop);
    connect(store, &RecordStore::aboutToBeDestroyed, this, &PreparedUnitTexts::drop);
}

PreparedUnitTexts::~PreparedUnitTexts()
{
    drop();
}

Predicate PreparedUnitTexts::searchFieldPredicate(DocumentSearch::Scope scope, const QString &term,
                                                  TextCompare::Options options, const Predicate &within)
{
    if (term.isEmpty())
        return within;
    return Predicate::custom(std::make_shared<PreparedFilter>(this, scope, term, options, within));
}

// Leaves m_units empty, which makes needsAdoption() true and lets the change handlers return at
// once. m_positions has to go together with m_units, as it maps into that vector.
void PreparedUnitTexts::drop()
{
    m_slices.stop();
    m_preparation.reset(); // waits for its threads, which it has told to stop
    m_units = {};
    m_firstText = {};
    m_groupOfText = {};
    m_groups.clear();
    m_haveRoles = false;
    m_changed.clear();
    m_gone.clear();
    m_positions.clear();
    m_found = {};
}

bool PreparedUnitTexts::isPrepared(TextCompare::Options options) const
{
    return std::any_of(m_groups.begin(), m_groups.end(), [options](const Group &g) { return g.folds.count(options); });
}

bool PreparedUnitTexts::needsAdoption() const
{
    // The 64 gives small documents some slack. With 1,000 units the limit is 1,064 / 8 = 133, so
    // the 134th changed unit calls for a new preparation; with 8 units it is the 10th.
    return m_units.empty() || m_changed.size() * kChangedShareBeforeNewPreparation > qsizetype(m_units.size()) + 64;
}

bool PreparedUnitTexts::isReadyFor(DocumentSearch::Scope scope, TextCompare::Options options) const
{
    const uint8_t roles = roleMaskOf(scope);
    // Folds under other options go on in the background meanwhile: the prepared ones answer.
    if ((m_preparation && m_preparation->buildsLayout) || needsAdoption() || (roles && !m_haveRoles))
        return false;
    // If no group holds a text of these roles the list is empty and this answers ready: the search
    // then finds nothing among the prepared units.
    const std::vector<size_t> groups = groupsFor(roles);
    return std::all_of(groups.begin(), groups.end(), [&](size_t g) { return m_groups[g].folds.count(options) != 0; });
}

// Either joins a running preparation that covers the request, or stops it and starts one that
// does. When places and groups are still usable, only folds are added to them; otherwise `among`
// is adopted as the new list.
bool PreparedUnitTexts::prepareInBackground(const QList<void *> &among, DocumentSearch::Scope scope,
                                            TextCompare::Options options)
{
    if (!m_store)
        return false;
    uint8_t roles = roleMaskOf(scope);
    if (m_preparation) {
        const uint8_t running = m_preparation->roles;
        // A running preparation covers the request if it folds every text, or if the request asks
        // for no role beyond its own. Running for source (1) and asked for target (2), 2 & ~1 is
        // 2, so it does not.
        if (m_preparation->options == options && (!running || (roles && (roles & ~running) == 0)))
            return true;
        // The replacement also does what the stopped one was asked for: source and then target
        // become 3. A request for every text stays 0, as OR-ing it in would wrongly narrow it to
        // the running roles.
        if (m_preparation->options == options)
            roles = running && roles ? uint8_t(running | roles) : 0;
        stopPreparing();
    }
    if (!needsAdoption()) {
        // After a change of language the folds may still serve, and reading the roles again can be
        // enough to be ready without a new preparation.
        if (roles)
            ensureRoles();
        if (isReadyFor(scope, options))
            return true;
        m_preparation = std::make_unique<Preparation>(options, roles, false);
        m_preparation->copied.resize(m_groups.size());
    } else if (adopt(among)) {
        m_preparation = std::make_unique<Preparation>(options, roles, true);
    } else {
        return false;
    }
    // Raised before any thread starts, so that a call still queued by an earlier preparation no
    // longer matches.
    ++m_generation;
    if (qsizetype(m_units.size()) < UnitsPreparedAtOnce)
        finishNow();
    else
        m_slices.start();
    return true;
}

// A preparation that was making the units' places leaves none that could be used.
void PreparedUnitTexts::stopPreparing()
{
    const bool layoutUnfinished = m_preparation && m_preparation->buildsLayout;
    m_slices.stop();
    m_preparation.reset();
    if (layoutUnfinished)
        drop();
}

// Takes the list's units as the ones to prepare; their texts are placed as the walk reaches them.
bool PreparedUnitTexts::adopt(const QList<void *> &among)
{
    const EntityDescription &tuEntity = m_store->model().tu();
    std::vector<const TMXModelObject_TU *> units;
    units.reserve(size_t(among.size()));
    // The whole list is checked before drop(), so a refused list leaves the present preparation as
    // it was.
    for (const void *object : among) {
        const auto *record = static_cast<const TMXModelObject *>(object);
        if (record->isFault() || &record->entity() != &tuEntity || record->store() != m_store)
            return false;
        units.push_back(static_cast<const TMXModelObject_TU *>(record));
    }
    drop();
    m_units = std::move(units);
    // One more than the units, for the closing entry that startFolding() adds.
    m_firstText.reserve(m_units.size() + 1);
    return true;
}

// The groups a search in texts of these roles reads; all for none.
std::vector<size_t> PreparedUnitTexts::groupsFor(uint8_t roles) const
{
    std::vector<size_t> groups;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (!roles || (m_groups[g].rolesHeld & roles))
            groups.push_back(g);
    }
    return groups;
}

bool PreparedUnitTexts::ensurePrepared(const QList<void *> &among, DocumentSearch::Scope scope,
                                       TextCompare::Options options)
{
    // A second round is needed when the languages changed during a running preparation: the first
    // finishes it, the second reads the roles again and folds the groups that now matter. Nothing
    // is folded twice, as startFolding() skips folds that exist.
    for (int attempt = 0; attempt < 2 && !isReadyFor(scope, options); ++attempt) {
        if (!prepareInBackground(among, scope, options))
            return false;
        if (m_preparation)
            finishNow();
    }
    return isReadyFor(scope, options);
}

// Copies the texts of the next units for the given time, then sets the threads to fold them.
void PreparedUnitTexts::copySlice(qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    Preparation &p = *m_preparation;
    while (p.nextUnit < m_units.size()) {
        copyUnit(p.nextUnit++);
        // Reading the clock for each unit would cost time, so a slice can overrun by up to 63
        // units. finishNow() passes the largest value and thus gets through in one call.
        if (p.nextUnit % kUnitsBetweenClockChecks == 0 && clock.elapsed() >= milliseconds)
            return;
    }
    // The timer stops first, as its next tick would find no units to copy or no preparation at
    // all. With nothing to fold, startFolding() destroys the preparation, so `p` must not be used
    // after it.
    m_slices.stop();
    startFolding();
}

// The unit's places among the texts and groups, and which of its texts are source and target.
// A unit gone meanwhile has none.
void PreparedUnitTexts::placeTexts(size_t position)
{
    Preparation &p = *m_preparation;
    // Recorded even for a unit that is gone, which gets an empty range and keeps m_firstText
    // aligned with m_units. Example: a unit with en and de, then one with en, give first texts 0
    // and 2, groups 0, 1, 0, and unitOfText {0, 1} for en and {0} for de.
    m_firstText.push_back(uint32_t(m_groupOfText.size()));
    const TMXModelObject_TU *tu = m_units[position];
    if (m_gone.contains(tu))
        return;
    const TMXModelObject_TUV *source = tu->sourceLanguageTuv();
    const TMXModelObject_TUV *target = tu->targetLanguageTuv();
    for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
        auto it = p.groupOfCode.constFind(tuv->xml__lang());
        if (it == p.groupOfCode.cend()) {
            // A new code takes the next index in m_groups, and `copied` grows with it, since both
            // are reached by the same group number.
            it = p.groupOfCode.insert(tuv->xml__lang(), uint32_t(m_groups.size()));
            m_groups.emplace_back();
            p.copied.emplace_back();
        }
        Group &group = m_groups[*it];
        // A variant that is both source and target gets 3, and one that is neither gets 0.
        // rolesHeld collects these bits so that groupsFor() can pass over whole groups.
        const uint8_t role = uint8_t((tuv == source ? SourceRole : 0) | (tuv == target ? TargetRole : 0));
        m_groupOfText.push_back(*it);
        group.unitOfText.push_back(uint32_t(position));
        group.roles.push_back(role);
        group.rolesHeld |= role;
    }
}

// One text per place; a unit changed since its places were made keeps them, now never read.
void PreparedUnitTexts::copyUnit(size_t position)
{
    Preparation &p = *m_preparation;
    if (p.buildsLayout)
        placeTexts(position);
    const TMXModelObject_TU *tu = m_units[position];
    const bool unchanged = !m_changed.contains(tu);
    // While places are being made the next unit's first text is not known yet, so the range ends
    // at the last text placed.
    const uint32_t end = p.buildsLayout ? uint32_t(m_groupOfText.size()) : m_firstText[position + 1];
    for (uint32_t t = m_firstText[position], k = 0; t < end; ++t, ++k) {
        // An empty text is still appended for a changed unit. Leaving it out would shift the later
        // texts of the group against unitOfText and credit their hits to the wrong units.
        const bool read = unchanged && k < uint32_t(tu->tuvs().size());
        p.copied[m_groupOfText[t]].append(read ? tu->tuvs()[k]->segView() : QStringView());
    }
}

// Every text is copied: each group the search reads and that is not folded yet folds on a
// thread of its own, from the copies alone.
void PreparedUnitTexts::startFolding()
{
    Preparation &p = *m_preparation;
    if (p.buildsLayout) {
        // Closes the last unit's range, so that n units have n + 1 entries. It must come before
        // ensureRoles(), which reads the entry after each unit.
        m_firstText.push_back(uint32_t(m_groupOfText.size()));
        // If a language changed during the walk, some roles were read before and some after it, so
        // they are not accepted as a whole.
        m_haveRoles = !p.rolesStale;
        if (p.roles)
            ensureRoles();
    }
    // A group folded by an earlier search under these options is passed over: after a source
    // search, one for source and target folds just the groups still missing.
    for (const size_t g : groupsFor(p.roles)) {
        if (!m_groups[g].folds.count(p.options))
            p.folds.push_back({g, FoldedTexts(p.options)});
    }
    p.unfinished = p.folds.size();
    if (p.folds.empty()) {
        finishFolding(m_generation);
        return;
    }
    for (Preparation::Fold &fold : p.folds) {
        // The generation is captured by value because the thread must not read the member, which
        // the main thread may change. The result is handed over by a queued call, so m_groups is
        // touched on the main thread alone.
        p.workers.emplace_back([this, &p, &fold, generation = m_generation] {
            p.copied[fold.group].foldInto(fold.texts, p.cancelled);
            if (--p.unfinished == 0 && !p.cancelled)
                QMetaObject::invokeMethod(this, [this, generation] { finishFolding(generation); }, Qt::QueuedConnection);
        });
    }
}

void PreparedUnitTexts::finishFolding(quint64 generation)
{
    // Ignores a call queued by a preparation that was stopped, replaced, or already completed by
    // finishNow().
    if (generation != m_generation || !m_preparation || m_preparation->unfinished != 0)
        return;
    // Taken out of the member first, so that isPreparing() is false and a receiver of the signal
    // can start another preparation.
    const std::unique_ptr<Preparation> done = std::move(m_preparation);
    // The wait is short: the threads have finished folding and at most have their closing call
    // left to make.
    for (std::thread &worker : done->workers)
        worker.join();
    for (Preparation::Fold &fold : done->folds)
        m_groups[fold.group].folds.emplace(done->options, std::move(fold.texts));
    Q_EMIT preparationFinished();
}

// The rest of the preparation, with this thread waiting.
void PreparedUnitTexts::finishNow()
{
    // Copying is still to be done, or the threads were not started. If they are already running,
    // waiting for them is enough.
    if (m_preparation->nextUnit < m_units.size() || m_preparation->workers.empty())
        copySlice(std::numeric_limits<qint64>::max());
    // With nothing to fold, copySlice() has already completed the preparation and destroyed it.
    if (!m_preparation)
        return;
    for (std::thread &worker : m_preparation->workers)
        worker.join();
    // finishFolding() joins the workers too, and joining a thread a second time throws.
    m_preparation->workers.clear();
    finishFolding(m_generation);
}

// Works out the roles again from the units, keeping places and folds. Both role fields are cleared
// first, because a group may have lost the source or target language.
void PreparedUnitTexts::ensureRoles()
{
    if (m_haveRoles)
        return;
    for (Group &group : m_groups) {
        group.roles.assign(group.unitOfText.size(), 0);
        group.rolesHeld = 0;
    }
    // Texts are stored per unit but roles per group, so a counter for each group recovers the
    // place: groups 0, 1, 0 give places 0, 0, 1.
    std::vector<uint32_t> next(m_groups.size(), 0); // the place in its group of each text in turn
    for (size_t i = 0; i < m_units.size(); ++i) {
        const TMXModelObject_TU *tu = m_units[i];
        const bool unchanged = !m_changed.contains(tu) && !tu->isFault(); // a deleted unit is not read
        const TMXModelObject_TUV *source = unchanged ? tu->sourceLanguageTuv() : nullptr;
        const TMXModelObject_TUV *target = unchanged ? tu->targetLanguageTuv() : nullptr;
        for (uint32_t t = m_firstText[i], k = 0; t < m_firstText[i + 1]; ++t, ++k) {
            Group &group = m_groups[m_groupOfText[t]];
            // Counted before the skip below, since a changed unit still occupies its places. Its
            // roles stay 0, and unitsPassing() tests it directly.
            const uint32_t place = next[m_groupOfText[t]]++;
            if (!unchanged || k >= uint32_t(tu->tuvs().size()))
                continue;
            const TMXModelObject_TUV *tuv = tu->tuvs()[k];
            const uint8_t role = uint8_t((tuv == source ? SourceRole : 0) | (tuv == target ? TargetRole : 0));
            group.roles[place] = role;
            group.rolesHeld |= role;
        }
    }
    m_haveRoles = true;
}

// Sets one bit per unit with a hit, so several hits in a unit count once. The groups must have
// been folded under the options, as at() throws otherwise; unitsPassing() ensures this first.
void PreparedUnitTexts::markFound(DocumentSearch::Scope scope, const QString &term, TextCompare::Options options)
{
    const uint8_t roles = roleMaskOf(scope);
    const std::vector<size_t> groups = groupsFor(roles);
    // Rounded up to whole words: 130 units need 3. Unit 70 is bit 6 of word 1.
    m_found.assign((m_units.size() + 63) / 64, 0);
    for (const size_t g : groups) {
        const Group &group = m_groups[g];
        group.folds.at(options).forEachContaining(term, [&](qsizetype text, qsizetype) {
            if (!roles || (group.roles[size_t(text)] & roles)) {
                const uint32_t unit = group.unitOfText[size_t(text)];
                m_found[unit >> 6] |= uint64_t(1) << (unit & 63);
            }
        });
    }
}

std::optional<uint32_t> PreparedUnitTexts::positionOf(const void *unit)
{
    // Built on the first lookup, as a list in the prepared order can be walked without it. It
    // stays valid until drop(), because m_units is not altered in between.
    if (m_positions.isEmpty()) {
        m_positions.reserve(qsizetype(m_units.size()));
        for (size_t i = 0; i < m_units.size(); ++i)
            m_positions.insert(m_units[i], uint32_t(i));
    }
    const auto it = m_positions.constFind(unit);
    return it == m_positions.cend() ? std::nullopt : std::optional<uint32_t>(*it);
}

// The list is mostly in the prepared order, with some units gone and some come: one walk along
// both; a unit found elsewhere (the list was ordered anew) is looked up.
std::optional<QList<void *>> PreparedUnitTexts::unitsPassing(const QList<void *> &among, DocumentSearch::Scope scope,
                                                             const QString &term, TextCompare::Options options)
{
    if (term.isEmpty())
        return among;
    if (!ensurePrepared(among, scope, options))
        return std::nullopt;
    markFound(scope, term, options);
    const Predicate plain = DocumentSearch::searchFieldPredicate(scope, term, options);
    const RecordAccess &access = *RecordAccess::shared();
    QList<void *> passing;
    const size_t count = m_units.size();
    size_t next = 0;
    for (void *object : among) {
        // Asked first, because a changed unit's bit still reflects its old text, or the empty one
        // copied in its place.
        if (!m_changed.isEmpty() && m_changed.contains(object)) {
            if (plain.evaluate(object, access))
                passing.append(object);
            // The walk steps past the unit here too, or the units after it would each need a
            // lookup.
            if (next < count && m_units[next] == object)
                ++next;
            continue;
        }
        // With A, B, C prepared and B deleted, the list A, C skips B here and finds C in step,
        // without building the position table.
        while (next < count && m_units[next] != object && m_gone.contains(m_units[next]))
            ++next;
        std::optional<uint32_t> position;
        if (next < count && m_units[next] == object) {
            // A position behind `next` is kept as well, without moving the walk back. Prepared as
            // A, B, C and listed as C, A, B, the walk jumps to its end at C, and A and B are
            // answered from their looked-up positions.
            position = uint32_t(next++);
        } else if ((position = positionOf(object)) && *position >= next) {
            next = *position + 1; // in step again past units not heard of as gone yet
        }
        // A unit without a position was not prepared, so there is no bit for it and its texts are
        // tested directly.
        if (position ? isFound(*position) : plain.evaluate(object, access))
            passing.append(object);
    }
    return passing;
}

void PreparedUnitTexts::noteChanged(const TMXModelObject_TU *unit)
{
    if (unit && !m_units.empty())
        m_changed.insert(unit);
}

void PreparedUnitTexts::recordChanged(TMXModelObject *record, const QString &key)
{
    if (m_units.empty())
        return;
    const TMXModel &model = record->store()->model();
    if (&record->entity() == &model.header()) {
        if (key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes") {
            m_haveRoles = false;
            // Clearing m_haveRoles is not enough while places are being made, since startFolding()
            // would set it again at the end of the walk.
            if (m_preparation)
                m_preparation->rolesStale = true;
        }
        return;
    }
    // A moved variant affects two units. This handler runs before and after the change, so it
    // notes the old parent and then the new one.
    if (&record->entity() == &model.tuv() && (key == u"segValue" || key == u"xml__lang" || key == u"parent"))
        noteChanged(unitOfRecord(record));
    else if (&record->entity() == &model.tu() && key == u"tuvs")
        noteChanged(unitOfRecord(record));
}

// Units that came or went, and those whose variants did or changed in this turn. A unit itself
// updated is not: renumbering reports every unit it moved, and its texts changes announce.
void PreparedUnitTexts::storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &updated,
                                     const QList<TMXModelObject *> &deleted)
{
    if (m_units.empty())
        return;
    const EntityDescription &tuv = m_store->model().tuv();
    for (const QList<TMXModelObject *> *records : {&inserted, &updated, &deleted}) {
        for (const TMXModelObject *record : *records) {
            if (!record->isFault() && (records != &updated || &record->entity() == &tuv))
                noteChanged(unitOfRecord(record));
        }
    }
    const EntityDescription &tu = m_store->model().tu();
    // Faults are included here, unlike above, because only the record's entity and address are
    // used.
    for (const TMXModelObject *record : deleted) {
        if (&record->entity() == &tu)
            m_gone.insert(record);
    }
}

qsizetype PreparedUnitTexts::memoryBytes() const
{
    size_t bytes = m_units.capacity() * sizeof(void *) + m_firstText.capacity() * sizeof(uint32_t)
        + m_groupOfText.capacity() * sizeof(uint16_t) + m_found.capacity() * sizeof(uint64_t);
    for (const Group &group : m_groups) {
        bytes += group.unitOfText.capacity() * sizeof(uint32_t) + group.roles.capacity();
        // Each set of compare options has its own folded texts, and these are kept side by side
        // until drop().
        for (const auto &[options, texts] : group.folds)
            bytes += size_t(texts.memoryBytes());
    }
    return qsizetype(bytes);
}
