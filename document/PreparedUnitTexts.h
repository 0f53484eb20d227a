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
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class RecordStore;
class TMXModelObject;
class TMXModelObject_TU;

/*
 * The texts of a document's variants folded once per compare options, so that the search field
 * filters a million units with one scan over one buffer instead of folding every text again.
 * Texts are grouped by language code: the first search under the options prepares the groups it
 * reads (those of the source and target texts, or all). `prepareInBackground` does so without
 * holding the main thread: it copies the texts there a slice of a few milliseconds at a time
 * (the threads never read a record), folds each group on a thread of its own and then signals
 * `preparationFinished`; a search asked before that waits for the rest. An edit does not drop them:
 * the units changed, inserted or deleted since are noted, and those that changed or came are
 * tested directly; once they grow to a good part of all, the next search prepares anew. A change
 * of the source or target language only reads again which texts are sources and targets. A reset
 * of the store, or deleting this, stops a preparation and waits for its threads. The answers are
 * exactly those of `DocumentSearch::searchFieldPredicate`. Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT PreparedUnitTexts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreparedUnitTexts)
public:
    // Documents of fewer units are prepared at once: that takes less than a slice.
    static constexpr qsizetype UnitsPreparedAtOnce = 5000;
    static constexpr int SliceMilliseconds = 5; // of copying texts on the main thread at a time

    explicit PreparedUnitTexts(RecordStore *store, QObject *parent = nullptr);
    ~PreparedUnitTexts() override;

    // Whether a search of the scope under the options answers from prepared texts at once.
    bool isReadyFor(DocumentSearch::Scope scope, TextCompare::Options options) const;
    // Prepares what a search of `among` (units of the store, in a list's order) needs, on the
    // way; at once when they are few. False when `among` holds other records.
    bool prepareInBackground(const QList<void *> &among, DocumentSearch::Scope scope, TextCompare::Options options);
    bool isPreparing() const { return m_preparation != nullptr; }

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

Q_SIGNALS:
    void preparationFinished();

private:
    struct Preparation;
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

    bool needsAdoption() const;
    bool adopt(const QList<void *> &among);
    std::vector<size_t> groupsFor(uint8_t roles) const;
    bool ensurePrepared(const QList<void *> &among, DocumentSearch::Scope scope, TextCompare::Options options);
    void copySlice(qint64 milliseconds);
    void copyUnit(size_t position);
    void placeTexts(size_t position);
    void startFolding();
    void finishFolding(quint64 generation);
    void finishNow();
    void stopPreparing();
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
    std::vector<uint32_t> m_groupOfText;             // per text, in unit order
    std::vector<Group> m_groups;
    bool m_haveRoles = false;
    QSet<const void *> m_changed; // changed or inserted since: tested directly
    QSet<const void *> m_gone;    // deleted since
    QHash<const void *, uint32_t> m_positions; // made when the list's order is not the prepared one
    std::vector<uint64_t> m_found;
    std::unique_ptr<Preparation> m_preparation;
    quint64 m_generation = 0; // of preparations: a late word of a stopped one is not heard
    QTimer m_slices;
};
