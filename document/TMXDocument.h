#pragma once

#include <document/document_export.h>

#include <store/RecordStore.h>
#include <store/TMXDocumentHost.h>
#include <store/TMXImportOwner.h>
#include <store/TMXModelObject_TU.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class TMXModelObject_Header;
class UndoManager;

/*
 * A TMX file open for editing, without its window: the record store that holds the file's
 * content, the undo manager of every change to it, and the reading and writing of the file.
 * The editor's window shows and edits it; the command line and tests use it alone.
 *
 * Reading runs on the reader's thread (the full reader) and hands units to the store a batch
 * at a time, so the first rows show while the rest is read. While a read runs the document is
 * importing: saving, exporting, reverting, appending and every command that changes records
 * are off (`canChangeRecords`), and the read records no undo. An open that fails or is
 * cancelled keeps the units read so far, untitled, so that part of a file is never saved over
 * the whole; an append keeps the document's file and makes it modified; a revert reads into a
 * fresh store that replaces the document's only when the whole file was read. Read errors are
 * told in an alert, with the file and the line.
 *
 * Saving and exporting write through a temporary file that replaces the target only once it
 * is complete: a failed write leaves the old file as it was, gives the reason, and leaves the
 * document modified. "Modified" is the undo manager's: the state saved last is its clean mark.
 *
 * The document owns its store, so records reach it as the store's owner (`documentForStore`),
 * and it follows the unit notifications of its own store only. Deleting it stops a running
 * read and waits for the reader; its timers go with it. Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT TMXDocument final : public QObject, public TMXDocumentHost, private TMXImportOwner
{
    Q_OBJECT
    Q_INTERFACES(TMXDocumentHost)
    Q_DISABLE_COPY_MOVE(TMXDocument)
    // Read by units for their display name.
    Q_PROPERTY(int tuDisplayMode READ tuDisplayMode WRITE setTuDisplayMode NOTIFY tuDisplayModeChanged)
public:
    enum class ReadKind { Open, Append, Revert };
    Q_ENUM(ReadKind)
    enum class ReadOutcome { Read, Failed, Cancelled };
    Q_ENUM(ReadOutcome)
    struct ImportProgress
    {
        qsizetype unitsRead = 0; // of this read
        qint64 bytesRead = 0;
        qint64 bytesToRead = 0;
    };

    explicit TMXDocument(QObject *parent = nullptr);
    ~TMXDocument() override;

    // Replaced by a revert (`storeChanged`).
    RecordStore *store() override;
    // Counts the stores a revert put in: what was found in the store before belongs to no
    // store of the document any more.
    quint64 generation() const;
    UndoManager *undoManager() const;
    // Empty while the document is untitled.
    QString filePath() const;
    bool isModified() const;

    // Reading. Each refuses, with the reason, while a read runs; otherwise the read starts and
    // its end is `importFinished`.
    bool openTMXFromURL(const QString &path, QString *error = nullptr);
    // The file's units come after the document's, under the file's header.
    bool appendTMXFile(const QString &path, QString *error = nullptr);
    // Reads `path` again in place of the content; the content stays when the read fails.
    bool revertToContentsOfURL(const QString &path, QString *error = nullptr);
    // Cancels the running read; what an open or append read so far stays.
    void stopAsyncImport();
    bool isImporting() const;
    bool canChangeRecords() const { return !isImporting(); }
    ImportProgress importProgress() const;

    // Writing: all units by `index` to the document's file, or to another that becomes its
    // file; a TMX file of some units (in `index` order) or tab-separated text of units (in the
    // order given, every language a column) that changes nothing here.
    bool saveDocument(QString *error = nullptr);
    bool saveDocumentAs(const QString &path, QString *error = nullptr);
    bool saveTMXToURL(const QString &path, const QList<TMXModelObject_TU *> &units, QString *error = nullptr);
    bool exportTabbedText(const QString &path, const QList<TMXModelObject_TU *> &units, QString *error = nullptr);

    TMXModelObject_Header *existingTMXheader() override;
    // Made on first use, as the settings "createDoc_..." ask, without undo.
    TMXModelObject_Header *TMXheader() override;
    // The only header of its store and the parent of every unit there.
    void setTMXheader(TMXModelObject_Header *header);

    // Every unit, by `index`.
    QList<TMXModelObject_TU *> allTUs() const;
    QList<TMXModelObject_TU *> TUsWithIndexesGreaterThan(qint64 index) const;
    void adjustSortingIndexesAfterInsertionOfTus(const QList<TMXModelObject_TU *> &tus,
                                                 qint64 withInitialSortingIndex) override;

    // Display names of the languages of the variants, sorted.
    QStringList uniqueLanguages() const;
    void resetUniqueLanguages();
    // A source and a target from the list where none is chosen.
    void setDefaultLanguages();
    // Display names; their codes go to every header. A view's choice: no undo, not modified.
    QString sourceLanguage() const;
    QString targetLanguage() const;
    void setSourceLanguage(const QString &displayName);
    void setTargetLanguage(const QString &displayName);

    // 0: a unit is named by its source text, 1: by its target text, 2: "TU tuid".
    int tuDisplayMode() const;
    void setTuDisplayMode(int mode);

    // The owner of the look-up agent's store.
    static void setGlobalStoreOwner(QObject *owner, RecordStore *store);
    // The agent for its store, the document that owns or is reading into a store, else none.
    static QObject *documentForStore(const RecordStore *store);

    static constexpr int ImportSheetDelay = 500;       // ms of reading before its progress shows
    static constexpr int ImportProgressInterval = 250; // ms between progress reports
    static constexpr int LanguageListDelay = 1000;     // ms after a language change

Q_SIGNALS:
    void isImportingChanged(bool importing);
    // The read has run for `ImportSheetDelay`: time to show its progress, with a cancel button.
    void importSheetDue();
    // Every `ImportProgressInterval` while reading: `importProgress` has moved on.
    void importProgressChanged();
    void importFinished(TMXDocument::ReadKind kind, TMXDocument::ReadOutcome outcome);
    void modifiedChanged(bool modified);
    void filePathChanged(const QString &path);
    // After a revert: views let go of the records of the store before, which goes on the next turn.
    void storeChanged(RecordStore *store);
    // Right before `storeChanged`, while the records of the store before are all still there.
    void generationChanged(quint64 generation);
    void uniqueLanguagesChanged(const QStringList &languages);
    void sourceLanguageChanged(const QString &displayName);
    void targetLanguageChanged(const QString &displayName);
    void tuDisplayModeChanged(int mode);
    // Units were inserted and numbered: the unit list selects them.
    void unitsInserted(const QList<TMXModelObject_TU *> &tus);

private:
    struct Private;

    // The reader's reports, on the main thread.
    bool cancelImport() const override;
    void asyncTMXImportStarted() override;
    void asyncTMXImportDidReadHeader(TMXModelObject_Header *header) override;
    void asyncTMXImportError(const TMXParseError &error) override;
    void asyncTMXImportEnded() override;

    bool refuseWhileImporting(QString *error) const;
    void startReading(ReadKind kind, const QString &path, RecordStore *into);
    void finishReading(ReadOutcome outcome);
    void alertForReadError(const TMXParseError &error) const;
    void replaceStore(std::unique_ptr<RecordStore> store);
    void setFilePath(const QString &path);
    void setLanguage(QString &held, const QString &displayName, bool source);
    void applyLanguages(TMXModelObject_Header *header) const;
    void tuLanguagesDidChange(const void *sender);
    void chooseLanguagesOfFirstUnits();
    void forgetLanguagesOfFirstUnits();
    // The first language of the list as source, the second (or else the first) as target.
    std::pair<QString, QString> defaultLanguages() const;

    std::unique_ptr<Private> d;
};
