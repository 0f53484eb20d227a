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
 * The texts of a store's variants folded once per compare options, so that a look-up of "the
 * source (target, any variant's) text contains the term" is one scan over one buffer. The
 * look-up agent's store does not change between loads: any change of its records drops what
 * was prepared, and a change of the header's languages only which texts are sources and
 * targets; the next look-up prepares again. The answers are exactly those of the plain
 * filters on the same texts. Main thread only.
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
    // The same of `among`, the store's units in the order the answer takes; none when it holds
    // other records.
    std::optional<QList<void *>> unitsContaining(const QList<void *> &among, Field field, const QString &term,
                                                 TextCompare::Options options);
    // What is prepared now, in bytes.
    qsizetype memoryBytes() const;
    void drop();

private:
    // The variants of one language code, folded under one set of options, in the store's order:
    // a look-up in the source or target text reads only the groups those texts are in.
    struct Group
    {
        FoldedTexts texts;
        std::vector<uint32_t> unitOfText; // position in m_units of each text's unit
        // Per text: whether it is its unit's source or target variant, which depends on the
        // header's languages, not on the options; empty until asked.
        std::vector<uint8_t> roles;
        uint8_t rolesHeld = 0; // the roles any of its texts has
    };
    struct Folded
    {
        std::vector<Group> groups;
        bool hasRoles = false;
    };
    enum Role : uint8_t { SourceRole = 1, TargetRole = 2 };

    Folded &folded(TextCompare::Options options);
    void assignRoles(Folded &folded);
    void ensureUnits();
    void recordChanged(TMXModelObject *record, const QString &key);
    void dropRoles();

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
    std::map<TextCompare::Options, std::unique_ptr<Folded>> m_folded;
    std::vector<uint64_t> m_found; // a bit per unit, for the look-up under way
};
