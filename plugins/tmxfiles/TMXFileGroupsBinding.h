#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class ListController;
class Settings;

/*
 * The file groups of the settings as two lists: the groups, and the file entries of the
 * selected group. Every change of either list writes the groups to the setting at once, so
 * whoever follows the setting (the agent's file-group pop-up) sees it; a change of the setting
 * made elsewhere shows in the lists, with the selected group and files kept where they still
 * are. Groups are maps {"name", "tmxFiles": [{"path", "displayName"}]}; keys the pane does not
 * know stay as they are.
 */
class TMXFileGroupsBinding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFileGroupsBinding)
public:
    explicit TMXFileGroupsBinding(Settings &settings, QObject *parent = nullptr);
    ~TMXFileGroupsBinding() override;

    // The key the agent reads its file groups from.
    static QString settingsKey(); // "tmxFileGroups"

    ListController *groupController() const;
    ListController *fileController() const;

    // A new group, kept alive until the groups are read anew from the setting.
    void *makeGroupEntry(const QVariantMap &map);
    // A new file entry of the shown group, kept alive until another group's files are shown.
    void *makeFileEntry(const QVariantMap &map);
    // The entries kept alive: those the lists hold, and those removed from them since they
    // were last filled. Showing a group's files releases the files shown before.
    qsizetype entryCount() const;
    // Runs `change` and writes the setting once afterwards, however many steps it takes.
    void changing(const std::function<void()> &change);
    // The groups as the lists hold them, in their order.
    QVariantList groups() const;

private:
    void follow(const QVariant &value);
    void showFilesOfSelectedGroup();
    void takeFilesOfSelectedGroup();
    void groupsChanged();
    void writeSetting();
    QStringList selectedFilePaths() const;
    void selectFilesWithPaths(const QStringList &paths);

    Settings &m_settings;
    std::unique_ptr<ListController> m_groups;
    std::unique_ptr<ListController> m_files;
    std::vector<std::unique_ptr<QVariantMap>> m_groupEntries;
    std::vector<std::unique_ptr<QVariantMap>> m_fileEntries;
    void *m_shownGroup = nullptr;
    int m_changeDepth = 0;
    bool m_changed = false;
    bool m_writing = false;
    bool m_showingFiles = false;
    bool m_following = false;
};
