#pragma once

#include <document/DocumentSearch.h>
#include <document/document_export.h>

#include <foundation/FoldedTexts.h>
#include <foundation/Predicate.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

class RecordStore;
class TMXModelObject;
class TMXModelObject_TU;

/*
 * The texts of a document's variants folded once per compare options, so that the search field
 * filters a million units with one scan over one buffer instead of folding every text again.
 * Texts are grouped by language code: the first search under the options prepares the groups it
 * reads (those of the source and target texts, or all), each on a thread of its own while the
 * main thread waits. An edit does not drop them:
 * the units changed, inserted or deleted since are noted, and those that changed or came are
 * tested directly; once they grow to a good part of all, the next search prepares anew. A change
 * of the source or target language only reads again which texts are sources and targets. The
 * answers are exactly those of `DocumentSearch::searchFieldPredicate`. Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT PreparedUnitTexts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreparedUnitTexts)
public:
    explicit PreparedUnitTexts(RecordStore *store, QObject *parent = nullptr);
    ~PreparedUnitTexts() override;

    // The search field's filter, of the units that `within` accepts too: a list controller gets
    // its answer whole from the prepared texts (`within` asked of their hits alone); asked unit
    // by unit, or once this is gone, it answers as the plain filter.
    Predicate searchFieldPredicate(DocumentSearch::Scope scope, const QString &term, TextCompare::Options options,
                                   const Predicate &within = {});
    // The units of `among` (units of the store) that pass, in its order; none when `among`
    // holds other records.
    std::optional<QList<void *>> unitsPassing(const QList<void *> &among, DocumentSearch::Scope scope,
                                              const QString &term, TextCompare::Options options);

    // Units tested directly because they changed since the texts were prepared.
    qsizetype changedUnitCount() const { return m_changed.size(); }
    // Whether texts of some language are prepared under the options.
    bool isPrepared(TextCompare::Options options) const;
    qsizetype memoryBytes() const;
    void drop();

private:
    enum Role : uint8_t { SourceRole = 1, TargetRole = 2 };
    // The texts of one language code, in the prepared order.
    struct Group
    {
        Group() = default;
        Group(Group &&) noexcept = default;
        Group &operator=(Group &&) noexcept = default;
        std::vector<uint32_t> unitOfText; // position in m_units
        std::vector<uint8_t> roles;       // per text, while m_haveRoles
        uint8_t rolesHeld = 0;
        std::map<TextCompare::Options, FoldedTexts> folds;
    };

    bool adopt(const QList<void *> &among);
    std::vector<size_t> groupsFor(uint8_t roles) const;
    void ensureFolds(const std::vector<size_t> &groups, TextCompare::Options options);
    void foldGroup(size_t group, FoldedTexts &texts) const;
    void ensureRoles();
    void markFound(DocumentSearch::Scope scope, const QString &term, TextCompare::Options options);
    bool isFound(uint32_t position) const { return m_found[position >> 6] >> (position & 63) & 1; }
    std::optional<uint32_t> positionOf(const void *unit);
    void noteChanged(const TMXModelObject_TU *unit);
    void recordChanged(TMXModelObject *record, const QString &key);
    void storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &updated,
                      const QList<TMXModelObject *> &deleted);

    QPointer<RecordStore> m_store;
    std::vector<const TMXModelObject_TU *> m_units; // as prepared, in the list's order
    std::vector<uint32_t> m_firstText;               // per unit, then the end: its texts
    std::vector<uint16_t> m_groupOfText;             // per text, in unit order
    std::vector<Group> m_groups;
    bool m_haveRoles = false;
    QSet<const void *> m_changed; // changed or inserted since: tested directly
    QSet<const void *> m_gone;    // deleted since
    QHash<const void *, uint32_t> m_positions; // made when the list's order is not the prepared one
    std::vector<uint64_t> m_found;
};
