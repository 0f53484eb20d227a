#pragma once

#include <store/TMXDocumentHost.h>

#include <QObject>

// An editor document as the store sees it: its own header, and what it was told of an insertion.
class FakeDocument final : public QObject, public TMXDocumentHost
{
    Q_OBJECT
    Q_INTERFACES(TMXDocumentHost)
public:
    TMXModelObject_Header *header = nullptr;
    QList<TMXModelObject_TU *> insertedTus;
    qint64 insertedFrom = -1;

    TMXModelObject_Header *TMXheader() override { return header; }
    void adjustSortingIndexesAfterInsertionOfTus(const QList<TMXModelObject_TU *> &tus, qint64 from) override
    {
        insertedTus = tus;
        insertedFrom = from;
    }
};
