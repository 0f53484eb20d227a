#pragma once

#include <store/UnitOperations.h>

#include <QKeySequence>
#include <QObject>

class DocumentWindow;
class QAction;
class QMenu;

/*
 * The commands that change a document's units by hand, each one named undo step that also
 * gives back the unit selection: inserting a unit before or after the selection, deleting
 * units, their variants by kind (optionally with the units left without any), notes,
 * properties and attributes of units or of their variants, and adding notes through a dialog.
 * Beside them, what a double-click in the two tables does: edit in place, or with the
 * "tableClickMoves" setting (or Shift held) move to the unit's variant and back.
 */
class EditingCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditingCommands)
public:
    explicit EditingCommands(DocumentWindow *window);

    // Whether the unit's part of it (bit 1) or its variants' part (bit 2) is cleared.
    enum Parts { OfUnits = 1, OfVariants = 2, OfUnitsAndVariants = 3 };

    void insertUnit(bool beforeSelection);
    void deleteUnits();
    void deleteVariants(UnitOperations::VariantChoice choice);
    void deleteSelectedVariants();
    void deleteNotes(int parts);
    void deleteProperties(int parts);
    void deleteAttributes(int parts);
    // The notes of the settings, added to or replacing the notes of the units they name.
    void addNotesAsSet();
    void runAddNotesDialog();
    // The selected unit's variant of the column (0 source, 1 target; -1 the target) in the
    // variants table, which takes the keyboard.
    void editCurrentTranslationUnit(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(QMenu *menu, const QString &text, const char *name, std::function<void()> run,
                       const QKeySequence &shortcut = {});
    void buildEditMenu();
    void buildToolBar();
    void buildViewMenu();
    bool unitsDoubleClicked(const QPoint &at, Qt::KeyboardModifiers modifiers);
    bool variantsDoubleClicked();

    DocumentWindow *m_window;
    QAction *m_deleteEmptiedUnits = nullptr;
    QMenu *m_insertMenu = nullptr;
    QMenu *m_deleteMenu = nullptr;
};
