#pragma once

#include <document/document_export.h>

#include <QPointer>

class TMXDocument;

/*
 * A document as something found in it knows it: guarded, so that a closed document is known
 * as closed, and with the document's generation, so that after a revert the records found in
 * the store before are known to be gone too. Unlike a file path it holds for untitled
 * documents and across "Save As". Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT TMXDocumentReference
{
public:
    enum class State { Current, Reverted, Closed };

    TMXDocumentReference() = default;
    explicit TMXDocumentReference(TMXDocument *document);

    State state() const;
    // The document while its store is the one referred to; none once it closed or was reverted.
    TMXDocument *document() const;
    // The document while it is open, reverted or not.
    TMXDocument *openDocument() const;

private:
    QPointer<TMXDocument> m_document;
    quint64 m_generation = 0;
};
