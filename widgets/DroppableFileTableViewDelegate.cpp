/*
 * Gives each hook a neutral body, so that a subclass which overrides nothing lets every entry and
 * path in, does nothing after an insert and takes no stand on drags.
 */
#include "DroppableFileTableViewDelegate.h"

DroppableFileTableViewDelegate::~DroppableFileTableViewDelegate() = default;

bool DroppableFileTableViewDelegate::willInsertFileSpec(const QVariantMap &, ListController *)
{
    return true;
}

void DroppableFileTableViewDelegate::didInsertFileSpec(const QVariantMap &, ListController *) {}

void DroppableFileTableViewDelegate::didInsertFileSpecs(const QList<QVariantMap> &, ListController *) {}

bool DroppableFileTableViewDelegate::insertFilePath(const QString &, DroppableFileTableView *, int)
{
    return true;
}

void DroppableFileTableViewDelegate::didInsertFilePaths(const QStringList &, DroppableFileTableView *, int) {}

// An empty optional is not a refusal: an override must return false to hold the rows back.
std::optional<bool> DroppableFileTableViewDelegate::shouldWriteFilePathsAtIndexes(const QList<int> &,
                                                                                  DroppableFileTableView *,
                                                                                  const QMimeData *)
{
    return std::nullopt;
}
