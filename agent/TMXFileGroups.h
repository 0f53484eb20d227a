#pragma once

#include <agent/agent_export.h>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

/*
 * The file groups in the settings and the current one. A group is a map {"name", "tmxFiles"},
 * a file entry {"path", "displayName"}; a load request has the same form ("name" optional).
 * The current group is stored as a tag: a position in the group list, or one of the tags below,
 * which stand for no saved group and are also the tags of the file-group pop-up's entries.
 */
class TARVEL_AGENT_EXPORT TMXFileGroups final
{
public:
    enum Tag : int {
        OtherTag = 666,        // what is loaded is no saved group (dropped files, a stopped load)
        NoFileGroupsTag = 667, // there are no groups
        EditFileGroupsTag = 668, // the pop-up's command that opens the preferences window
    };

    TMXFileGroups() = delete;

    static QVariantList groups();
    static int currentTMXFileGroupTag();
    static void setCurrentTMXFileGroupTag(int tag);

    // A group's name; none when it has none (an empty name is a name).
    static std::optional<QString> nameOf(const QVariantMap &group);
    // The name, or "[No name]" when it is missing or empty: for the pop-up and the alerts.
    static QString shownNameOf(const QVariantMap &group);
    static QVariantList tmxFilesOf(const QVariantMap &group);
    static QVariantMap fileEntry(const QString &path, const QString &displayName);
    // A load request without a name, as dropped files make.
    static QVariantMap groupOfFiles(const QVariantList &tmxFiles);
    static QString pathOf(const QVariant &fileEntry);
    // Whether a file entry names a file at all: a "path" that is a non-empty text.
    enum class PathProblem { None, NoPath, NotText };
    static PathProblem pathProblemOf(const QVariant &fileEntry);
    // Empty when the entry has none, or one that is not text.
    static QString displayNameOf(const QVariant &fileEntry);
};
