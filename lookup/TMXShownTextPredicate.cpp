/*
 * Filters records by whether a term occurs in the text of one chosen variant, or of at least one
 * variant. The factory wraps the filter as a Predicate. Through it, evaluate first makes sure an
 * untyped record is a unit, and evaluateWithObject then picks the variants to search.
 */
#include "TMXShownTextPredicate.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <algorithm>

TMXShownTextPredicate::TMXShownTextPredicate(Field field, const QString &term, TextCompare::Options options)
    : m_field(field)
    , m_searcher(term, options)
{
}

Predicate TMXShownTextPredicate::predicate(Field field, const QString &term, TextCompare::Options options)
{
    return Predicate::custom(std::make_shared<TMXShownTextPredicate>(field, term, options));
}

bool TMXShownTextPredicate::evaluateWithObject(const TMXModelObject_TU &unit) const
{
    // One buffer serves each variant tried, so a view is searched before the next call can
    // overwrite it.
    QString scratch;
    const auto holds = [&](const TMXModelObject_TUV *tuv) {
        return tuv && m_searcher.find(tuv->segViewWithoutMarkup(scratch)).isFound();
    };
    switch (m_field) {
    case Field::SourceText:
        return holds(unit.sourceLanguageTuv());
    case Field::TargetText:
        return holds(unit.targetLanguageTuv());
    case Field::AnyVariantText:
        return std::any_of(unit.tuvs().cbegin(), unit.tuvs().cend(), holds);
    }
    return false;
}

bool TMXShownTextPredicate::evaluate(const void *object, const KeyValueAccess &) const
{
    const auto *record = static_cast<const TMXModelObject *>(object);
    // The downcast below is valid only for records of this entity.
    if (!record || &record->entity() != &TMXModel::shared().tu())
        return false;
    return evaluateWithObject(*static_cast<const TMXModelObject_TU *>(record));
}
