#include "PreparedUnitTexts.h"

#include <store/RecordAccess.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <algorithm>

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
    m_unitOfText = {};
    m_roles = {};
    m_haveRoles = false;
    m_folds.clear();
    m_changed.clear();
    m_gone.clear();
    m_positions.clear();
    m_found = {};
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
    for (size_t i = 0; i < m_units.size(); ++i) {
        m_firstText.push_back(uint32_t(m_unitOfText.size()));
        for (qsizetype k = 0; k < m_units[i]->tuvs().size(); ++k)
            m_unitOfText.push_back(uint32_t(i));
    }
    m_firstText.push_back(uint32_t(m_unitOfText.size()));
    return true;
}

void PreparedUnitTexts::ensureFolds(TextCompare::Options options)
{
    if (isPrepared(options))
        return;
    FoldedTexts texts(options);
    for (size_t i = 0; i < m_units.size(); ++i) {
        // A unit changed since its place was taken keeps its count of texts, now never read.
        const auto &tuvs = m_units[i]->tuvs();
        const uint32_t count = m_firstText[i + 1] - m_firstText[i];
        for (uint32_t k = 0; k < count; ++k)
            texts.append(k < uint32_t(tuvs.size()) ? tuvs[k]->segView() : QStringView());
    }
    texts.squeeze();
    m_folds.emplace(options, std::move(texts));
}

void PreparedUnitTexts::ensureRoles()
{
    if (m_haveRoles)
        return;
    m_roles.assign(m_unitOfText.size(), 0);
    for (size_t i = 0; i < m_units.size(); ++i) {
        const TMXModelObject_TU *tu = m_units[i];
        if (tu->isFault() || m_changed.contains(tu))
            continue;
        const TMXModelObject_TUV *source = tu->sourceLanguageTuv();
        const TMXModelObject_TUV *target = tu->targetLanguageTuv();
        const auto &tuvs = tu->tuvs();
        for (uint32_t t = m_firstText[i], k = 0; t < m_firstText[i + 1] && k < uint32_t(tuvs.size()); ++t, ++k)
            m_roles[t] = uint8_t((tuvs[k] == source ? SourceRole : 0) | (tuvs[k] == target ? TargetRole : 0));
    }
    m_haveRoles = true;
}

void PreparedUnitTexts::markFound(DocumentSearch::Scope scope, const QString &term, TextCompare::Options options)
{
    ensureFolds(options);
    const uint8_t roles = roleMaskOf(scope);
    if (roles)
        ensureRoles();
    m_found.assign((m_units.size() + 63) / 64, 0);
    m_folds.at(options).forEachContaining(term, [&](qsizetype text, qsizetype) {
        if (!roles || (m_roles[size_t(text)] & roles)) {
            const uint32_t unit = m_unitOfText[size_t(text)];
            m_found[unit >> 6] |= uint64_t(1) << (unit & 63);
        }
    });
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
    size_t bytes = m_units.capacity() * sizeof(void *) + (m_firstText.capacity() + m_unitOfText.capacity()) * sizeof(uint32_t)
        + m_roles.capacity() + m_found.capacity() * sizeof(uint64_t);
    for (const auto &[options, texts] : m_folds)
        bytes += size_t(texts.memoryBytes());
    return qsizetype(bytes);
}
