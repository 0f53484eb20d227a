#pragma once

#include <lookup/lookup_export.h>

#include <foundation/Predicate.h>
#include <foundation/TextCompare.h>

#include <QString>

class TMXModelObject_TU;

/*
 * The text modes' filter: accepts a translation unit whose source, target or any variant's
 * text, read as it is shown (without its markup, TMXSegmentMarkup::textWithoutMarkup),
 * contains the term under the compare options. Tags and the native code they hold match no
 * letters, and a phrase reads on across them. Every record that is not a unit is rejected.
 */
class TARVEL_LOOKUP_EXPORT TMXShownTextPredicate final : public CustomPredicate
{
public:
    enum class Field { SourceText, TargetText, AnyVariantText };

    TMXShownTextPredicate(Field field, const QString &term, TextCompare::Options options);
    static Predicate predicate(Field field, const QString &term, TextCompare::Options options);

    bool evaluateWithObject(const TMXModelObject_TU &unit) const;
    bool evaluate(const void *object, const KeyValueAccess &access) const override;

private:
    Field m_field;
    TextCompare::Searcher m_searcher;
};
