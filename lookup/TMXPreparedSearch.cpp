#include "TMXPreparedSearch.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QSet>

namespace {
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
    // Any change of the records or of the languages they are read in: prepare anew.
    connect(store, &RecordStore::recordDidChange, this, &TMXPreparedSearch::drop);
    connect(store, &RecordStore::objectsDidChange, this, &TMXPreparedSearch::drop);
    connect(store, &RecordStore::didReset, this, &TMXPreparedSearch::drop);
}

TMXPreparedSearch::~TMXPreparedSearch() = default;

void TMXPreparedSearch::drop()
{
    m_lastAnswer.reset();
    m_folded.clear();
    m_units = {};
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

const TMXPreparedSearch::Folded &TMXPreparedSearch::folded(Field field, TextCompare::Options options)
{
    std::unique_ptr<Folded> &slot = m_folded[{field, options}];
    if (slot)
        return *slot;
    ensureUnits();
    slot = std::make_unique<Folded>(Folded{FoldedTexts(options), {}});
    for (size_t i = 0; i < m_units.size(); ++i) {
        const auto *tu = static_cast<const TMXModelObject_TU *>(m_units[i]);
        const auto add = [&](const TMXModelObject_TUV *tuv) {
            slot->texts.append(tuv ? tuv->segView() : QStringView());
            slot->unitOfText.push_back(uint32_t(i));
        };
        if (field == Field::SourceText)
            add(tu->sourceLanguageTuv());
        else if (field == Field::TargetText)
            add(tu->targetLanguageTuv());
        else
            for (const TMXModelObject_TUV *tuv : tu->tuvs())
                add(tuv);
    }
    slot->texts.squeeze();
    slot->unitOfText.shrink_to_fit();
    return *slot;
}

std::vector<const TMXModelObject *> TMXPreparedSearch::unitsContaining(Field field, const QString &term,
                                                                        TextCompare::Options options)
{
    const Folded &f = folded(field, options);
    std::vector<const TMXModelObject *> units;
    uint32_t last = UINT32_MAX;
    for (const qsizetype text : f.texts.containing(term)) {
        const uint32_t unit = f.unitOfText[size_t(text)];
        if (unit != last) // a unit's variants lie side by side: one entry per unit
            units.push_back(m_units[unit]);
        last = unit;
    }
    return units;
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
    qsizetype bytes = qsizetype(m_units.capacity() * sizeof(void *));
    for (const auto &[key, f] : m_folded)
        bytes += f->texts.memoryBytes() + qsizetype(f->unitOfText.capacity() * sizeof(uint32_t));
    return bytes;
}
