#pragma once

#include <widgets/widgets_export.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DroppableFileTableView;
class ListController;
class QMimeData;

/*
 * What the owner of a droppable file table may say about drops and drags. Every question has
 * the answer the table uses when nobody asks otherwise, so an owner overrides only what it
 * cares about. File specs are file entries {"path", "displayName"}.
 */
class TARVEL_WIDGETS_EXPORT DroppableFileTableViewDelegate
{
public:
    virtual ~DroppableFileTableViewDelegate();

    // Bound mode, before one entry goes in: false leaves it out.
    virtual bool willInsertFileSpec(const QVariantMap &fileSpec, ListController *intoArrayController);
    virtual void didInsertFileSpec(const QVariantMap &fileSpec, ListController *intoArrayController);
    // Bound mode, after a drop, with every entry that went in.
    virtual void didInsertFileSpecs(const QList<QVariantMap> &fileSpecs, ListController *intoArrayController);
    // Unbound mode, before one path goes into the table's own list: false leaves it out.
    virtual bool insertFilePath(const QString &filePath, DroppableFileTableView *intoTableView, int atRow);
    // Unbound mode, after a drop, with the paths that went in from `atRow` on.
    virtual void didInsertFilePaths(const QStringList &filePaths, DroppableFileTableView *intoTableView, int atRow);
    // A drag out begins: whether the rows may leave; none lets the data source decide.
    virtual std::optional<bool> shouldWriteFilePathsAtIndexes(const QList<int> &rows, DroppableFileTableView *fromTableView,
                                                              const QMimeData *toPasteboard);
};
