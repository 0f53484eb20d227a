/*
 * Works out each answer on the call from a guarded pointer and the generation noted at
 * construction; nothing here is updated when the document changes.
 */
#include "TMXDocumentReference.h"

#include "TMXDocument.h"

TMXDocumentReference::TMXDocumentReference(TMXDocument *document)
    : m_document(document)
    , m_generation(document ? document->generation() : 0)
{
}

TMXDocumentReference::State TMXDocumentReference::state() const
{
    // Must come first: the next line dereferences the pointer.
    if (!m_document)
        return State::Closed;
    return m_document->generation() == m_generation ? State::Current : State::Reverted;
}

TMXDocument *TMXDocumentReference::document() const
{
    return state() == State::Current ? m_document.data() : nullptr;
}

TMXDocument *TMXDocumentReference::openDocument() const
{
    return m_document.data();
}
