/*
 * Joins the matches of a search in several documents into one list of hits and answers for each
 * hit by its number. A document with matches owns one block of consecutive numbers, which a binary
 * search finds again. A block reads the live records until its store is reset or goes, and from
 * then on its own copies of the texts and languages. Signals of the document and its store drive
 * that switch and keep the path up to date; listeners learn of either as a range of hit numbers.
 */
#include "CrossDocumentHits.h"

#include "TMXDocument.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TUV.h>

#include <QFileInfo>

#include <algorithm>
#include <vector>

// One document's block of hits. The signal handlers hold a reference to it, so its address must
// not change while they are connected; that is why the blocks are held by pointer, and the vector
// of them may grow. The list of variants stays after the records are gone, because its size still
// gives the range of the block.
struct CrossDocumentHits::Searched
{
    TMXDocumentReference reference;
    QString path;
    qsizetype first = 0; // the number of its first hit
    std::vector<TMXModelObject_TUV *> tuvs;
    // Once set, the variants are never read again: their texts and languages are kept.
    bool recordsGone = false;
    bool closed = false; // its store is going with the document
    QStringList texts;
    QStringList languages;
    QList<QMetaObject::Connection> connections;

    // Inclusive: a block that starts at 3 with four variants ends at 6. It relies on the block
    // holding at least one variant.
    qsizetype last() const { return first + qsizetype(tuvs.size()) - 1; }
};

struct CrossDocumentHits::Private
{
    CrossDocumentSearchSpec spec;
    std::vector<std::unique_ptr<Searched>> searched;
    qsizetype size = 0;
    quint64 serial = 0; // of the search; a late announcement of one before is dropped
};

CrossDocumentHits::CrossDocumentHits(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

// The connections go with the object, their context.
CrossDocumentHits::~CrossDocumentHits() = default;

void CrossDocumentHits::search(const QList<TMXDocument *> &documents, const CrossDocumentSearchSpec &spec)
{
    Q_EMIT aboutToReset();
    // The handlers refer to the blocks, so they are disconnected before the blocks are destroyed.
    for (const std::unique_ptr<Searched> &searched : d->searched)
        stopFollowing(*searched);
    d->searched.clear();
    d->spec = spec;
    d->size = 0;
    ++d->serial;
    for (TMXDocument *document : documents) {
        std::vector<TMXModelObject_TUV *> tuvs = CrossDocumentSearch::tuvsOfDocument(*document, spec);
        // A block without variants would have a last number below its first.
        if (tuvs.empty())
            continue;
        auto searched = std::make_unique<Searched>();
        searched->reference = TMXDocumentReference(document);
        searched->path = document->filePath();
        // The total before this block is added: with 3 hits in one document and 4 in the next, the
        // blocks start at 0 and 3 and the size ends at 7.
        searched->first = d->size;
        searched->tuvs = std::move(tuvs);
        d->size += qsizetype(searched->tuvs.size());
        follow(*searched);
        // Only the pointer moves, so the reference the handlers took just before stays good.
        d->searched.push_back(std::move(searched));
    }
    Q_EMIT reset();
}

void CrossDocumentHits::clear()
{
    // Goes through the same steps as a search, so both reset signals go out and the spec returns
    // to its defaults.
    search({}, {});
}

const CrossDocumentSearchSpec &CrossDocumentHits::spec() const
{
    return d->spec;
}

qsizetype CrossDocumentHits::size() const
{
    return d->size;
}

// The records stay valid until their store is reset or goes: up to then the texts are read
// from them, from then on from the copies made on its way out.
void CrossDocumentHits::follow(Searched &searched)
{
    TMXDocument *document = searched.reference.document();
    RecordStore *store = document->store();
    searched.connections = {
        connect(document, &TMXDocument::filePathChanged, this,
                [this, &searched](const QString &path) {
                    // Stored before the signal, so that listeners who ask for the name get the new
                    // one.
                    searched.path = path;
                    Q_EMIT hitsChanged(searched.first, searched.last());
                }),
        connect(document, &TMXDocument::generationChanged, this, [this, &searched] { keepTexts(searched); }),
        connect(store, &RecordStore::willReset, this, [this, &searched] { keepTexts(searched); }),
        // With its document: nothing of the document may be asked any more.
        connect(store, &RecordStore::aboutToBeDestroyed, this,
                [this, &searched] {
                    // Set in this handler alone: after a mere reset the reference is still asked
                    // for the document and its state.
                    searched.closed = true;
                    keepTexts(searched);
                }),
    };
}

void CrossDocumentHits::stopFollowing(Searched &searched)
{
    for (const QMetaObject::Connection &connection : std::as_const(searched.connections))
        disconnect(connection);
    searched.connections.clear();
}

void CrossDocumentHits::keepTexts(Searched &searched)
{
    // Disconnecting first makes this run once for a block. A later signal of the same store could
    // otherwise append a second set of copies, or read records that are gone.
    stopFollowing(searched);
    searched.texts.reserve(qsizetype(searched.tuvs.size()));
    searched.languages.reserve(qsizetype(searched.tuvs.size()));
    // Copied in the order of the variants, so one offset serves both the records and the copies.
    for (const TMXModelObject_TUV *tuv : searched.tuvs) {
        searched.texts.append(tuv->segValue());
        searched.languages.append(tuv->xml__lang());
    }
    searched.recordsGone = true;
    announceLater(searched);
}

// On the next turn: the document may be on its way out now.
void CrossDocumentHits::announceLater(const Searched &searched)
{
    // The range is captured by value, since a new search may have destroyed the block before this
    // runs. Its numbers would then mean other hits, which the serial detects.
    QMetaObject::invokeMethod(
        this,
        [this, serial = d->serial, first = searched.first, last = searched.last()] {
            if (serial == d->serial)
                Q_EMIT hitsChanged(first, last);
        },
        Qt::QueuedConnection);
}

const CrossDocumentHits::Searched &CrossDocumentHits::searchedOf(qsizetype hit, qsizetype &offset) const
{
    Q_ASSERT(hit >= 0 && hit < d->size);
    // Finds the first block that starts after the hit; the one before it holds the hit. With
    // blocks starting at 0, 3 and 7, hit 5 stops at 7, steps back to 3 and gets offset 2.
    const auto after = std::upper_bound(d->searched.cbegin(), d->searched.cend(), hit,
                                        [](qsizetype h, const std::unique_ptr<Searched> &s) { return h < s->first; });
    // The first block starts at 0, so for a hit in range there is a block to step back to.
    const Searched &searched = **std::prev(after);
    offset = hit - searched.first;
    return searched;
}

QString CrossDocumentHits::text(qsizetype hit) const
{
    qsizetype at = 0;
    const Searched &searched = searchedOf(hit, at);
    return searched.recordsGone ? searched.texts.at(at) : searched.tuvs[size_t(at)]->segValue();
}

QString CrossDocumentHits::language(qsizetype hit) const
{
    qsizetype at = 0;
    const Searched &searched = searchedOf(hit, at);
    return searched.recordsGone ? searched.languages.at(at) : searched.tuvs[size_t(at)]->xml__lang();
}

QString CrossDocumentHits::documentPath(qsizetype hit) const
{
    qsizetype at = 0;
    return searchedOf(hit, at).path;
}

QString CrossDocumentHits::documentName(qsizetype hit) const
{
    const QString path = documentPath(hit);
    return path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
}

TMXDocumentReference::State CrossDocumentHits::documentState(qsizetype hit) const
{
    qsizetype at = 0;
    const Searched &searched = searchedOf(hit, at);
    // The flag comes first, so that a document on its way out is not asked.
    return searched.closed ? TMXDocumentReference::State::Closed : searched.reference.state();
}

TMXDocument *CrossDocumentHits::document(qsizetype hit) const
{
    qsizetype at = 0;
    const Searched &searched = searchedOf(hit, at);
    return searched.closed ? nullptr : searched.reference.document();
}

TMXModelObject_TUV *CrossDocumentHits::variant(qsizetype hit) const
{
    qsizetype at = 0;
    const Searched &searched = searchedOf(hit, at);
    if (searched.recordsGone || searched.closed || !searched.reference.document())
        return nullptr;
    TMXModelObject_TUV *tuv = searched.tuvs[size_t(at)];
    // Reads the record itself, so it must come after the tests above.
    return tuv->isDeleted() ? nullptr : tuv;
}
