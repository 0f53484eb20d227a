/*
 * Finds a store's document by casting its owner to this interface.
 */
#include "TMXDocumentHost.h"

#include "RecordStore.h"

TMXDocumentHost::~TMXDocumentHost() = default;

TMXDocumentHost *TMXDocumentHost::hostOf(const RecordStore *store)
{
    return qobject_cast<TMXDocumentHost *>(RecordStore::ownerOf(store));
}
