#pragma once

#include <lookup/lookup_export.h>

#include <foundation/SortDescriptor.h>

#include <QStringView>

class TMXModelObject_TU;

/*
 * Orders translation units by their source-language or target-language text: the shorter
 * text first, so that a unit that is just the term comes before the sentences that hold it;
 * texts of one length alphabetically, ignoring case first; units without such a text last.
 * Units that tie keep their order. The texts are read in place, once per sort.
 */
class TARVEL_LOOKUP_EXPORT TMXTextLengthSortDescriptor final : public CustomComparator
{
public:
    enum class Side { Source, Target };

    explicit TMXTextLengthSortDescriptor(Side side);

    Side side() const { return m_side; }
    QStringView textOf(const TMXModelObject_TU &unit) const;
    static int compareTexts(QStringView a, QStringView b);

    int compare(const void *a, const void *b, const KeyValueAccess &access) const override;
    Ranking rankingOf(const QList<void *> &objects, const KeyValueAccess &access) const override;

private:
    QStringView textOfRecord(const void *object) const;

    Side m_side;
};
