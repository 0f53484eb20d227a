#pragma once

#include <widgets/PreferencePane.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class DroppableFileTableView;
class ListController;
class QFileDialog;
class QMimeData;
class Settings;
class TMXFileGroupsBinding;
class TMXFilesPaneView;

/*
 * The "TMX files" pane: edits the file groups the agent loads from. Groups are added, removed,
 * duplicated, reordered and renamed; the files of the selected group are added through an open
 * dialog, by dropping them on the file table or by pasting their paths, and removed, reordered,
 * revealed, opened, or their paths copied. Every edit goes straight to the setting.
 */
class TMXFilesPreferencePane final : public QObject, public PreferencePane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFilesPreferencePane)
public:
    // Runs the open dialog to its end; the chosen files, none when it was cancelled.
    using FileDialogRunner = std::function<QStringList(QFileDialog &dialog)>;

    explicit TMXFilesPreferencePane(Settings &settings, QObject *parent = nullptr);
    ~TMXFilesPreferencePane() override;

    QWidget *paneView() override;
    QString paneId() const override;
    QString paneName() const override;
    QIcon paneIcon() const override;
    QString paneToolTip() const override;

    ListController *tmxFileGroupController() const;
    // The files of the selected group.
    ListController *tmxFileController() const;
    // The view's file table; none before the view is made.
    DroppableFileTableView *referenceTMXTable() const;
    TMXFilesPaneView *prefsView() const;

    // The dialog `addReferenceTMXFile` runs: several TMX files, no folders.
    std::unique_ptr<QFileDialog> makeAddFilesDialog(QWidget *parent) const;
    void setFileDialogRunner(FileDialogRunner runner);

    // A new group, at the end, selected.
    void addTMXFileGroup();
    // The selected group goes; its neighbour becomes the selection.
    void removeSelectedTMXFileGroups();
    void duplicateSelectedTMXFileGroup();
    void moveSelectedTMXFileGroupUp();
    void moveSelectedTMXFileGroupDown();

    // Adds the files chosen in the open dialog to the end of the selected group.
    void addReferenceTMXFile();
    // At the end of the group, selected. However a file comes in (chosen, pasted or dropped),
    // its entry is the data source's `packageFilePath`: the clean absolute path, named as the
    // file manager names the file. A file the group holds already, by whatever path, is not
    // added again; its entry is selected instead.
    void addTMXFiles(const QStringList &paths);
    void removeSelectedFiles();
    void moveSelectedFileUp();
    void moveSelectedFileDown();
    // Each selected file in the file manager, or an alert for each that is gone.
    void revealSelectedFile();
    // Each selected file in its default application, or an alert for each that is gone.
    void openSelectedFiles();
    // The selected paths as text, one a line (separated by a carriage return), and as files.
    void copyPathsOfSelectedFiles() const;
    // The existing TMX files among the clipboard's files (or lines of text), before the first
    // selected file or at the end, selected afterwards, as `addTMXFiles` adds them.
    void pastePaths();

    // The TMX files named by clipboard data: its files, or else the lines of its text (absolute
    // paths or file URLs).
    static QStringList tmxFilePathsIn(const QMimeData *data);

private:
    void connectCommands();
    void updateCommands();
    void removeSelected(ListController *list);
    void insertFiles(const QStringList &paths, qsizetype at);
    // The entry of the selected group that names the same file; none when there is none.
    void *entryOfFile(const QString &path) const;

    std::unique_ptr<TMXFileGroupsBinding> m_binding;
    QPointer<TMXFilesPaneView> mPrefsView;
    FileDialogRunner m_runFileDialog;
};
