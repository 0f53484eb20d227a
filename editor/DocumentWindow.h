#pragma once

#include <editor/editor_export.h>

#include <QMainWindow>

#include <memory>

class ListController;
class QMenu;
class QToolBar;
class RecordListController;
class TextWrappingTable;
class TMXDocument;
class TMXModelObject_TUV;

/*
 * The window of one document, which it owns: the units table (source and target, edited in
 * place), the variants of the selected unit, the header, the source and target language
 * pickers and the unit count; the File and Edit menus of the document. The first rows show
 * while the file is read; the read's progress shows after `TMXDocument::importSheetDue`, with a
 * cancel button. While the file is read, the commands that change records, save, export and
 * revert are off. Every failed write is told in an alert and the document keeps its state.
 * Closing a modified document asks whether to save it first; the window deletes itself when closed.
 *
 * The editor's features (search, counts, editing commands, text operations) attach to the window
 * through its menus, tool bar, status bar and unit list (`DocumentFeatures.cpp` installs them), so
 * that each lives in a class of its own rather than here.
 */
class TARVEL_EDITOR_EXPORT DocumentWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentWindow)
public:
    enum class Answer { Save, Discard, Cancel };

    // `fileBeingRead`: the file the document is opening, shown as the window's until the read ends.
    explicit DocumentWindow(std::unique_ptr<TMXDocument> document, const QString &fileBeingRead = {},
                            QWidget *parent = nullptr);
    ~DocumentWindow() override;

    TMXDocument *document() const;
    TextWrappingTable *unitsTable() const;
    TextWrappingTable *variantsTable() const;
    // The units as the table shows them; made again for each store (`unitsControllerChanged`).
    RecordListController *unitsController() const;
    // The variants of the selected unit.
    ListController *variantsController() const;

    enum class Menu { File, Edit, Text, View };
    QMenu *menu(Menu which) const;
    QToolBar *toolBar() const;
    // Above the units table, in the order added (a search row, for example).
    void addBarAboveUnits(QWidget *bar);
    // Off while the file is read, like saving and the edit commands.
    void addChangingAction(QAction *action);
    // Below the variants table, above the header (an editor of the selected variant).
    void addPaneBelowVariants(QWidget *pane);

    // While a long command runs (its progress lets events in), the window neither closes nor
    // lets a quit go past it.
    void setRunningLongCommand(bool running);
    bool isRunningLongCommand() const;

    // Clears the unit list's filter (`filterClearRequested`), selects the variant's unit and the
    // variant, and scrolls both into view. A variant of another store is refused.
    bool showVariant(TMXModelObject_TUV *variant);

    // For a modified document, asks whether to save it (and saves it): whether it may close.
    bool reviewUnsavedChanges();
    bool save();
    // Asks for the file; the dialog's answer may be given instead (tests, scripts).
    bool saveAs(const QString &path = {});
    bool revert();
    bool append(const QString &path = {});
    enum class Export { AllUnitsAsTMX, SelectedUnitsAsTMX, DisplayedUnitsAsText };
    bool exportUnits(Export what, const QString &path = {});

Q_SIGNALS:
    void openRequested();
    void recentMenuAboutToShow(QMenu *menu);
    // After a revert, a new list for the new store; the old one goes on return.
    void unitsControllerChanged(RecordListController *units);
    // Whatever filters the units lets go of it (the search fields empty themselves).
    void filterClearRequested();
    // The document's file, now that it is read or saved under a new name.
    void fileOpened(const QString &path);
    // The window closed; it is deleted on the next turn of the event loop.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
