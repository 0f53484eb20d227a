#pragma once

#include <document/document_export.h>

#include <foundation/TextCompare.h>

#include <QString>

#include <vector>

class TMXDocument;
class TMXModelObject_TUV;

// What a search across the open documents looks for.
struct TARVEL_DOCUMENT_EXPORT CrossDocumentSearchSpec
{
    QString searchTerm;
    bool matchCase = false; // case and diacritics matter
    QString sourceLanguage; // a language's display name that the hits are in, regional forms included; empty: any

    // Without a term nothing is searched for, whatever the language.
    bool isEmpty() const { return searchTerm.isEmpty(); }
    TextCompare::Options compareOptions() const;
    // The code of that language; empty: any.
    QString languageCode() const;

    bool operator==(const CrossDocumentSearchSpec &) const = default;
};

/*
 * The variants of a document's store that a search finds: their text holds the term, and
 * their language code is the search's or a regional form of it, in any case, when it names one
 * ("EN" finds "en", "en-US" and "EN-us", not "enm"). The term and the code are
 * compared as the literal text given. The store's variants are read by several threads at once
 * while the caller waits; nothing changes records meanwhile, since only the main thread does,
 * and the records are read without touching any cache. Main thread only.
 */
namespace CrossDocumentSearch {

// In the store's order; none for an empty search.
TARVEL_DOCUMENT_EXPORT std::vector<TMXModelObject_TUV *> tuvsOfDocument(TMXDocument &document,
                                                                        const CrossDocumentSearchSpec &spec);

} // namespace CrossDocumentSearch
