#pragma once

#include <foundation/UndoManager.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>

#include <QString>

#include <memory>

// Whether a test's store records undo: not at all, or in the groups that each test opens.
enum class StoreUndo { Off, GroupsOpenedByTest };

// The store that record tests make afresh in init(): empty but for one header, whose languages
// are set as a reader sets them when given. A test class inherits it beside QObject and drops
// the store in cleanup().
class StoreFixture
{
protected:
    void makeStore(StoreUndo undo, const QString &sourceLanguage = {}, const QString &targetLanguage = {})
    {
        m_store = std::make_unique<RecordStore>();
        if (undo == StoreUndo::Off)
            m_store->setUndoManager(nullptr);
        else
            m_store->undoManager()->setGroupsByEvent(false);
        m_header = m_store->insertNewHeader();
        if (!sourceLanguage.isNull())
            m_header->setPrimitiveValue(u"sourceLanguage", sourceLanguage);
        if (!targetLanguage.isNull())
            m_header->setPrimitiveValue(u"targetLanguage", targetLanguage);
    }

    std::unique_ptr<RecordStore> m_store;
    TMXModelObject_Header *m_header = nullptr;
};
