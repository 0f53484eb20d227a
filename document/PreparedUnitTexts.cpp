#include "PreparedUnitTexts.h"

#include <store/RecordAccess.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <algorithm>
#include <thread>

namespace {
// A good part of all units changed: preparing anew is cheaper than testing them one by one.
constexpr qsizetype kChangedShareBeforeNewPreparation = 8; // one in eight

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
        if (!m_texts)
            return std::nullopt;
        std::optional<QList<void *>> found = m_texts->unitsPassing(objects, m_scope, m_term, m_options);
        if (found && !m_within.acceptsEverything())
            return m_within.filtered(*found, access);
        return found;
    }

private:
    QPointer<PreparedUnitTexts> m_texts;
    DocumentSearch::Scope m_scope;
    QString m_term;
    TextCompare::Options m_options;
    Predicate m_plain;
    Predicate m_within;
};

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

PreparedUnitTexts::PreparedUnitTexts(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(store, &RecordStore::recordWillChange, this, &PreparedUnitTexts::recordChanged); // a variant's old unit
    connect(store, &RecordStore::recordDidChange, this, &PreparedUnitTexts::recordChanged);
    connect(store, &RecordStore::objectsDidChange, this, &PreparedUnitTexts::storeChanged);
    connect(store, &RecordStore::willReset, this, &PreparedUnitTexts::drop);
    connect(store, &RecordStore::aboutToBeDestroyed, this, &PreparedUnitTexts::drop);
}

PreparedUnitTexts::~PreparedUnitTexts() = default;

Predicate PreparedUnitTexts::searchFieldPredicate(DocumentSearch::Scope scope, const QString &term,
                                                  TextCompare::Options options, const Predicate &within)
{
    if (term.isEmpty())
        return within;
    return Predicate::custom(std::make_shared<PreparedFilter>(this, scope, term, options, within));
}

void PreparedUnitTexts::drop()
{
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

// Takes the list's units as the ones to prepare, when nothing is prepared or too much changed.
bool PreparedUnitTexts::adopt(const QList<void *> &among)
{
    if (!m_store)
        return false;
    if (!m_units.empty() && m_changed.size() * kChangedShareBeforeNewPreparation <= qsizetype(m_units.size()) + 64)
        return true;
    const EntityDescription &tuEntity = m_store->model().tu();
    std::vector<const TMXModelObject_TU *> units;
    units.reserve(size_t(among.size()));
    for (const void *object : among) {
        const auto *record = static_cast<const TMXModelObject *>(object);
        if (record->isFault() || &record->entity() != &tuEntity || record->store() != m_store)
            return false;
        units.push_back(static_cast<const TMXModelObject_TU *>(record));
    }
    drop();
    m_units = std::move(units);
    m_firstText.reserve(m_units.size() + 1);
    QHash<QString, uint16_t> groupOfCode;
    for (size_t i = 0; i < m_units.size(); ++i) {
        m_firstText.push_back(uint32_t(m_groupOfText.size()));
        for (const TMXModelObject_TUV *tuv : m_units[i]->tuvs()) {
            auto it = groupOfCode.constFind(tuv->xml__lang());
            if (it == groupOfCode.cend()) {
                if (m_groups.size() > UINT16_MAX)
                    return false;
                it = groupOfCode.insert(tuv->xml__lang(), uint16_t(m_groups.size()));
                m_groups.emplace_back();
            }
            m_groupOfText.push_back(*it);
            m_groups[*it].unitOfText.push_back(uint32_t(i));
        }
    }
    m_firstText.push_back(uint32_t(m_groupOfText.size()));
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

// One text per place taken at adoption; a unit changed since keeps its places, now never read.
void PreparedUnitTexts::foldGroup(size_t group, FoldedTexts &texts) const
{
    for (size_t i = 0; i < m_units.size(); ++i) {
        const auto &tuvs = m_units[i]->tuvs();
        for (uint32_t t = m_firstText[i], k = 0; t < m_firstText[i + 1]; ++t, ++k) {
            if (m_groupOfText[t] == group)
                texts.append(k < uint32_t(tuvs.size()) && !m_changed.contains(m_units[i]) ? tuvs[k]->segView() : QStringView());
        }
    }
    texts.squeeze();
}

// The groups fold on threads of their own; the records do not change while this thread waits.
void PreparedUnitTexts::ensureFolds(const std::vector<size_t> &groups, TextCompare::Options options)
{
    std::vector<std::pair<size_t, FoldedTexts>> made;
    for (const size_t g : groups) {
        if (!m_groups[g].folds.count(options))
            made.emplace_back(g, FoldedTexts(options));
    }
    std::vector<std::thread> workers;
    for (auto &[group, texts] : made)
        workers.emplace_back([this, group = group, &texts = texts] { foldGroup(group, texts); });
    for (std::thread &worker : workers)
        worker.join();
    for (auto &[group, texts] : made)
        m_groups[group].folds.emplace(options, std::move(texts));
}

void PreparedUnitTexts::ensureRoles()
{
    if (m_haveRoles)
        return;
    for (Group &group : m_groups) {
        group.roles.assign(group.unitOfText.size(), 0);
        group.rolesHeld = 0;
    }
    std::vector<uint32_t> next(m_groups.size(), 0); // the place in its group of each text in turn
    for (size_t i = 0; i < m_units.size(); ++i) {
        const TMXModelObject_TU *tu = m_units[i];
        const bool unchanged = !tu->isFault() && !m_changed.contains(tu);
        const TMXModelObject_TUV *source = unchanged ? tu->sourceLanguageTuv() : nullptr;
        const TMXModelObject_TUV *target = unchanged ? tu->targetLanguageTuv() : nullptr;
        for (uint32_t t = m_firstText[i], k = 0; t < m_firstText[i + 1]; ++t, ++k) {
            Group &group = m_groups[m_groupOfText[t]];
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

void PreparedUnitTexts::markFound(DocumentSearch::Scope scope, const QString &term, TextCompare::Options options)
{
    const uint8_t roles = roleMaskOf(scope);
    if (roles)
        ensureRoles();
    const std::vector<size_t> groups = groupsFor(roles);
    ensureFolds(groups, options);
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
    if (!adopt(among))
        return std::nullopt;
    markFound(scope, term, options);
    const Predicate plain = DocumentSearch::searchFieldPredicate(scope, term, options);
    const RecordAccess &access = *RecordAccess::shared();
    QList<void *> passing;
    const size_t count = m_units.size();
    size_t next = 0;
    for (void *object : among) {
        if (!m_changed.isEmpty() && m_changed.contains(object)) {
            if (plain.evaluate(object, access))
                passing.append(object);
            if (next < count && m_units[next] == object)
                ++next;
            continue;
        }
        while (next < count && m_units[next] != object && m_gone.contains(m_units[next]))
            ++next;
        std::optional<uint32_t> position;
        if (next < count && m_units[next] == object) {
            position = uint32_t(next++);
        } else if ((position = positionOf(object)) && *position >= next) {
            next = *position + 1; // in step again past units not heard of as gone yet
        }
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
        if (key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes")
            m_haveRoles = false;
        return;
    }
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
        for (const auto &[options, texts] : group.folds)
            bytes += size_t(texts.memoryBytes());
    }
    return qsizetype(bytes);
}
