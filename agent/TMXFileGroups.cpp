/*
 * Reads and builds the nested maps that describe file groups, and keeps the current group's tag in
 * the settings. Nothing is cached here, so each call for the groups or the tag asks the settings
 * again. Missing keys give empty values rather than errors.
 */
#include "TMXFileGroups.h"

#include "AgentSettings.h"

#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>

#include <QCoreApplication>

namespace {
struct Tr
{
    // Gives the free-standing helper a tr() with the context TMXFileGroups, as that class is no
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(TMXFileGroups)
};

const QString kName = LookupSettings::kGroupName;
const QString kTmxFiles = LookupSettings::kGroupFiles;
const QString kPath = LookupSettings::kFilePath;
const QString kDisplayName = LookupSettings::kFileDisplayName;
} // namespace

QVariantList TMXFileGroups::groups()
{
    return Settings::shared().listValue(LookupSettings::kTmxFileGroups);
}

int TMXFileGroups::currentTMXFileGroupTag()
{
    return int(Settings::shared().integerValue(AgentSettings::kCurrentTMXFileGroupTag));
}

void TMXFileGroups::setCurrentTMXFileGroupTag(int tag)
{
    Settings::shared().setValue(AgentSettings::kCurrentTMXFileGroupTag, tag);
}

std::optional<QString> TMXFileGroups::nameOf(const QVariantMap &group)
{
    const QVariant name = group.value(kName);
    // A missing or null name gives nullopt, but an empty string is returned as a name.
    if (!name.isValid() || name.isNull())
        return std::nullopt;
    return name.toString();
}

QString TMXFileGroups::shownNameOf(const QVariantMap &group)
{
    const std::optional<QString> name = nameOf(group);
    return name && !name->isEmpty() ? *name : Tr::tr("[No name]");
}

QVariantList TMXFileGroups::tmxFilesOf(const QVariantMap &group)
{
    return group.value(kTmxFiles).toList();
}

QVariantMap TMXFileGroups::fileEntry(const QString &path, const QString &displayName)
{
    return {{kPath, path}, {kDisplayName, displayName}};
}

QVariantMap TMXFileGroups::groupOfFiles(const QVariantList &tmxFiles)
{
    return {{kTmxFiles, tmxFiles}};
}

QString TMXFileGroups::pathOf(const QVariant &fileEntry)
{
    // Converts without checking the type: a number 42 would come back as "42", and a missing path
    // as an empty string. pathProblemOf() tells these cases apart.
    return fileEntry.toMap().value(kPath).toString();
}

TMXFileGroups::PathProblem TMXFileGroups::pathProblemOf(const QVariant &fileEntry)
{
    const QVariant path = fileEntry.toMap().value(kPath);
    if (!path.isValid() || path.isNull())
        return PathProblem::NoPath;
    // Checked before toString(), which would turn a number into text and hide the wrong type.
    if (path.typeId() != QMetaType::QString)
        return PathProblem::NotText;
    return path.toString().isEmpty() ? PathProblem::NoPath : PathProblem::None;
}

QString TMXFileGroups::displayNameOf(const QVariant &fileEntry)
{
    const QVariant name = fileEntry.toMap().value(kDisplayName);
    // Text alone is accepted; other types are not converted.
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}
