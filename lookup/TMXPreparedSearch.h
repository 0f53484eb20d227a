#pragma once

#include <lookup/lookup_export.h>

#include <foundation/FoldedTexts.h>
#include <foundation/Predicate.h>

#include <QObject>
#include <QPointer>

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class RecordStore;
class TMXModelObject;

/*
 * The texts of a store's units folded once per field and compare options, so that a look-up
 * of "the source (target, any variant's) text contains the term" is one search over one
 * buffer. The look-up agent's store does not change between loads; any change of its records
 * or of the header's languages drops what was prepared, and the next look-up prepares again.
 * The answers are exactly those of the plain filters on the same texts. Main thread only.
 */
class TARVEL_LOOKUP_EXPORT TMXPreparedSearch final : public QObject
{
    Q_OBJECT
public:
    enum class Field { SourceText, TargetText, AnyVariantText };

    explicit TMXPreparedSearch(RecordStore *store, QObject *parent = nullptr);
    ~TMXPreparedSearch() override;

    // A filter accepting the units whose field contains the term under the options. It asks
    // this search each time it is applied, so after a change it answers from the texts as
    // they are then; `plain` answers once this search is gone.
    Predicate containing(Field field, const QString &term, TextCompare::Options options, const Predicate &plain);
    bool unitContains(const void *unit, Field field, const QString &term, TextCompare::Options options);
    // The units whose field contains the term, in the store's order.
    std::vector<const TMXModelObject *> unitsContaining(Field field, const QString &term, TextCompare::Options options);
    // What is prepared now, in bytes.
    qsizetype memoryBytes() const;
    void drop();

private:
    struct Folded
    {
        FoldedTexts texts;
        std::vector<uint32_t> unitOfText; // position in m_units of each text's unit
    };
    const Folded &folded(Field field, TextCompare::Options options);
    void ensureUnits();

    struct Answer
    {
        Field field;
        QString term;
        TextCompare::Options options;
        QSet<const void *> units;
    };

    QPointer<RecordStore> m_store;
    std::optional<Answer> m_lastAnswer; // the question a filter asks once per unit
    std::vector<const TMXModelObject *> m_units; // live units, in the store's order
    bool m_haveUnits = false;
    std::map<std::pair<Field, TextCompare::Options>, std::unique_ptr<Folded>> m_folded;
};
