#include "TMXPreparedSearch.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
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

// Accepts the units the prepared texts find; the plain filter once they are gone.
class FoundUnits final : public CustomPredicate
{
public:
    FoundUnits(TMXPreparedSearch *search, TMXPreparedSearch::Field field, const QString &term,
               TextCompare::Options options, const Predicate &plain)
        : m_search(search)
        , m_field(field)
        , m_term(term)
        , m_options(options)
        , m_plain(plain)
    {
    }
    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return m_search ? m_search->unitContains(object, m_field, m_term, m_options) : m_plain.evaluate(object, access);
    }
    std::optional<QList<void *>> filtered(const QList<void *> &objects, const KeyValueAccess &) const override
    {
        if (!m_search)
            return std::nullopt;
        return m_search->unitsContaining(objects, m_field, m_term, m_options);
    }

private:
    QPointer<TMXPreparedSearch> m_search;
    TMXPreparedSearch::Field m_field;
    QString m_term;
    TextCompare::Options m_options;
    Predicate m_plain;
};
} // namespace

TMXPreparedSearch::TMXPreparedSearch(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(store, &RecordStore::recordDidChange, this, &TMXPreparedSearch::recordChanged);
    connect(store, &RecordStore::objectsDidChange, this, &TMXPreparedSearch::drop);
    connect(store, &RecordStore::didReset, this, &TMXPreparedSearch::drop);
}

TMXPreparedSearch::~TMXPreparedSearch() = default;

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
    m_lastAnswer.reset();
    for (auto &[options, f] : m_folded) {
        for (Group &group : f->groups) {
            group.roles = {};
            group.rolesHeld = 0;
        }
        f->hasRoles = false;
    }
}

void TMXPreparedSearch::drop()
{
    m_lastAnswer.reset();
    m_folded.clear();
    m_units = {};
    m_found = {};
    m_haveUnits = false;
}

void TMXPreparedSearch::ensureUnits()
{
    if (m_haveUnits || !m_store)
        return;
    for (const TMXModelObject *unit : m_store->fetch(m_store->model().tu()))
        m_units.push_back(unit);
    m_haveUnits = true;
}

TMXPreparedSearch::Folded &TMXPreparedSearch::folded(TextCompare::Options options)
{
    std::unique_ptr<Folded> &slot = m_folded[options];
    if (slot)
        return *slot;
    ensureUnits();
    slot = std::make_unique<Folded>();
    Folded &f = *slot;
    CodeNumbers groupOfCode;
    for (size_t i = 0; i < m_units.size(); ++i) {
        for (const TMXModelObject_TUV *tuv : static_cast<const TMXModelObject_TU *>(m_units[i])->tuvs()) {
            const size_t number = groupOfCode.numberOf(tuv->xml__lang());
            if (number == f.groups.size())
                f.groups.push_back(Group{FoldedTexts(options), {}, {}, 0});
            Group &group = f.groups[number];
            group.texts.append(tuv->segView());
            group.unitOfText.push_back(uint32_t(i));
        }
    }
    for (Group &group : f.groups) {
        group.texts.squeeze();
        group.unitOfText.shrink_to_fit();
    }
    return f;
}

// Visits the variants in the order `folded` added them, so that each group's n-th text is the
// n-th variant it took.
void TMXPreparedSearch::assignRoles(Folded &f)
{
    if (f.hasRoles)
        return;
    CodeNumbers groupOfCode;
    for (const TMXModelObject *record : m_units) {
        const auto *tu = static_cast<const TMXModelObject_TU *>(record);
        const TMXModelObject_TUV *source = tu->sourceLanguageTuv();
        const TMXModelObject_TUV *target = tu->targetLanguageTuv();
        for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
            Group &group = f.groups[groupOfCode.numberOf(tuv->xml__lang())];
            const uint8_t role = uint8_t((tuv == source ? SourceRole : 0) | (tuv == target ? TargetRole : 0));
            group.roles.push_back(role);
            group.rolesHeld |= role;
        }
    }
    f.hasRoles = true;
}

std::vector<const TMXModelObject *> TMXPreparedSearch::unitsContaining(Field field, const QString &term,
                                                                        TextCompare::Options options)
{
    Folded &f = folded(options);
    const uint8_t role = field == Field::SourceText ? SourceRole : field == Field::TargetText ? TargetRole : 0;
    if (role)
        assignRoles(f);
    // Marks on a bit per unit keep one entry per unit and the store's order, whichever
    // groups and parts of a group the matches came from.
    m_found.assign((m_units.size() + 63) / 64, 0);
    for (const Group &group : f.groups) {
        if (role && !(group.rolesHeld & role))
            continue;
        group.texts.forEachContaining(term, [&](qsizetype text, qsizetype) {
            if (!role || (group.roles[size_t(text)] & role)) {
                const uint32_t unit = group.unitOfText[size_t(text)];
                m_found[unit >> 6] |= uint64_t(1) << (unit & 63);
            }
        });
    }
    std::vector<const TMXModelObject *> units;
    for (size_t word = 0; word < m_found.size(); ++word) {
        for (uint64_t bits = m_found[word]; bits; bits &= bits - 1)
            units.push_back(m_units[word * 64 + size_t(__builtin_ctzll(bits))]);
    }
    return units;
}

std::optional<QList<void *>> TMXPreparedSearch::unitsContaining(const QList<void *> &among, Field field,
                                                                 const QString &term, TextCompare::Options options)
{
    // The list is what the store holds now, in the order the answer is to come in; prepared
    // texts of other units, or in another order, are prepared anew for it.
    ensureUnits();
    if (size_t(among.size()) != m_units.size() || !std::equal(m_units.begin(), m_units.end(), among.begin())) {
        if (!m_store || !std::all_of(among.begin(), among.end(), [this](const void *object) {
                const auto *record = static_cast<const TMXModelObject *>(object);
                return record->store() == m_store && &record->entity() == &m_store->model().tu();
            }))
            return std::nullopt;
        drop();
        m_units.reserve(size_t(among.size()));
        for (const void *unit : among)
            m_units.push_back(static_cast<const TMXModelObject *>(unit));
        m_haveUnits = true;
    }
    const std::vector<const TMXModelObject *> units = unitsContaining(field, term, options);
    QList<void *> found;
    found.reserve(qsizetype(units.size()));
    for (const TMXModelObject *unit : units)
        found.append(const_cast<TMXModelObject *>(unit));
    return found;
}

Predicate TMXPreparedSearch::containing(Field field, const QString &term, TextCompare::Options options,
                                        const Predicate &plain)
{
    return Predicate::custom(std::make_shared<FoundUnits>(this, field, term, options, plain));
}

bool TMXPreparedSearch::unitContains(const void *unit, Field field, const QString &term, TextCompare::Options options)
{
    if (!m_lastAnswer || m_lastAnswer->field != field || m_lastAnswer->options != options || m_lastAnswer->term != term) {
        const std::vector<const TMXModelObject *> units = unitsContaining(field, term, options);
        m_lastAnswer = Answer{field, term, options, QSet<const void *>(units.begin(), units.end())};
    }
    return m_lastAnswer->units.contains(unit);
}

qsizetype TMXPreparedSearch::memoryBytes() const
{
    qsizetype bytes = qsizetype(m_units.capacity() * sizeof(void *) + m_found.capacity() * sizeof(uint64_t));
    for (const auto &[key, f] : m_folded) {
        for (const Group &group : f->groups)
            bytes += group.texts.memoryBytes()
                     + qsizetype(group.unitOfText.capacity() * sizeof(uint32_t) + group.roles.capacity());
    }
    return bytes;
}
