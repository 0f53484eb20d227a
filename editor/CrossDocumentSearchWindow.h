#pragma once

#include <editor/editor_export.h>

#include <document/CrossDocumentSearch.h>

#include <QWidget>

#include <functional>
#include <memory>

class CrossDocumentHits;
class DocumentWindow;
class QTableView;

/*
 * The window that searches the variant texts of every open document at once: the term, whether
 * case and diacritics matter, the language of the hits; the hits with the term highlighted as
 * it was searched for (text, language, document; a menu hides and shows the last two columns);
 * the unit of the selected hit in two languages. A double-click on a hit brings its document's
 * window forward and shows the variant there. A hit whose document closed since the search
 * offers to open its file again; one whose document was reverted or whose variant was deleted
 * says so. It only reads the documents. Main thread only.
 */
class TARVEL_EDITOR_EXPORT CrossDocumentSearchWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossDocumentSearchWindow)
public:
    // The open document windows, in the order the search goes through their documents.
    using OpenWindows = std::function<QList<DocumentWindow *>()>;

    explicit CrossDocumentSearchWindow(OpenWindows openWindows, QWidget *parent = nullptr);
    ~CrossDocumentSearchWindow() override;

    // Shows the window, frontmost, with the keyboard in the search field.
    void showWindow();

    CrossDocumentSearchSpec searchSpec() const;
    // Puts the settings into the window's controls without searching.
    void setSearchSpec(const CrossDocumentSearchSpec &spec);
    // Searches every open document with the window's settings.
    void updateSpecs();
    const CrossDocumentHits *hits() const;
    QTableView *resultsTable() const;
    // The double-click: brings the hit's document forward and shows its variant there; false
    // when that could not be done (the user was told why).
    bool openHit(int row);
    // The texts shown for the selected hit's unit, in the first and the second language.
    QString displayLanguage1Text() const;
    QString displayLanguage2Text() const;

Q_SIGNALS:
    // The user asked to open again the file of a document that closed since the search.
    void openFileRequested(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
