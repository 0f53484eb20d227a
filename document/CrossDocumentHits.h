#pragma once

#include <document/CrossDocumentSearch.h>
#include <document/TMXDocumentReference.h>
#include <document/document_export.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class TMXDocument;
class TMXModelObject_TUV;

/*
 * The hits of the last search across open documents, one per variant, numbered from 0 in the
 * order of the documents searched and of each store. A hit knows its document by a guarded
 * reference, never by its file, so untitled and renamed documents keep their hits. Its text and
 * language are read from the variant while its store holds it; when the document closes, is
 * reverted or its store is reset, they are copied while the records are still there, and the
 * variant is never reached again: `variant` answers none from then on. A variant deleted since
 * the search is none too, though its text still shows. There is no limit on the number of
 * hits. Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT CrossDocumentHits final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossDocumentHits)
public:
    explicit CrossDocumentHits(QObject *parent = nullptr);
    ~CrossDocumentHits() override;

    // Searches the documents in the order given, in place of the hits before.
    void search(const QList<TMXDocument *> &documents, const CrossDocumentSearchSpec &spec);
    void clear();
    // Of the last search.
    const CrossDocumentSearchSpec &spec() const;

    qsizetype size() const;
    QString text(qsizetype hit) const;
    QString language(qsizetype hit) const;
    // The file of the hit's document as last known (empty while untitled), and its name.
    QString documentPath(qsizetype hit) const;
    QString documentName(qsizetype hit) const;
    TMXDocumentReference::State documentState(qsizetype hit) const;
    // The hit's document while it holds the store searched; its variant while it holds it.
    TMXDocument *document(qsizetype hit) const;
    TMXModelObject_TUV *variant(qsizetype hit) const;

Q_SIGNALS:
    void aboutToReset();
    void reset();
    // The hits `first` to `last` changed state or document name.
    void hitsChanged(qsizetype first, qsizetype last);

private:
    struct Searched;
    const Searched &searchedOf(qsizetype hit, qsizetype &offset) const;
    void follow(Searched &searched);
    void stopFollowing(Searched &searched);
    void keepTexts(Searched &searched);
    void announceLater(const Searched &searched);

    struct Private;
    std::unique_ptr<Private> d;
};
