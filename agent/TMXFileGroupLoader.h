#pragma once

#include <agent/agent_export.h>

#include <lookup/DefaultLanguages.h>
#include <store/TMXImportOwner.h>
#include <store/TMXImportRunner.h>
#include <store/TMXSnapshot.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QTimer;
class RecordStore;
class LookupController;
class TMXFileGroupPopupButton;
class TMXModelObject_Header;
class TMXSnapshotLoad;

/*
 * Keeps one file group loaded in the look-up agent's store. A group (or a load request of the
 * same form, such as dropped files) is read by the agent's reader on a thread of its own, a
 * batch at a time, with alerts for a group without files, missing files and a broken file.
 * While a load runs the lookup controller's `isLoadingTMX` is set; when its reading ends (read
 * to the end, stopped, or broken off by an error) the language lists are rebuilt, the source
 * and target languages chosen (those picked for the group before, or else the default ones)
 * and set on every header, and at the next turn of the event loop the load ends and the
 * results are fetched again. The panel's title follows the current group and the load.
 *
 * The files are taken one after another, in the group's order. A file unchanged since it was
 * last read whole is rebuilt from its snapshot in the user's cache folder (TMXSnapshotLoad);
 * any other is read as TMX, and once read whole without an error its snapshot is written in
 * the background (TMXSnapshotSave). The setting TMXSnapshot::kUseSnapshots turns both off.
 *
 * A load requested while another runs stops the running reader and waits for it first, so two
 * readers never fill the store. Main thread only.
 */
class TARVEL_AGENT_EXPORT TMXFileGroupLoader final : public QObject, private TMXImportOwner
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFileGroupLoader)
public:
    enum LoadStatus : int {
        LoadStarted = 0,       // reading started for every file
        GroupHasNoFiles = 1,
        SomeFilesMissing = 2,  // the others are being read
        NoGroupAtPosition = 3, // nothing happened
    };

    // None of the three is owned, and each outlives the loader; `popup` is the panel's
    // file-group pop-up, filled at once.
    TMXFileGroupLoader(RecordStore *store, LookupController *controller, QComboBox *popup,
                       QObject *parent = nullptr);
    // Stops a running load and waits for its reader.
    ~TMXFileGroupLoader() override;

    RecordStore *store() override { return m_store; }
    TMXFileGroupPopupButton *popupButton() const { return m_popupButton; }

    void resetTMXFileGroupPopupButton();
    // A choice in the pop-up, by the entry's tag: a group position loads that group (clearing
    // the search term), "Edit file groups..." asks for the preferences window.
    void tmxFileGroupChanged(int tag);

    LoadStatus loadTMXFileGroup(int position);
    LoadStatus loadTMXFileGroupFromSpec(const QVariantMap &spec, bool clearStore);
    // Files dropped on the panel: the droppable ones are loaded as a group of their own, added to
    // what is loaded or, with `replace` (Shift held), instead of it, and "[Other]" becomes the
    // current group. False when nothing was loaded: a load runs, or no path is droppable.
    bool loadDroppedTMXFiles(const QStringList &paths, bool replace);
    // A file or folder exists there and its extension is "tmx" in any case.
    static bool isDroppableFilePath(const QString &path);

    // Ends the running load where it is; what was read stays, and "[Other]" becomes current.
    void stopTMXImport();
    // At quit: the reader goes and nothing else changes, so the group chosen is loaded again at
    // the next start.
    void releaseTMXImportForQuit();
    // A load runs: from its request until its results are shown.
    bool isLoadingGroup() const;

    // What the panel shows of a load beside its spinner: the units read and the share of the
    // files' bytes while reading, "Preparing the search…" while the look-up's search data is
    // made after it, else nothing. While reading, a term to look up is marked as pending: its
    // results come at the end.
    const QString &loadProgress() const { return m_loadProgress; }
    static QString loadProgressFor(qsizetype unitsRead, qint64 bytesRead, qint64 bytesToRead);
    static constexpr int LoadProgressInterval = 250; // ms between two readings of the reader

    const QString &panelTitle() const { return m_panelTitle; }
    void resetPanelTitle();
    // "Tarvel | Loading "name"…" while loading, "Tarvel | name" for a saved group, else "Tarvel".
    static QString panelTitleFor(const QVariantList &groups, int currentTag, bool isLoading);

    // Sorted by display name; both language lists offer these entries.
    const QList<LanguageEntry> &uniqueLanguagesInCurrentFileSet() const { return m_languages; }
    void resetUniqueLanguagesInCurrentFileSet();
    // The languages picked for the loaded group, as stored at the last exit, when both are
    // still in the list; otherwise the default choice.
    void resetDefaultSourceAndTargetLanguages();
    // Keeps the languages selected in the panel for the group loaded now, for the next run.
    void storeLanguageChoice() const;

Q_SIGNALS:
    void panelTitleChanged(const QString &title);
    void loadProgressChanged(const QString &progress);
    void uniqueLanguagesInCurrentFileSetChanged(const QList<LanguageEntry> &languages);
    // The positions to select in the source and target lists (-1: none); every header of the
    // store has these languages already.
    void defaultLanguagesSelected(qsizetype sourcePosition, qsizetype targetPosition);
    // "Edit file groups..." was chosen.
    void showPreferencesRequested();

private:
    // The reader's reports, on the main thread; a load ends by releasing its reader.
    bool cancelImport() const override { return false; }
    void asyncTMXImportStarted() override;
    void asyncTMXImportDidReadHeader(TMXModelObject_Header *header) override;
    void asyncTMXImportError(const TMXParseError &error) override;
    void asyncTMXImportEnded() override;

    void startGroupLoad(const QStringList &paths);
    // The next file of the running load, or its end when none is left.
    void loadNextFile();
    void readFileAsTMX(const QString &path);
    void snapshotLoadFinished(bool fromSnapshot);
    void fileDone();
    void saveSnapshotOfFile();
    bool isReadingFile() const;
    qint64 unitsStoredOfCurrentFile() const;
    qint64 bytesReadOfCurrentFile() const;
    void finishGroupLoad();
    void showResultsOfLoad();
    void releaseGroupLoad();
    void resetLoadProgress();
    void alertForStatus(LoadStatus status, const QVariantMap &spec, const QStringList &entriesWithoutPath,
                        const QStringList &missingPaths) const;
    // The position of the saved group the store holds; none for other files.
    static std::optional<int> loadedFileGroup();

    RecordStore *m_store;
    LookupController *m_controller;
    TMXFileGroupPopupButton *m_popupButton;
    TMXImportRunner m_runner{*this};
    qint64 m_unitsStoredBeforeCurrentFile = 0; // by the running read when its current file began
    QList<LanguageEntry> m_languages;
    QString m_panelTitle;
    QString m_loadProgress;
    QTimer *m_progressTimer;
    QTimer *m_endOfLoad;
    qint64 m_bytesToRead = 0; // of the running load's files
    QStringList m_filesToLoad; // after the current one
    QString m_currentFile;
    TMXSnapshotLoad *m_snapshotLoad = nullptr;
    std::optional<TMXSnapshot::FileIdentity> m_currentFileIdentity; // before it was read as TMX
    TMXModelObject_Header *m_currentHeader = nullptr;
    bool m_currentFileFailed = false;
    qint64 m_unitsOfDoneFiles = 0; // of the running load
    qint64 m_bytesOfDoneFiles = 0;
    qsizetype m_unitsBeforeLoad = 0; // in the store when the running load began
};
