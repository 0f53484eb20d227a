#pragma once

#include <foundation/Predicate.h>
#include <foundation/SortDescriptor.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class KeyValueAccess;

/*
 * A list of objects as a view shows it: the content (a given list, or whatever a provider
 * fetches, such as every unit of a store), filtered and ordered into the arranged objects, and
 * a selection that follows its objects when they are arranged anew. Objects are opaque and
 * read through a KeyValueAccess. Main thread only.
 */
class TARVEL_FOUNDATION_EXPORT ListController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListController)
public:
    using Objects = QList<void *>;
    using ContentProvider = std::function<Objects()>;

    explicit ListController(std::shared_ptr<const KeyValueAccess> access, QObject *parent = nullptr);
    ~ListController() override;

    const KeyValueAccess &access() const;

    void setContent(const Objects &objects);
    void setContentProvider(ContentProvider provider);
    // Reads the content again from the provider and arranges it.
    void fetch();
    const Objects &content() const;

    Predicate filterPredicate() const;
    void setFilterPredicate(const Predicate &predicate);
    QList<SortDescriptor> sortDescriptors() const;
    void setSortDescriptors(const QList<SortDescriptor> &descriptors);
    void rearrangeObjects();
    // Filters again and keeps the order of the content: after a change that filters see but
    // the ordering does not.
    void refilterObjects();
    const Objects &arrangedObjects() const;
    qsizetype indexOfArrangedObject(const void *object) const;

    QList<qsizetype> selectionIndexes() const; // ascending
    Objects selectedObjects() const;
    void setSelectionIndexes(QList<qsizetype> indexes);
    void setSelectedObjects(const Objects &objects);
    void clearSelection();
    // Tells those who show the selection to show it again (after a change they cannot see).
    void announceSelectionChanged();

    bool preservesSelection() const;
    void setPreservesSelection(bool on);
    bool avoidsEmptySelection() const;
    void setAvoidsEmptySelection(bool on);
    bool clearsFilterPredicateOnInsertion() const;
    void setClearsFilterPredicateOnInsertion(bool on);

    // Adds to the content; with "clear filter on insert" the filter goes, so the object shows.
    void addObject(void *object);
    void insertObject(void *object, qsizetype arrangedIndex);
    void removeObjects(const Objects &objects);
    // Says that a value of an object changed, for views that show it.
    void noteObjectChanged(void *object);

Q_SIGNALS:
    void arrangedObjectsWillChange();
    void arrangedObjectsChanged();
    void selectionWillChange();
    void selectionChanged();
    void objectChanged(void *object);

protected:
    // For a subclass that knows what changed since the last fetch: arranges `objects` as the
    // content, as a fetch that gave them would, without asking the provider.
    void setFetchedContent(Objects objects);
    // Whether the content is still what the last fetch gave: none was set, inserted or removed
    // by other means since.
    bool contentIsFetched() const;
    // Whether the content is in the order of the sort descriptors already, as a stable sort
    // would leave it: a subclass may tell that more cheaply than a sort finds out. Then it is
    // arranged without a sort.
    virtual bool contentIsInOrder() const;

private:
    void arrange();
    void contentOrOrderingChanged();
    void applySelection(QList<qsizetype> indexes);
    QList<qsizetype> normalized(QList<qsizetype> indexes, qsizetype count) const;
    static QList<qsizetype> positionsOf(const Objects &arranged, const Objects &objects);
    static Objects objectsAt(const Objects &arranged, const QList<qsizetype> &indexes);

    struct Private;
    std::unique_ptr<Private> d;
};
