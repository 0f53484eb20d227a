#pragma once

#include <editor/editor_export.h>

#include <QObject>
#include <QStringList>

#include <memory>

class CrossDocumentSearchWindow;
class DocumentWindow;
class QMenu;
class QWidget;

/*
 * The open documents of the program, one window each: opens files (or brings the window of a
 * file already open forward), keeps the recently opened ones for "Open Recent", and reviews
 * the modified documents before the program quits. A file that cannot be read, or is not TMX,
 * is told in an alert with its name and the reason, and gets no window. Main thread only.
 */
class TARVEL_EDITOR_EXPORT DocumentController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentController)
public:
    explicit DocumentController(QObject *parent = nullptr);
    ~DocumentController() override;

    // Opens each file in a window of its own, or brings its window forward.
    void openDocuments(const QStringList &paths);
    // The window of the file, none when it could not be opened.
    DocumentWindow *openDocument(const QString &path);
    // Asks for the files to open.
    void openDocumentsWithDialog(QWidget *parent = nullptr);
    DocumentWindow *windowForFile(const QString &path) const;
    QList<DocumentWindow *> windows() const;

    // Newest first, only files that still exist.
    QStringList recentDocuments() const;
    void noteRecentDocument(const QString &path);
    // Fills `menu` with the recent documents, each opening its file, and "Clear Menu".
    void fillRecentDocumentsMenu(QMenu *menu);

    // The window that searches every open document, made on first use; each document window's
    // Edit menu opens it too.
    CrossDocumentSearchWindow *showSearchAcrossDocuments();

    // Asks about each modified document in turn: false when the user cancelled one.
    bool reviewUnsavedDocuments();
    // Closes every window without asking, once its document is reviewed.
    void closeAllDocuments();

Q_SIGNALS:
    // A new document's window, shown.
    void windowOpened(DocumentWindow *window);

private:
    DocumentWindow *makeWindow(const QString &path);
    void adopt(DocumentWindow *window);

    struct Private;
    std::unique_ptr<Private> d;
};
