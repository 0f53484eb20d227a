#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>

class DocumentWindow;
class QAction;
class QMenu;

/*
 * Units and variants to and from the general clipboard. A copy puts the selected records of
 * the table with the keyboard there (with their texts as tab-separated text for other
 * programs); the other copies put only text: the source and target texts, the variants'
 * texts, or tab-separated text of the chosen languages. Pasted units go right after the last
 * selected unit's place in the file (whatever the filter shows) and the units after them move
 * down; pasted variants go into the selected unit, replacing those of their language if the
 * settings say so; plain text pastes as new units, a row each. Each paste is one named undo step and selects what it pasted.
 */
class ClipboardCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipboardCommands)
public:
    explicit ClipboardCommands(DocumentWindow *window);

    // Bits of the tab-separated copy.
    enum TextParts { SourceText = 1, TargetText = 2, AllVariants = 4, LineBreaks = 8 };

    void copy();
    void copySourceAndTargetText();
    void copyVariantText();
    void copyTabSeparatedText(int parts);
    void pasteUnits();
    void pasteVariants();
    // Each row of the clipboard's plain text (from a spreadsheet, say) a new unit after the
    // selection: the first cell its source text, the second its target text.
    void pasteTextAsUnits();

    static bool canPasteTabbedText();
    // The clipboard's plain text as rows of cells (TabSeparatedText::pasteableRows).
    static QList<QStringList> pasteableTextInRowsAndColumns();

private:
    QAction *addAction(QMenu *menu, const QString &text, const char *name, std::function<void()> run,
                       const QKeySequence &shortcut = {});
    void buildMenu();

    DocumentWindow *m_window;
    QAction *m_lineBreaks = nullptr;
};
