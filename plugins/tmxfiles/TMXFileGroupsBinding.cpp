/*
 * Keeps two list controllers and one setting in step. The setting's value is unpacked into maps
 * owned here, and the controllers hold bare pointers to them. An edit of the file list is copied
 * into the map of the shown group, announced as a change of that group, and so reaches the
 * setting; a new value of the setting runs the other way and refills both lists. Both directions
 * raise the same list signals, so flags mark which one is at work and keep a change from echoing
 * back.
 */
#include "TMXFileGroupsBinding.h"

#include "FileGroupEntryAccess.h"

#include <foundation/ListController.h>
#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const QString kTmxFiles = LookupSettings::kGroupFiles;
const QString kPath = LookupSettings::kFilePath;

// A flag that is set for as long as the guard lives.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    // Puts back the earlier value, not false, so a guard inside another on the same flag does not
    // end the outer one early.
    ~FlagGuard() { m_flag = m_was; }
    Q_DISABLE_COPY_MOVE(FlagGuard)

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

TMXFileGroupsBinding::TMXFileGroupsBinding(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    const auto access = std::make_shared<FileGroupEntryAccess>();
    m_groups = std::make_unique<ListController>(access);
    m_files = std::make_unique<ListController>(access);
    m_groups->setClearsFilterPredicateOnInsertion(false);
    m_files->setClearsFilterPredicateOnInsertion(false);

    connect(m_groups.get(), &ListController::arrangedObjectsChanged, this, &TMXFileGroupsBinding::groupsChanged);
    connect(m_groups.get(), &ListController::objectChanged, this, &TMXFileGroupsBinding::groupsChanged);
    connect(m_groups.get(), &ListController::selectionChanged, this, &TMXFileGroupsBinding::showFilesOfSelectedGroup);
    connect(m_files.get(), &ListController::arrangedObjectsChanged, this, &TMXFileGroupsBinding::takeFilesOfSelectedGroup);
    connect(m_files.get(), &ListController::objectChanged, this, &TMXFileGroupsBinding::takeFilesOfSelectedGroup);
    m_settings.observe(settingsKey(), this, [this](const QVariant &value) { follow(value); });

    follow(m_settings.value(settingsKey()));
    // The first call of follow found no earlier selection to restore, so the starting group is
    // picked here.
    m_groups->setSelectionIndexes({0});
}

// Members are destroyed in reverse order of declaration, which would free the entries before the
// lists; hence the explicit resets.
TMXFileGroupsBinding::~TMXFileGroupsBinding()
{
    // The lists go before the entries they point at.
    m_files.reset();
    m_groups.reset();
}

QString TMXFileGroupsBinding::settingsKey()
{
    return LookupSettings::kTmxFileGroups;
}

ListController *TMXFileGroupsBinding::groupController() const
{
    return m_groups.get();
}

ListController *TMXFileGroupsBinding::fileController() const
{
    return m_files.get();
}

void *TMXFileGroupsBinding::makeGroupEntry(const QVariantMap &map)
{
    // Each map has its own allocation, so the pointer handed out stays valid when the vector
    // grows.
    m_groupEntries.push_back(std::make_unique<QVariantMap>(map));
    return m_groupEntries.back().get();
}

void *TMXFileGroupsBinding::makeFileEntry(const QVariantMap &map)
{
    m_fileEntries.push_back(std::make_unique<QVariantMap>(map));
    return m_fileEntries.back().get();
}

qsizetype TMXFileGroupsBinding::entryCount() const
{
    return qsizetype(m_groupEntries.size() + m_fileEntries.size());
}

void TMXFileGroupsBinding::changing(const std::function<void()> &change)
{
    // Calls may nest, and only the outermost one writes: three insertions in one call mark the
    // groups as changed three times but give a single write, and a call that changes nothing gives
    // none.
    ++m_changeDepth;
    change();
    if (--m_changeDepth == 0 && m_changed)
        writeSetting();
}

QVariantList TMXFileGroupsBinding::groups() const
{
    QVariantList groups;
    for (const void *group : m_groups->arrangedObjects())
        groups.append(FileGroupEntryAccess::map(group));
    return groups;
}

// The lists are made anew from the value; the selection goes to the same places, as far as
// the new lists reach.
void TMXFileGroupsBinding::follow(const QVariant &value)
{
    // The value just written may come straight back through the observer. The lists hold it
    // already, and rebuilding them would replace entries that callers still point at.
    if (m_writing)
        return;
    const FlagGuard following(m_following);
    const QList<qsizetype> groupSelection = m_groups->selectionIndexes();
    const QStringList filePaths = selectedFilePaths();
    // The old entries go once the lists no longer show them.
    const std::vector<std::unique_ptr<QVariantMap>> previous = std::exchange(m_groupEntries, {});

    ListController::Objects groups;
    for (const QVariant &group : value.toList())
        groups.append(makeGroupEntry(group.toMap()));
    m_groups->setContent(groups);
    // The index is held to the last row: with row 4 selected before and three groups now, row 2 is
    // selected.
    if (!groupSelection.isEmpty() && !groups.isEmpty())
        m_groups->setSelectionIndexes({std::min(groupSelection.first(), groups.size() - 1)});
    // Called directly, so the files are refilled even if the selection raised no signal.
    showFilesOfSelectedGroup();
    // The file entries are new objects, so the earlier selection can only be found again by path.
    selectFilesWithPaths(filePaths);
}

void TMXFileGroupsBinding::showFilesOfSelectedGroup()
{
    const ListController::Objects selected = m_groups->selectedObjects();
    void *group = selected.isEmpty() ? nullptr : selected.first();
    // Choosing the shown group again must not replace its file entries; while following, the
    // refill goes ahead regardless.
    if (group == m_shownGroup && !m_following)
        return;
    // Filling the file list raises its change signals; with this flag set,
    // takeFilesOfSelectedGroup does not take them for edits by the user.
    const FlagGuard showing(m_showingFiles);
    m_shownGroup = group;
    const std::vector<std::unique_ptr<QVariantMap>> previous = std::exchange(m_fileEntries, {});
    ListController::Objects files;
    if (group) {
        for (const QVariant &file : FileGroupEntryAccess::map(group).value(kTmxFiles).toList())
            files.append(makeFileEntry(file.toMap()));
    }
    m_files->setContent(files);
}

void TMXFileGroupsBinding::takeFilesOfSelectedGroup()
{
    if (m_showingFiles || m_following || !m_shownGroup)
        return;
    // The group's file list is replaced as a whole from the arranged entries, so order and
    // removals carry over as well; the group's other keys stay untouched.
    QVariantList files;
    for (const void *file : m_files->arrangedObjects())
        files.append(FileGroupEntryAccess::map(file));
    FileGroupEntryAccess::map(m_shownGroup).insert(kTmxFiles, files);
    m_groups->noteObjectChanged(m_shownGroup);
}

void TMXFileGroupsBinding::groupsChanged()
{
    if (m_following)
        return;
    m_changed = true;
    if (m_changeDepth == 0)
        writeSetting();
}

void TMXFileGroupsBinding::writeSetting()
{
    m_changed = false;
    const FlagGuard writing(m_writing);
    m_settings.setValue(settingsKey(), groups());
}

QStringList TMXFileGroupsBinding::selectedFilePaths() const
{
    QStringList paths;
    for (const void *file : m_files->selectedObjects())
        paths.append(FileGroupEntryAccess::map(file).value(kPath).toString());
    return paths;
}

void TMXFileGroupsBinding::selectFilesWithPaths(const QStringList &paths)
{
    // Entries sharing a wanted path are all selected, and a path no longer listed is dropped.
    const QSet<QString> wanted(paths.cbegin(), paths.cend());
    QList<qsizetype> indexes;
    const ListController::Objects &files = m_files->arrangedObjects();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (wanted.contains(FileGroupEntryAccess::map(files.at(i)).value(kPath).toString()))
            indexes.append(i);
    }
    m_files->setSelectionIndexes(indexes);
}
