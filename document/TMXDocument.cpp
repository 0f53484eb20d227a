#include "TMXDocument.h"

#include "DocumentLogging.h"
#include "DocumentSettings.h"

#include <foundation/Alert.h>
#include <foundation/AtomicFileWriter.h>
#include <foundation/NotificationQueue.h>
#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <store/RecordStore.h>
#include <store/TMXImportRunner.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXWriter.h>
#include <store/TabSeparatedText.h>
#include <store/UnitTracking.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStringEncoder>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
// Who owns which store: the look-up agent and every document alive.
struct Owners
{
    QPointer<QObject> globalOwner;
    QPointer<RecordStore> globalStore;
    QList<TMXDocument *> documents;
    bool resolverInstalled = false;
};

Owners &owners()
{
    static Owners o;
    return o;
}

void installOwnerResolver()
{
    Owners &o = owners();
    if (o.resolverInstalled)
        return;
    RecordStore::setOwnerResolver([](const RecordStore *store) { return TMXDocument::documentForStore(store); });
    o.resolverInstalled = true;
}

void sortByIndex(QList<TMXModelObject_TU *> &units)
{
    const auto byIndex = [](const TMXModelObject_TU *a, const TMXModelObject_TU *b) { return a->index() < b->index(); };
    if (!std::is_sorted(units.cbegin(), units.cend(), byIndex))
        std::stable_sort(units.begin(), units.end(), byIndex);
}

QList<TMXModelObject_Header *> headersOf(const RecordStore &store)
{
    QList<TMXModelObject_Header *> headers;
    for (TMXModelObject *r : store.fetch(store.model().header()))
        headers.append(static_cast<TMXModelObject_Header *>(r));
    return headers;
}

QString codeOf(const QString &displayName)
{
    return displayName.isEmpty() ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}

// Changes that follow a view's choice or the reading of a file, not an edit: no undo step.
template<typename Change>
void withoutUndo(UndoManager &undo, const Change &change)
{
    undo.disableUndoRegistration();
    change();
    undo.enableUndoRegistration();
}
} // namespace

struct TMXDocument::Private
{
    std::unique_ptr<UndoManager> undo = std::make_unique<UndoManager>();
    std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>();
    std::unique_ptr<RecordStore> revertStore; // the store a revert reads into
    QString filePath;
    QString pendingPath; // the file being opened; it becomes the document's when read whole
    QString sourceLanguage;
    QString targetLanguage;
    QStringList uniqueLanguages;
    int tuDisplayMode = 0;
    quint64 generation = 0;

    // Of the running read.
    ReadKind readKind = ReadKind::Open;
    std::atomic<bool> cancelImport{false}; // read by the reader's thread
    qsizetype unitsBefore = 0;
    qint64 bytesToRead = 0;
    bool headerRead = false;
    bool importSheetDue = false;
    bool firstUnitsLooked = false; // for their languages
    std::pair<QString, QString> languagesOfFirstUnits; // source and target chosen while reading

    QTimer importSheetTimer;
    QTimer progressTimer;
    QTimer languageTimer;
    std::unique_ptr<TMXImportRunner> runner; // last: it goes first, waiting for its reader

    RecordStore *readStore() const { return revertStore ? revertStore.get() : store.get(); }
};

TMXDocument::TMXDocument(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->runner = std::make_unique<TMXImportRunner>(static_cast<TMXImportOwner &>(*this));
    d->store->setUndoManager(d->undo.get());
    connect(d->undo.get(), &UndoManager::cleanChanged, this, [this](bool clean) { Q_EMIT modifiedChanged(!clean); });

    d->importSheetTimer.setSingleShot(true);
    d->importSheetTimer.setInterval(ImportSheetDelay);
    connect(&d->importSheetTimer, &QTimer::timeout, this, [this] {
        if (!isImporting())
            return;
        d->importSheetDue = true;
        Q_EMIT importSheetDue();
    });
    d->progressTimer.setInterval(ImportProgressInterval);
    connect(&d->progressTimer, &QTimer::timeout, this, [this] {
        chooseLanguagesOfFirstUnits();
        Q_EMIT importProgressChanged();
    });
    // Several changes within the delay cause one recomputation.
    d->languageTimer.setSingleShot(true);
    d->languageTimer.setInterval(LanguageListDelay);
    connect(&d->languageTimer, &QTimer::timeout, this, [this] {
        if (!isImporting())
            resetUniqueLanguages();
    });
    NotificationQueue::defaultQueue().addObserver(UnitTracking::tuLanguagesChangedNotificationName(), nullptr, this,
                                                  [this](const Notification &n) { tuLanguagesDidChange(n.object); });

    installOwnerResolver();
    owners().documents.append(this);
}

// Nothing the wait for the reader runs may reach the document: it is no owner any more, hears
// no notification, and its timers are stopped.
TMXDocument::~TMXDocument()
{
    owners().documents.removeOne(this);
    NotificationQueue::defaultQueue().removeObservers(this);
    d->importSheetTimer.stop();
    d->progressTimer.stop();
    d->languageTimer.stop();
    d->runner.reset();
}

RecordStore *TMXDocument::store()
{
    return d->store.get();
}

quint64 TMXDocument::generation() const
{
    return d->generation;
}

UndoManager *TMXDocument::undoManager() const
{
    return d->undo.get();
}

QString TMXDocument::filePath() const
{
    return d->filePath;
}

bool TMXDocument::isModified() const
{
    return !d->undo->isClean();
}

void TMXDocument::setFilePath(const QString &path)
{
    if (path == d->filePath)
        return;
    d->filePath = path;
    Q_EMIT filePathChanged(path);
}

// --- Reading ---

bool TMXDocument::openTMXFromURL(const QString &path, QString *error)
{
    if (refuseWhileImporting(error))
        return false;
    d->pendingPath = path;
    startReading(ReadKind::Open, path, d->store.get());
    return true;
}

bool TMXDocument::appendTMXFile(const QString &path, QString *error)
{
    if (refuseWhileImporting(error))
        return false;
    startReading(ReadKind::Append, path, d->store.get());
    return true;
}

bool TMXDocument::revertToContentsOfURL(const QString &path, QString *error)
{
    if (refuseWhileImporting(error))
        return false;
    d->revertStore = std::make_unique<RecordStore>();
    d->revertStore->setUndoManager(nullptr); // what builds it is no edit; it gets the document's at the swap
    startReading(ReadKind::Revert, path, d->revertStore.get());
    return true;
}

bool TMXDocument::refuseWhileImporting(QString *error) const
{
    if (!isImporting())
        return false;
    if (error)
        *error = tr("The document is still being read.");
    return true;
}

void TMXDocument::startReading(ReadKind kind, const QString &path, RecordStore *into)
{
    d->readKind = kind;
    d->cancelImport = false;
    d->headerRead = false;
    d->importSheetDue = false;
    d->firstUnitsLooked = false;
    d->unitsBefore = into->count(into->model().tu());
    d->bytesToRead = QFileInfo(path).size();
    d->undo->disableUndoRegistration(); // until the read ends, however it ends
    d->runner->start(into, {path}, d->unitsBefore, TMXLoad::Reader::Full);
    d->progressTimer.start();
    Q_EMIT isImportingChanged(true);
}

void TMXDocument::stopAsyncImport()
{
    if (!isImporting())
        return;
    d->cancelImport = true;
    finishReading(ReadOutcome::Cancelled); // the reader sends no end report after a stop
}

bool TMXDocument::isImporting() const
{
    return d->runner->isRunning();
}

TMXDocument::ImportProgress TMXDocument::importProgress() const
{
    if (!isImporting())
        return {};
    const RecordStore &store = *d->readStore();
    return {store.count(store.model().tu()) - d->unitsBefore, d->runner->bytesRead(), d->bytesToRead};
}

bool TMXDocument::cancelImport() const
{
    return d->cancelImport;
}

void TMXDocument::asyncTMXImportStarted()
{
    if (!d->importSheetTimer.isActive() && !d->importSheetDue)
        d->importSheetTimer.start();
}

// Every file read hands its header here, so an appended file's header becomes the document's.
void TMXDocument::asyncTMXImportDidReadHeader(TMXModelObject_Header *header)
{
    header->setPrimitiveValue(u"document", QVariant::fromValue<QObject *>(this));
    applyLanguages(header);
    setTMXheader(header);
    d->headerRead = true;
}

void TMXDocument::asyncTMXImportError(const TMXParseError &error)
{
    d->cancelImport = true;
    alertForReadError(error);
    finishReading(ReadOutcome::Failed); // a no-op if the read was cancelled while the alert was up
}

void TMXDocument::asyncTMXImportEnded()
{
    finishReading(ReadOutcome::Read);
}

// What follows every read, however it ended; inside a report of the reader, the reader goes
// once the report has returned.
void TMXDocument::finishReading(ReadOutcome outcome)
{
    if (!isImporting())
        return;
    const ReadKind kind = d->readKind;
    const RecordStore &read = *d->readStore();
    const bool changedContent = d->headerRead || read.count(read.model().tu()) != d->unitsBefore;
    d->runner->release();
    d->importSheetTimer.stop();
    d->progressTimer.stop();
    d->undo->enableUndoRegistration();
    std::unique_ptr<RecordStore> revertStore = std::move(d->revertStore); // goes here unless it replaces the content
    switch (kind) {
    case ReadKind::Open:
        // A file read in part is never saved over the whole: the document stays untitled.
        if (outcome == ReadOutcome::Read)
            setFilePath(d->pendingPath);
        break;
    case ReadKind::Append:
        // Appended units cannot be undone: no state of the undo history is the file any more.
        if (changedContent)
            d->undo->resetClean();
        break;
    case ReadKind::Revert:
        if (outcome == ReadOutcome::Read)
            replaceStore(std::move(revertStore));
        break;
    }
    d->pendingPath.clear();
    resetUniqueLanguages();
    forgetLanguagesOfFirstUnits();
    setDefaultLanguages();
    Q_EMIT isImportingChanged(false);
    Q_EMIT importFinished(kind, outcome);
}

void TMXDocument::alertForReadError(const TMXParseError &error) const
{
    const QString name = QFileInfo(error.filePath).fileName();
    const RecordStore &read = *d->readStore();
    const qsizetype kept = read.count(read.model().tu()) - d->unitsBefore;
    QString message;
    QStringList details{error.description()};
    switch (d->readKind) {
    case ReadKind::Open:
        message = error.code == TMXParseError::NotTMX ? tr("\"%1\" is not a TMX file.").arg(name)
                                                      : tr("The file \"%1\" could not be read.").arg(name);
        if (kept > 0)
            details << (kept == 1 ? tr("The unit before that point was read; the document is untitled, so that "
                                       "it is not saved over the whole file.")
                                  : tr("The %1 units before that point were read; the document is untitled, so "
                                       "that they are not saved over the whole file.")
                                        .arg(kept));
        break;
    case ReadKind::Append:
        message = error.code == TMXParseError::NotTMX ? tr("\"%1\" is not a TMX file.").arg(name)
                                                      : tr("The file \"%1\" could not be appended.").arg(name);
        if (kept > 0)
            details << (kept == 1 ? tr("The unit before that point was appended.")
                                  : tr("The %1 units before that point were appended.").arg(kept));
        break;
    case ReadKind::Revert:
        message = tr("The document could not be reverted to the file \"%1\".").arg(name);
        details << tr("The document keeps its content.");
        break;
    }
    const QString detail = details.join(u'\n');
    qCDebug(lcDocument).noquote() << "read error alert:" << message << detail;
    Alert::run(message, detail);
}

// The records of the store before stay valid until the next turn, for views that still
// hold some when they hear of the new store.
void TMXDocument::replaceStore(std::unique_ptr<RecordStore> store)
{
    std::unique_ptr<RecordStore> before = std::exchange(d->store, std::move(store));
    d->store->setUndoManager(d->undo.get());
    d->undo->removeAllActions();
    d->undo->setClean();
    Q_EMIT generationChanged(++d->generation);
    Q_EMIT storeChanged(d->store.get());
    before->setParent(this);
    before.release()->deleteLater();
}

// --- Writing ---

bool TMXDocument::saveDocument(QString *error)
{
    if (d->filePath.isEmpty()) {
        if (error)
            *error = tr("The document has no file yet: save it under a name.");
        return false;
    }
    return saveDocumentAs(d->filePath, error);
}

bool TMXDocument::saveDocumentAs(const QString &path, QString *error)
{
    if (!saveTMXToURL(path, allTUs(), error))
        return false; // still modified
    setFilePath(path);
    d->undo->setClean();
    return true;
}

bool TMXDocument::saveTMXToURL(const QString &path, const QList<TMXModelObject_TU *> &units, QString *error)
{
    if (refuseWhileImporting(error))
        return false;
    QList<TMXModelObject_TU *> ordered = units;
    sortByIndex(ordered);
    return TMXWriter::writeFile(path, *TMXheader(), ordered, error);
}

// Encoded a slice at a time, so that the file's bytes never sit whole beside the text.
bool TMXDocument::exportTabbedText(const QString &path, const QList<TMXModelObject_TU *> &units, QString *error)
{
    if (refuseWhileImporting(error))
        return false;
    const QString text = TabSeparatedText::tabDelimitedStringRepresentationForAllVariants(units, false);
    AtomicFileWriter file(path);
    QStringEncoder toUtf8(QStringEncoder::Utf8); // keeps a pair of surrogates that a slice splits
    constexpr qsizetype sliceSize = 1 << 20;
    bool ok = file.open();
    for (qsizetype at = 0; ok && at < text.size(); at += sliceSize) {
        const QByteArray bytes = toUtf8.encode(QStringView(text).mid(at, sliceSize));
        ok = file.write(bytes);
    }
    if (ok && file.commit())
        return true;
    if (error)
        *error = tr("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// --- The header ---

TMXModelObject_Header *TMXDocument::existingTMXheader()
{
    const QList<TMXModelObject_Header *> headers = headersOf(*d->store);
    return headers.value(0);
}

TMXModelObject_Header *TMXDocument::TMXheader()
{
    if (TMXModelObject_Header *header = existingTMXheader())
        return header;
    TMXModelObject_Header *header = nullptr;
    withoutUndo(*d->undo, [&] {
        header = d->store->insertNewHeader();
        const Settings &settings = Settings::shared();
        const auto on = [&settings](QLatin1String key) { return settings.boolValue(key); };
        if (on(DocumentSettings::kCreateDocSetCreator))
            header->setValue(u"creationid", TMXModelObject::creationId());
        if (on(DocumentSettings::kCreateDocSetCreationTool))
            header->setValue(u"creationtool", TMXModelObject::creationTool());
        if (on(DocumentSettings::kCreateDocSetCreationToolVersion))
            header->setValue(u"creationtoolversion", TMXModelObject::creationToolVersion());
        if (on(DocumentSettings::kCreateDocSetCreationDate))
            header->setValue(u"creationdate", QDateTime::currentDateTimeUtc());
        header->setPrimitiveValue(u"document", QVariant::fromValue<QObject *>(this));
        applyLanguages(header);
        d->store->processPendingChanges();
    });
    return header;
}

// Units move first: a header that goes takes nothing with it then. A header of a store that
// is not the document's changes nothing.
void TMXDocument::setTMXheader(TMXModelObject_Header *header)
{
    RecordStore *store = header ? header->store() : nullptr;
    if (!store || (store != d->store.get() && store != d->revertStore.get()))
        return;
    const QVariant parent = QVariant::fromValue<TMXModelObject *>(header);
    for (TMXModelObject_TU *tu : TMXModelObject::unitsInStore(*store)) {
        if (tu->parent() != header)
            tu->setValue(u"parent", parent);
    }
    for (TMXModelObject_Header *other : headersOf(*store)) {
        if (other != header)
            store->deleteRecord(other);
    }
}

// --- Units ---

QList<TMXModelObject_TU *> TMXDocument::allTUs() const
{
    QList<TMXModelObject_TU *> units = TMXModelObject::unitsInStore(*d->store);
    sortByIndex(units);
    return units;
}

QList<TMXModelObject_TU *> TMXDocument::TUsWithIndexesGreaterThan(qint64 index) const
{
    QList<TMXModelObject_TU *> units = allTUs();
    units.erase(units.begin(), std::upper_bound(units.begin(), units.end(), index,
                                                [](qint64 i, const TMXModelObject_TU *tu) { return i < tu->index(); }));
    return units;
}

// One renumbering, inside the caller's undo group.
void TMXDocument::adjustSortingIndexesAfterInsertionOfTus(const QList<TMXModelObject_TU *> &tus,
                                                          qint64 withInitialSortingIndex)
{
    RecordStore::RecordList records;
    QList<qint64> indexes;
    qint64 next = withInitialSortingIndex;
    for (TMXModelObject_TU *tu : tus) {
        records.append(tu);
        indexes.append(next++);
    }
    const QSet<TMXModelObject_TU *> inserted(tus.cbegin(), tus.cend());
    const QList<TMXModelObject_TU *> following =
        withInitialSortingIndex > 0 ? TUsWithIndexesGreaterThan(withInitialSortingIndex - 1) : allTUs();
    for (TMXModelObject_TU *tu : following) {
        if (inserted.contains(tu))
            continue;
        records.append(tu);
        indexes.append(next++);
    }
    d->store->renumber(records, indexes);
    Q_EMIT unitsInserted(tus);
    if (d->sourceLanguage.isEmpty() && d->targetLanguage.isEmpty()) {
        resetUniqueLanguages();
        setDefaultLanguages();
    }
}

// --- Languages ---

QStringList TMXDocument::uniqueLanguages() const
{
    return d->uniqueLanguages;
}

// A code without a display name shows as itself.
void TMXDocument::resetUniqueLanguages()
{
    QStringList names;
    for (const QVariant &value : d->store->distinctValues(d->store->model().tuv(), u"xml__lang")) {
        const QString code = value.toString();
        if (code.isEmpty())
            continue;
        const QString name = TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false);
        if (!names.contains(name))
            names.append(name);
    }
    QCollator collator; // the user's locale
    std::sort(names.begin(), names.end(), collator);
    if (names == d->uniqueLanguages)
        return;
    d->uniqueLanguages = names;
    Q_EMIT uniqueLanguagesChanged(names);
}

// A document read from scratch shows the texts of its first units while the rest is read,
// rather than empty rows until the end.
void TMXDocument::chooseLanguagesOfFirstUnits()
{
    if (d->firstUnitsLooked || d->readKind == ReadKind::Revert || !d->sourceLanguage.isEmpty())
        return;
    if (d->store->count(d->store->model().tu()) == d->unitsBefore)
        return; // nothing read yet
    d->firstUnitsLooked = true; // once: the whole store is looked through
    resetUniqueLanguages();
    setDefaultLanguages();
    d->languagesOfFirstUnits = {d->sourceLanguage, d->targetLanguage};
}

// Once the whole file is read, the languages come from all its units, unless the user chose
// others meanwhile.
void TMXDocument::forgetLanguagesOfFirstUnits()
{
    const std::pair<QString, QString> chosen = std::exchange(d->languagesOfFirstUnits, {});
    const std::pair<QString, QString> held{d->sourceLanguage, d->targetLanguage};
    // Choosing the same again would only tell every unit that its header changed.
    if (!chosen.first.isEmpty() && chosen == held && held != defaultLanguages()) {
        d->sourceLanguage.clear();
        d->targetLanguage.clear();
    }
}

// The source is the one the file's header names ("srclang", or a regional form of it) where
// the file has it, else the first of the list; the target the first other one. Taking the first
// two of the list would show an English memory as Chinese to Czech.
std::pair<QString, QString> TMXDocument::defaultLanguages() const
{
    const QStringList &names = d->uniqueLanguages;
    QString source = names.value(0);
    const TMXModelObject_Header *header = headersOf(*d->store).value(0);
    const QString named = header ? header->value(u"srclang").toString() : QString();
    if (!named.isEmpty() && named != u"*all*") {
        const auto isNamed = [&named](const QString &name) {
            const QString code = codeOf(name);
            return code.compare(named, Qt::CaseInsensitive) == 0
                || code.startsWith(named + u'-', Qt::CaseInsensitive);
        };
        if (const auto it = std::find_if(names.begin(), names.end(), isNamed); it != names.end())
            source = *it;
    }
    const auto other = std::find_if(names.begin(), names.end(), [&source](const QString &name) { return name != source; });
    return {source, other != names.end() ? *other : source};
}

void TMXDocument::setDefaultLanguages()
{
    if (d->uniqueLanguages.isEmpty())
        return;
    const auto [source, target] = defaultLanguages();
    if (d->sourceLanguage.isEmpty())
        setSourceLanguage(source);
    if (d->targetLanguage.isEmpty())
        setTargetLanguage(target);
}

QString TMXDocument::sourceLanguage() const
{
    return d->sourceLanguage;
}

QString TMXDocument::targetLanguage() const
{
    return d->targetLanguage;
}

void TMXDocument::setSourceLanguage(const QString &displayName)
{
    setLanguage(d->sourceLanguage, displayName, true);
}

void TMXDocument::setTargetLanguage(const QString &displayName)
{
    setLanguage(d->targetLanguage, displayName, false);
}

void TMXDocument::setLanguage(QString &held, const QString &displayName, bool source)
{
    if (displayName == held)
        return;
    held = displayName;
    withoutUndo(*d->undo, [&] {
        for (TMXModelObject_Header *header : headersOf(*d->store))
            applyLanguages(header);
    });
    if (source)
        Q_EMIT sourceLanguageChanged(displayName);
    else
        Q_EMIT targetLanguageChanged(displayName);
}

void TMXDocument::applyLanguages(TMXModelObject_Header *header) const
{
    if (!d->sourceLanguage.isEmpty())
        header->setSourceLanguage(codeOf(d->sourceLanguage));
    if (!d->targetLanguage.isEmpty())
        header->setTargetLanguage(codeOf(d->targetLanguage));
}

// Notifications come from the units of every store; a sender that is no unit of this store,
// or no unit any more, is never read.
void TMXDocument::tuLanguagesDidChange(const void *sender)
{
    if (isImporting() || d->languageTimer.isActive() || !d->store->holdsUnit(sender))
        return;
    d->languageTimer.start();
}

// --- Display mode and owners ---

int TMXDocument::tuDisplayMode() const
{
    return d->tuDisplayMode;
}

void TMXDocument::setTuDisplayMode(int mode)
{
    if (mode == d->tuDisplayMode)
        return;
    d->tuDisplayMode = mode;
    Q_EMIT tuDisplayModeChanged(mode);
}

void TMXDocument::setGlobalStoreOwner(QObject *owner, RecordStore *store)
{
    Owners &o = owners();
    o.globalOwner = owner;
    o.globalStore = store;
    installOwnerResolver();
}

QObject *TMXDocument::documentForStore(const RecordStore *store)
{
    if (!store)
        return nullptr;
    const Owners &o = owners();
    if (o.globalOwner && o.globalStore == store)
        return o.globalOwner;
    for (TMXDocument *document : o.documents) {
        if (document->d->store.get() == store || document->d->revertStore.get() == store)
            return document;
    }
    return nullptr;
}
