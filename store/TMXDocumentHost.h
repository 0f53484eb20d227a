#pragma once

#include <store/store_export.h>

#include <QList>
#include <QObject>

class RecordStore;
class TMXModelObject_Header;
class TMXModelObject_TU;

/*
 * What the store asks of the editor document that owns it when units are pasted: the header
 * the units go under, and the document's own follow-up of an insertion (its numbering, its unit
 * list and selection). The document implements it and declares it with Q_INTERFACES; the store
 * finds it as the owner of the store (RecordStore::ownerOf), so the store needs nothing from
 * the editor's layer.
 */
class TARVEL_STORE_EXPORT TMXDocumentHost
{
public:
    virtual ~TMXDocumentHost();

    // The document's header, made on first use.
    virtual TMXModelObject_Header *TMXheader() = 0;
    // `tus` were inserted from `withInitialSortingIndex` on, and the units after them renumbered.
    virtual void adjustSortingIndexesAfterInsertionOfTus(const QList<TMXModelObject_TU *> &tus,
                                                         qint64 withInitialSortingIndex) = 0;

    // The owner of `store` when it is such a document, else none.
    static TMXDocumentHost *hostOf(const RecordStore *store);
};

Q_DECLARE_INTERFACE(TMXDocumentHost, "org.tarvel.TMXDocumentHost/1.0")
