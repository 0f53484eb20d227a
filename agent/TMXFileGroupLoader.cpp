/*
 * Loads the files of one group into the store, one after another, and keeps the title, the
 * progress text and the language lists in step. Popup choices and dropped files meet in
 * loadTMXFileGroupFromSpec, which goes on to startGroupLoad and loadNextFile. Each file comes from
 * its snapshot or, failing that, through m_runner, and fileDone returns to loadNextFile until the
 * queue is empty. finishGroupLoad then stops the load, refreshes the languages and leaves the
 * results to a zero timer. A new load first releases the one before it.
 */
#include "TMXFileGroupLoader.h"

#include "AgentLogging.h"
#include "AgentSettings.h"
#include "TMXFileGroupPopupButton.h"
#include "TMXFileGroups.h"

#include <foundation/Alert.h>
#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>
#include <lookup/LookupView.h>
#include <lookup/StoredLanguageChoice.h>
#include <lookup/LookupController.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXSnapshotLoad.h>
#include <store/TMXSnapshotSave.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// Gives the free functions here a tr in the loader's translation context.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TMXFileGroupLoader)
};

// The files a group's entries name, and what keeps the others from being read.
struct GroupFiles
{
    QStringList existingPaths;
    QStringList entriesWithoutPath; // one sentence each, naming the entry
    QStringList missingPaths;
};

// The position told to the user counts from 1. An entry without a name is told by its position
// alone.
QString entryWithoutPath(qsizetype position, const QVariant &entry, TMXFileGroups::PathProblem problem)
{
    const QString name = TMXFileGroups::displayNameOf(entry);
    const bool notText = problem == TMXFileGroups::PathProblem::NotText;
    if (name.isEmpty())
        return (notText ? Tr::tr("File %1 of the group has a path that is not text.")
                        : Tr::tr("File %1 of the group has no path."))
            .arg(position);
    return (notText ? Tr::tr("File %1 of the group (\"%2\") has a path that is not text.")
                    : Tr::tr("File %1 of the group (\"%2\") has no path."))
        .arg(position)
        .arg(name);
}

// Puts each entry in exactly one of the three lists, in the group's order. The caller relies on
// this when it compares the number of existing paths with the number of entries to see whether any
// file was left out.
GroupFiles filesOf(const QVariantList &entries)
{
    GroupFiles files;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariant &entry = entries[i];
        const TMXFileGroups::PathProblem problem = TMXFileGroups::pathProblemOf(entry);
        if (problem != TMXFileGroups::PathProblem::None) {
            files.entriesWithoutPath.append(entryWithoutPath(i + 1, entry, problem));
            continue;
        }
        const QString path = TMXFileGroups::pathOf(entry);
        if (QFileInfo::exists(path))
            files.existingPaths.append(path);
        else
            files.missingPaths.append(path);
    }
    return files;
}
} // namespace

TMXFileGroupLoader::TMXFileGroupLoader(RecordStore *store, LookupController *controller, QComboBox *popup,
                                       QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_controller(controller)
    , m_popupButton(new TMXFileGroupPopupButton(popup, this))
    , m_progressTimer(new QTimer(this))
    , m_endOfLoad(new QTimer(this))
{
    // With an interval of 0 it fires once, when control is back in the event loop. While it is
    // active the load still counts as running.
    m_endOfLoad->setSingleShot(true);
    m_endOfLoad->setInterval(0);
    connect(m_endOfLoad, &QTimer::timeout, this, &TMXFileGroupLoader::showResultsOfLoad);
    // Read from the reader a few times a second: it never waits for the panel.
    m_progressTimer->setInterval(LoadProgressInterval);
    connect(m_progressTimer, &QTimer::timeout, this, &TMXFileGroupLoader::resetLoadProgress);
    // The progress text depends on these two as well: a search being prepared, and a term waiting
    // for the load.
    connect(controller, &LookupController::isPreparingSearchChanged, this, &TMXFileGroupLoader::resetLoadProgress);
    connect(controller, &LookupController::termToLookupChanged, this, &TMXFileGroupLoader::resetLoadProgress);
    connect(m_popupButton, &TMXFileGroupPopupButton::tmxFileGroupChanged, this,
            &TMXFileGroupLoader::tmxFileGroupChanged);
    // A renamed or removed group shows in the title at once.
    Settings::shared().observe(LookupSettings::kTmxFileGroups, this, [this](const QVariant &) { resetPanelTitle(); });
    resetPanelTitle();
}

TMXFileGroupLoader::~TMXFileGroupLoader()
{
    releaseGroupLoad(); // with the progress timer stopped before the wait for the reader
}

void TMXFileGroupLoader::resetTMXFileGroupPopupButton()
{
    m_popupButton->resetTMXFileGroupPopupButton();
}

void TMXFileGroupLoader::tmxFileGroupChanged(int tag)
{
    switch (tag) {
    case TMXFileGroups::OtherTag:
    case TMXFileGroups::NoFileGroupsTag:
        return;
    case TMXFileGroups::EditFileGroupsTag:
        Q_EMIT showPreferencesRequested();
        return;
    default:
        break;
    }
    if (tag < 0 || tag >= TMXFileGroups::groups().size())
        return;
    // Cleared before the load, so that no look-up of the old term is left waiting for the new
    // group.
    m_controller->setTermToLookup(QString());
    loadTMXFileGroup(tag);
}

TMXFileGroupLoader::LoadStatus TMXFileGroupLoader::loadTMXFileGroup(int position)
{
    const QVariantList groups = TMXFileGroups::groups();
    if (position < 0 || position >= groups.size())
        return NoGroupAtPosition;
    return loadTMXFileGroupFromSpec(groups[position].toMap(), true);
}

// The common way in for saved groups and dropped files. With `clearStore` the earlier records go
// first; without it the files are added to them. Missing files do not stop the others: of 3
// entries with 1 missing, 2 are read and SomeFilesMissing is returned. GroupHasNoFiles is for a
// group without entries, not for one whose files are all gone.
TMXFileGroupLoader::LoadStatus TMXFileGroupLoader::loadTMXFileGroupFromSpec(const QVariantMap &spec, bool clearStore)
{
    // The running reader ends before anything changes, so it can no longer add to the store.
    const bool stoppedRunningLoad = isLoadingGroup();
    // isLoadingGroup had to be asked before this, which makes it false.
    releaseGroupLoad();

    const QVariantList entries = TMXFileGroups::tmxFilesOf(spec);
    const GroupFiles files = filesOf(entries);
    const QStringList &paths = files.existingPaths;
    const LoadStatus status = entries.isEmpty()               ? GroupHasNoFiles
                              : paths.size() != entries.size() ? SomeFilesMissing
                                                               : LoadStarted;
    if (clearStore)
        m_store->reset();
    if (!paths.isEmpty())
        startGroupLoad(paths);
    else if (clearStore || stoppedRunningLoad)
        finishGroupLoad(); // nothing is read, but the lists, the title and the results must follow
    // Behind the alert, the files that exist are being read.
    alertForStatus(status, spec, files.entriesWithoutPath, files.missingPaths);
    return status;
}

// Says nothing for LoadStarted. For missing files it gives one line each, first the entries
// without a usable path, then the paths where no file exists.
void TMXFileGroupLoader::alertForStatus(LoadStatus status, const QVariantMap &spec,
                                        const QStringList &entriesWithoutPath, const QStringList &missingPaths) const
{
    const QString name = TMXFileGroups::shownNameOf(spec);
    if (status == SomeFilesMissing) {
        QStringList why = entriesWithoutPath;
        for (const QString &path : missingPaths)
            why.append(tr("There is no file %1.").arg(QDir::toNativeSeparators(path)));
        if (!missingPaths.isEmpty())
            why.append(tr("The files may have been moved or deleted in the file manager."));
        Alert::run(tr("Some TMX files in the file group \"%1\" were not loaded.").arg(name), why.join(u'\n'));
    } else if (status == GroupHasNoFiles) {
        Alert::run(tr("The file group \"%1\" didn't contain any files.").arg(name),
                   tr("Add files to the file group in the Preferences."));
    }
}

// Refused while a load runs, and when no path is an existing TMX file; unsuitable paths among good
// ones are skipped. True tells that the files were passed on for loading, not that they were read.
bool TMXFileGroupLoader::loadDroppedTMXFiles(const QStringList &paths, bool replace)
{
    if (isLoadingGroup())
        return false;
    QVariantList entries;
    for (const QString &path : paths) {
        if (isDroppableFilePath(path))
            entries.append(TMXFileGroups::fileEntry(path, QFileInfo(path).fileName()));
    }
    if (entries.isEmpty())
        return false;
    loadTMXFileGroupFromSpec(TMXFileGroups::groupOfFiles(entries), replace);
    // What the store holds now is no saved group, whether the files replaced its records or were
    // added to them.
    TMXFileGroups::setCurrentTMXFileGroupTag(TMXFileGroups::OtherTag);
    return true;
}

bool TMXFileGroupLoader::isDroppableFilePath(const QString &path)
{
    const QFileInfo file(path);
    // The suffix is what follows the last dot: `a.b.TMX` passes, `a.tmx.zip` does not.
    return file.exists() && file.suffix().compare(QLatin1String("tmx"), Qt::CaseInsensitive) == 0;
}

void TMXFileGroupLoader::stopTMXImport()
{
    // With only the end timer left there is no reader to stop, and the load finishes by itself
    // with the group's tag unchanged.
    if (!isReadingFile())
        return;
    // The store holds part of a group now, which is no saved group.
    TMXFileGroups::setCurrentTMXFileGroupTag(TMXFileGroups::OtherTag);
    finishGroupLoad(); // the reader sends no end report after a stop
}

void TMXFileGroupLoader::releaseTMXImportForQuit()
{
    // Unlike finishGroupLoad, this refreshes no languages, title or results.
    releaseGroupLoad();
}

// Sets the totals that the progress is reckoned from, then starts the first file. The units
// already stored count too, since files may be added to a filled store: with 500 there and 200
// read, the progress shows 700.
void TMXFileGroupLoader::startGroupLoad(const QStringList &paths)
{
    qCDebug(lcAgent) << "loading" << paths.size() << "TMX files";
    m_unitsBeforeLoad = m_store->count(m_store->model().tu());
    m_bytesToRead = 0;
    for (const QString &path : paths)
        m_bytesToRead += QFileInfo(path).size();
    m_filesToLoad = paths;
    m_unitsOfDoneFiles = 0;
    m_bytesOfDoneFiles = 0;
    m_controller->setIsLoadingTMX(true); // from the request on: a look-up meanwhile waits for the end
    m_progressTimer->start();
    // Its reports come on later turns; until then the load shows as running.
    loadNextFile();
    // Shows the progress now instead of at the timer's first tick.
    resetLoadProgress();
}

// Takes the next file off the queue and resets what is kept for one file, or ends the load when
// the queue is empty. With snapshots on, the snapshot is tried first and snapshotLoadFinished
// falls back to the TMX file; with them off, the file is read directly.
void TMXFileGroupLoader::loadNextFile()
{
    if (m_filesToLoad.isEmpty()) {
        finishGroupLoad();
        return;
    }
    m_currentFile = m_filesToLoad.takeFirst();
    m_currentHeader = nullptr;
    m_currentFileFailed = false;
    if (!Settings::shared().boolValue(TMXSnapshot::kUseSnapshots)) {
        readFileAsTMX(m_currentFile);
        return;
    }
    m_snapshotLoad = new TMXSnapshotLoad(m_store, m_currentFile, this);
    // One signal stands for two steps here, the start of the import and its header, which must run
    // in this order.
    connect(m_snapshotLoad, &TMXSnapshotLoad::headerMade, this, [this](TMXModelObject_Header *header) {
        asyncTMXImportStarted();
        asyncTMXImportDidReadHeader(header);
    });
    connect(m_snapshotLoad, &TMXSnapshotLoad::finished, this, &TMXFileGroupLoader::snapshotLoadFinished);
    m_snapshotLoad->start();
}

void TMXFileGroupLoader::readFileAsTMX(const QString &path)
{
    // Taken before the reading begins: afterwards it could describe a file changed in the
    // meantime.
    m_currentFileIdentity = TMXSnapshot::identityOf(path); // what its snapshot, if any, will stand for
    m_runner.start(m_store, {path}, 0, TMXLoad::Reader::Simple);
}

void TMXFileGroupLoader::snapshotLoadFinished(bool fromSnapshot)
{
    // The member is emptied before fileDone, which may put the next file's load in it. The units
    // are read off while the object still exists.
    TMXSnapshotLoad *load = std::exchange(m_snapshotLoad, nullptr);
    const qint64 units = load->unitsMade();
    load->deleteLater(); // it is sending this signal
    if (!fromSnapshot) {
        readFileAsTMX(m_currentFile);
        return;
    }
    m_unitsOfDoneFiles += units;
    fileDone();
}

void TMXFileGroupLoader::fileDone()
{
    // The file's whole size, as it was counted in m_bytesToRead, so that a finished file has its
    // full share even when it came from a snapshot.
    m_bytesOfDoneFiles += QFileInfo(m_currentFile).size();
    loadNextFile();
}

// Called for a file read as TMX without an error; one taken from its snapshot does not come here.
// Without a header or an identity there is nothing to save it under.
void TMXFileGroupLoader::saveSnapshotOfFile()
{
    if (!m_currentHeader || !m_currentFileIdentity || !Settings::shared().boolValue(TMXSnapshot::kUseSnapshots))
        return;
    // The save deletes itself when finished; as a child of the loader it goes with it if that
    // happens first.
    auto *save = new TMXSnapshotSave(m_store, m_currentHeader, m_currentFile, *m_currentFileIdentity, this);
    connect(save, &TMXSnapshotSave::finished, save, &QObject::deleteLater);
    save->start();
}

bool TMXFileGroupLoader::isReadingFile() const
{
    return m_runner.isRunning() || m_snapshotLoad;
}

qint64 TMXFileGroupLoader::unitsStoredOfCurrentFile() const
{
    return m_snapshotLoad ? m_snapshotLoad->unitsMade() : m_runner.unitsStored();
}

qint64 TMXFileGroupLoader::bytesReadOfCurrentFile() const
{
    return m_snapshotLoad ? m_snapshotLoad->bytesRead() : m_runner.bytesRead();
}

// Still true between the end of the reading and showResultsOfLoad. In that gap a drop is refused,
// and storeLanguageChoice passes on no group.
bool TMXFileGroupLoader::isLoadingGroup() const
{
    return isReadingFile() || m_endOfLoad->isActive();
}

// What follows every load, however it ended: the languages of what was read now, the results
// at the next turn of the event loop. Each is a pass over every unit, tens of milliseconds for a
// million, and the event loop is kept waiting for one at a time.
void TMXFileGroupLoader::finishGroupLoad()
{
    releaseGroupLoad();
    resetUniqueLanguagesInCurrentFileSet();
    // Started only after releaseGroupLoad, which stops this timer too.
    m_endOfLoad->start();
}

void TMXFileGroupLoader::showResultsOfLoad()
{
    // The flag goes first: resetPanelTitle reads it and would otherwise keep the loading title.
    m_controller->setIsLoadingTMX(false); // the results fetch what was read
    resetPanelTitle();
    resetLoadProgress();
}

// Ends a load at whatever stage it is: timers, reader, snapshot load and the files still queued.
// Refreshing the lists, title and results is left to the caller, as is clearing the store.
void TMXFileGroupLoader::releaseGroupLoad()
{
    m_progressTimer->stop();
    m_endOfLoad->stop();
    m_runner.release();
    // The member is already null when the deletion runs, so nothing reached from there finds a
    // half-destroyed load.
    delete std::exchange(m_snapshotLoad, nullptr); // what it made stays
    m_filesToLoad.clear();
}

void TMXFileGroupLoader::asyncTMXImportStarted()
{
    // Kept so that an error can tell this file's units from those counted before it.
    m_unitsStoredBeforeCurrentFile = m_runner.unitsStored();
    m_store->setUndoManager(nullptr);
    m_controller->setIsLoadingTMX(true);
    resetPanelTitle();
}

// A language selected in the view replaces the header's own; an empty code leaves the header as it
// was read. The header is also kept for the snapshot saved at the end of the file.
void TMXFileGroupLoader::asyncTMXImportDidReadHeader(TMXModelObject_Header *header)
{
    m_currentHeader = header;
    if (const LookupView *view = m_controller->view()) {
        if (const QString code = view->selectedSourceLanguageCode(); !code.isEmpty())
            header->setSourceLanguage(code);
        if (const QString code = view->selectedTargetLanguageCode(); !code.isEmpty())
            header->setTargetLanguage(code);
    }
    header->setFuzzyLanguageCodes(Settings::shared().boolValue(AgentSettings::kFuzzyLanguageCodes));
}

// While the alert is open the reader waits; its end report, which follows, ends the load.
void TMXFileGroupLoader::asyncTMXImportError(const TMXParseError &error)
{
    // Set before the alert opens, so that asyncTMXImportEnded finds it and ends the load.
    m_currentFileFailed = true;
    const qint64 kept = m_runner.unitsStored() - m_unitsStoredBeforeCurrentFile;
    QString details = tr("The XML parser says: %1").arg(error.description());
    details += u'\n' + (kept == 1 ? tr("1 unit of the file, before that point, was read and kept.")
                                   : tr("%1 units of the file, before that point, were read and kept.").arg(kept));
    // The queue holds just the files after this one, as loadNextFile has taken the current file
    // out.
    if (const QStringList &notRead = m_filesToLoad; !notRead.isEmpty()) {
        QStringList names;
        for (const QString &path : notRead)
            names << QFileInfo(path).fileName();
        details += u'\n' + tr("These files of the group were not read: %1.").arg(names.join(QStringLiteral(", ")));
    }
    Alert::run(tr("An error occurred while importing the file \"%1\".").arg(QFileInfo(m_runner.filePath()).fileName()),
               details);
}

// A file read whole: its snapshot, then the next file. After an error no further file is read.
void TMXFileGroupLoader::asyncTMXImportEnded()
{
    if (m_currentFileFailed) {
        finishGroupLoad();
        return;
    }
    saveSnapshotOfFile();
    m_unitsOfDoneFiles += m_runner.unitsStored();
    fileDone();
}

// Builds the text from the present state: reading, preparing a search, or neither, which gives an
// empty text. The signal is sent only when the text differs, so the timer and the other callers
// may call this as often as they like.
void TMXFileGroupLoader::resetLoadProgress()
{
    QString progress;
    if (isReadingFile()) {
        progress = loadProgressFor(m_unitsBeforeLoad + m_unitsOfDoneFiles + unitsStoredOfCurrentFile(),
                                   m_bytesOfDoneFiles + bytesReadOfCurrentFile(), m_bytesToRead);
        if (!m_controller->termToLookup().isEmpty()) // its look-up waits for the end
            progress = tr("Results pending: %1").arg(progress);
    }
    else if (m_controller->isPreparingSearch())
        progress = tr("Preparing the search\u2026");
    if (progress == m_loadProgress)
        return;
    m_loadProgress = progress;
    Q_EMIT loadProgressChanged(m_loadProgress);
}

// The share is of the bytes the reader has taken in, which runs at most a buffer ahead of the
// units; files that grew while read never show more than all.
QString TMXFileGroupLoader::loadProgressFor(qsizetype unitsRead, qint64 bytesRead, qint64 bytesToRead)
{
    // With nothing to read the share is 0, which also avoids dividing by zero. 350 of 400 bytes
    // give 35000 / 400, or 87; dividing first would give 0 in whole numbers.
    const int percent = bytesToRead > 0 ? int(std::clamp<qint64>(bytesRead * 100 / bytesToRead, 0, 100)) : 0;
    // `%L1` writes the number in the locale's manner, with its group separators.
    return tr("%L1 units read (%2 %)").arg(unitsRead).arg(percent);
}

void TMXFileGroupLoader::resetPanelTitle()
{
    const QString title = panelTitleFor(TMXFileGroups::groups(), TMXFileGroups::currentTMXFileGroupTag(),
                                        m_controller->isLoadingTMX());
    if (title == m_panelTitle)
        return;
    m_panelTitle = title;
    Q_EMIT panelTitleChanged(m_panelTitle);
}

// A tag outside the list stands for no saved group: the title is then the plain one, or the
// nameless text while loading. A group for which nameOf gives no value is shown as nameless in
// both states.
QString TMXFileGroupLoader::panelTitleFor(const QVariantList &groups, int currentTag, bool isLoading)
{
    const bool isGroup = currentTag >= 0 && currentTag < groups.size();
    const std::optional<QString> name = isGroup ? TMXFileGroups::nameOf(groups[currentTag].toMap()) : std::nullopt;
    const QString shownName = name.value_or(tr("[Nameless file group]"));
    if (isLoading)
        return tr("Tarvel | Loading \"%1\"\u2026").arg(shownName);
    if (isGroup)
        return tr("Tarvel | %1").arg(shownName);
    return tr("Tarvel");
}

// The new list is announced before the default languages, because defaultLanguagesSelected gives
// positions in that list.
void TMXFileGroupLoader::resetUniqueLanguagesInCurrentFileSet()
{
    m_languages = DefaultLanguages::languageListOf(*m_store);
    Q_EMIT uniqueLanguagesInCurrentFileSetChanged(m_languages);
    resetDefaultSourceAndTargetLanguages();
}

void TMXFileGroupLoader::resetDefaultSourceAndTargetLanguages()
{
    const auto [source, target] = StoredLanguageChoice::choose(m_languages, Settings::shared(), loadedFileGroup());
    // `value` gives a default-made entry for a position outside the list, so an empty list needs
    // no case of its own.
    TMXModelObject::setSourceLanguage(m_languages.value(source).languageCode, m_store);
    TMXModelObject::setTargetLanguage(m_languages.value(target).languageCode, m_store);
    Q_EMIT defaultLanguagesSelected(source, target);
}

void TMXFileGroupLoader::storeLanguageChoice() const
{
    const LookupView *view = m_controller->view();
    // While a load runs the lists still hold the languages of what was loaded before.
    StoredLanguageChoice::store(Settings::shared(), m_languages,
                                {isLoadingGroup() ? std::nullopt : loadedFileGroup(),
                                 view ? view->selectedSourceLanguageCode() : QString(),
                                 view ? view->selectedTargetLanguageCode() : QString()});
}

// Positions count from 0: with 2 groups, tags 0 and 1 give a value and tag 2 gives none.
std::optional<int> TMXFileGroupLoader::loadedFileGroup()
{
    const int tag = TMXFileGroups::currentTMXFileGroupTag();
    return tag >= 0 && tag < TMXFileGroups::groups().size() ? std::optional<int>(tag) : std::nullopt;
}
