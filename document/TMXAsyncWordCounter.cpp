#include "TMXAsyncWordCounter.h"

#include "TMXDocument.h"
#include "WordCountWorker_p.h"

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {
// Units copied into one job for the counting thread, at most.
constexpr size_t MaxBatchUnits = 4096;
// Room for the texts of a batch made at once: most batches need no more.
constexpr qsizetype BatchTextReserve = 1 << 19;
// Units copied between two looks at the clock.
constexpr size_t UnitsBetweenClockChecks = 8;

bool isCountedKey(EntityDescription::RecordClass recordClass, const QString &key)
{
    switch (recordClass) {
    case EntityDescription::RecordClass::TU:
        return key == u"tuvs" || key == u"parent"; // variants come and go; another header, other languages
    case EntityDescription::RecordClass::TUV:
        return key == u"segValue" || key == u"xml__lang";
    default:
        return false;
    }
}

bool changesLanguagesOfUnits(const QString &key)
{
    return key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes";
}

// The unit's texts without their markup, copied here so that the counting thread reads no record.
void copyTexts(TextBatch &batch, const TMXModelObject_TU *tu)
{
    UnitTexts unit;
    unit.unit = tu;
    unit.firstText = qsizetype(batch.spans.size());
    if (tu->isDeleted() || tu->isFault()) {
        unit.gone = true;
        batch.units.push_back(unit);
        return;
    }
    const TMXModelObject_TUV *source = tu->sourceLanguageTuv();
    const TMXModelObject_TUV *target = tu->targetLanguageTuv();
    for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
        if (tuv == source)
            unit.source = unit.textCount;
        if (tuv == target)
            unit.target = unit.textCount;
        QString scratch;
        batch.append(tuv->segViewWithoutMarkup(scratch));
        ++unit.textCount;
    }
    batch.units.push_back(unit);
}
} // namespace

struct TMXAsyncWordCounter::Private
{
    TMXAsyncWordCounter *q = nullptr;
    QPointer<RecordStore> store;
    QList<QMetaObject::Connection> storeConnections;
    QPointer<RecordListController> displayed;
    QMetaObject::Connection displayedConnection;
    bool importing = false;

    // Of the main thread's side of the current run.
    int run = 0;
    bool recountDue = false; // the units of the run are still to be taken
    ListController::Objects snapshot; // the units of a full count still to copy
    qsizetype nextInSnapshot = 0;
    QSet<TMXModelObject_TU *> changed;   // by edits since the last slice
    QList<TMXModelObject_TU *> edited;   // changed units still to copy, before the snapshot's
    qsizetype nextEdited = 0;
    QTimer slices;
    quint64 lastJob = 0;
    quint64 jobsDone = 0;

    WordCounts file;
    WordCounts shown;
    qint64 unitsCounted = 0;
    bool counting = false;

    std::unique_ptr<WordCountWorker> worker; // last: it goes first, and with it its calls

    void attach(RecordStore *to);
    void detach();
    void dropPending();
    void scheduleRecount();
    void recordChanged(TMXModelObject *record, const QString &key);
    void noteChanged(TMXModelObject_TU *tu);
    void slice();
    void takeSnapshot();
    bool hasPendingUnits() const;
    TMXModelObject_TU *takeUnit();
    void sendDisplayed();
    void received(const WordCountWorker::Report &report);
    void updateCounting();
};

void TMXAsyncWordCounter::Private::attach(RecordStore *to)
{
    for (const QMetaObject::Connection &c : std::as_const(storeConnections))
        QObject::disconnect(c);
    storeConnections.clear();
    dropPending();
    store = to;
    if (!to)
        return;
    storeConnections = {
        connect(to, &RecordStore::recordDidChange, q, [this](TMXModelObject *r, const QString &key) { recordChanged(r, key); }),
        connect(to, &RecordStore::willReset, q, [this] { dropPending(); }),
        connect(to, &RecordStore::didReset, q, [this] { scheduleRecount(); }),
        // Its records are about to go: nothing of them may be read from now on.
        connect(to, &RecordStore::aboutToBeDestroyed, q, [this] { detach(); }),
    };
}

// The store goes with its document: nothing here reads the document or tells anyone, since
// those who listen may read it.
void TMXAsyncWordCounter::Private::detach()
{
    attach(nullptr);
    recountDue = false;
    slices.stop();
    lastJob = worker->start(++run);
}

void TMXAsyncWordCounter::Private::dropPending()
{
    snapshot.clear();
    nextInSnapshot = 0;
    changed.clear();
    edited.clear();
    nextEdited = 0;
}

// The new run begins at once, so that nothing the old one still sends counts; its units are
// taken at the next slice, once for any number of requests in this turn.
void TMXAsyncWordCounter::Private::scheduleRecount()
{
    lastJob = worker->start(++run);
    snapshot.clear(); // units changed meanwhile are counted again, in case the snapshot misses new ones
    nextInSnapshot = 0;
    recountDue = true;
    slices.start();
    if (file != WordCounts{} || shown != WordCounts{}) {
        file = shown = {};
        Q_EMIT q->countsChanged();
    }
    updateCounting();
}

void TMXAsyncWordCounter::Private::recordChanged(TMXModelObject *record, const QString &key)
{
    if (importing)
        return;
    const EntityDescription::RecordClass recordClass = record->entity().recordClass();
    if (recordClass == EntityDescription::RecordClass::Header) {
        if (changesLanguagesOfUnits(key))
            scheduleRecount();
    } else if (isCountedKey(recordClass, key)) {
        TMXModelObject_TU *tu = recordClass == EntityDescription::RecordClass::TU
            ? static_cast<TMXModelObject_TU *>(record)
            : static_cast<TMXModelObject_TUV *>(record)->tu();
        if (tu)
            noteChanged(tu);
    }
}

void TMXAsyncWordCounter::Private::noteChanged(TMXModelObject_TU *tu)
{
    changed.insert(tu);
    if (!slices.isActive())
        slices.start();
    updateCounting();
}

// One slice of copying on the main thread, bounded by time; the counting thread takes it as one job.
void TMXAsyncWordCounter::Private::slice()
{
    if (!store || importing) {
        slices.stop();
        updateCounting();
        return;
    }
    if (recountDue)
        takeSnapshot();
    if (!changed.isEmpty()) {
        edited.append(changed.values());
        changed.clear();
    }
    if (!hasPendingUnits()) {
        slices.stop();
        updateCounting();
        return;
    }
    if (!worker->hasRoom()) {
        slices.stop(); // until the worker calls for more
        return;
    }
    QElapsedTimer clock;
    clock.start();
    TextBatch batch;
    batch.text.reserve(BatchTextReserve);
    while (batch.units.size() < MaxBatchUnits && hasPendingUnits()) {
        copyTexts(batch, takeUnit());
        if (batch.units.size() % UnitsBetweenClockChecks == 0 && clock.elapsed() >= SliceMilliseconds)
            break;
    }
    lastJob = worker->count(run, std::move(batch));
    if (!hasPendingUnits())
        slices.stop();
    updateCounting();
}

// The displayed list holds every unit already, shared at no cost once the store has told it
// its last changes; fetching a million units here would hold the main thread up.
void TMXAsyncWordCounter::Private::takeSnapshot()
{
    recountDue = false;
    if (displayed && displayed->store() == store && displayed->followsStore()) {
        store->processPendingChanges();
        snapshot = displayed->content();
    } else {
        const QList<TMXModelObject_TU *> units = TMXModelObject::unitsInStore(*store);
        snapshot = ListController::Objects(units.cbegin(), units.cend());
    }
    nextInSnapshot = 0;
    sendDisplayed();
}

bool TMXAsyncWordCounter::Private::hasPendingUnits() const
{
    return nextEdited < edited.size() || nextInSnapshot < snapshot.size();
}

TMXModelObject_TU *TMXAsyncWordCounter::Private::takeUnit()
{
    if (nextEdited < edited.size()) {
        TMXModelObject_TU *tu = edited.at(nextEdited++);
        if (nextEdited == edited.size()) {
            edited.clear();
            nextEdited = 0;
        }
        return tu;
    }
    auto *tu = static_cast<TMXModelObject_TU *>(snapshot.at(nextInSnapshot++));
    if (nextInSnapshot == snapshot.size()) {
        snapshot.clear();
        nextInSnapshot = 0;
    }
    return tu;
}

// A list of another store (the one before a revert) waits for its successor.
void TMXAsyncWordCounter::Private::sendDisplayed()
{
    if (!store)
        return;
    if (!displayed)
        lastJob = worker->showAll(run);
    else if (displayed->store() == store)
        lastJob = worker->show(run, displayed->arrangedObjects());
    updateCounting();
}

// Totals of an earlier run come too late: they are dropped.
void TMXAsyncWordCounter::Private::received(const WordCountWorker::Report &report)
{
    if (report.run != run)
        return;
    jobsDone = report.jobsDone;
    unitsCounted = report.unitsCounted;
    if (report.file != file || report.displayed != shown) {
        file = report.file;
        shown = report.displayed;
        Q_EMIT q->countsChanged();
    }
    updateCounting();
}

void TMXAsyncWordCounter::Private::updateCounting()
{
    const bool now = recountDue || !changed.isEmpty() || hasPendingUnits() || jobsDone < lastJob;
    if (now == counting)
        return;
    counting = now;
    Q_EMIT q->countingChanged(now);
}

TMXAsyncWordCounter::TMXAsyncWordCounter(TMXDocument *document)
    : QObject(document)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->slices.setInterval(0);
    connect(&d->slices, &QTimer::timeout, this, [this] { d->slice(); });
    // Both called on the counting thread; what they post goes with this object.
    d->worker = std::make_unique<WordCountWorker>(
        [this](const WordCountWorker::Report &report) {
            QMetaObject::invokeMethod(this, [this, report] { d->received(report); }, Qt::QueuedConnection);
        },
        [this] {
            QMetaObject::invokeMethod(this, [this] { d->slices.start(); }, Qt::QueuedConnection);
        });

    connect(document, &TMXDocument::storeChanged, this, [this](RecordStore *store) {
        d->attach(store);
        d->scheduleRecount();
    });
    connect(document, &TMXDocument::isImportingChanged, this, [this](bool importing) {
        d->importing = importing;
        if (importing)
            d->dropPending();
        d->updateCounting();
    });
    connect(document, &TMXDocument::importFinished, this, [this] { d->scheduleRecount(); });
    d->importing = document->isImporting();
    d->attach(document->store());
    if (!d->importing)
        d->scheduleRecount();
}

TMXAsyncWordCounter::~TMXAsyncWordCounter()
{
    d->slices.stop();
    d->worker.reset();
}

TMXAsyncWordCounter *TMXAsyncWordCounter::of(TMXDocument *document)
{
    if (auto *counter = document->findChild<TMXAsyncWordCounter *>(QString(), Qt::FindDirectChildrenOnly))
        return counter;
    return new TMXAsyncWordCounter(document);
}

WordCounts TMXAsyncWordCounter::fileCounts() const
{
    return d->file;
}

WordCounts TMXAsyncWordCounter::displayedCounts() const
{
    return d->shown;
}

bool TMXAsyncWordCounter::isCounting() const
{
    return d->counting;
}

qint64 TMXAsyncWordCounter::unitsCounted() const
{
    return d->unitsCounted;
}

void TMXAsyncWordCounter::setDisplayedUnits(RecordListController *units)
{
    QObject::disconnect(d->displayedConnection);
    d->displayed = units;
    if (units)
        d->displayedConnection = connect(units, &ListController::arrangedObjectsChanged, this, [this] { d->sendDisplayed(); });
    d->sendDisplayed();
}

void TMXAsyncWordCounter::recount()
{
    d->scheduleRecount();
}
