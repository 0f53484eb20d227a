#pragma once

#include <editor/editor_export.h>

#include <document/TextModification.h>

#include <QList>
#include <QObject>

class DocumentWindow;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * The Text menu of a document window: the text commands on the variants that the focused table
 * designates, the batch modification and its dialog, removing empty units and units without
 * source or target, consolidating sublanguages, merging units, and search and replace with its
 * dialog. Each command is one undo step; one over many records shows its progress, window-modal,
 * once it has taken a second, and cancelling it rolls it back.
 */
class TARVEL_EDITOR_EXPORT TextCommands final : public QObject
{
    Q_OBJECT
public:
    explicit TextCommands(DocumentWindow *window);

    // The variants a text command changes: the selected ones when the variant table has the
    // focus (all it shows when none is selected); else those of the selected units, or of the
    // displayed ones when none is selected. Each once.
    QList<TMXModelObject_TUV *> tuvsAffectedByTextModification() const;
    void modifyText(TextModification::Operation operation);

    // Units by the scopes of the settings: batch 0 selected, 1 displayed, 2 all; search and
    // replace 0 all, 1 displayed, 2 selected; any other value none.
    QList<TMXModelObject_TU *> batchUnits() const;
    QList<TMXModelObject_TU *> searchReplaceUnits() const;

    // The dialogs, modal; each runs its command when it ends with code 1. Gives that code.
    int runRemoveVariantsDialog();
    int runSearchReplaceDialog();
    // The commands as the settings describe them.
    void runBatchModification();
    void searchReplaceFromDialogSettings();

    // In tests, the progress shows at once rather than after a second.
    void setProgressDelay(int ms) { m_progressDelay = ms; }

private:
    void buildMenu();
    void addCommand(const QString &title, std::function<void()> command);
    void removeSelectedUnits(bool (*remove)(class TMXDocument &, class RecordListController &));
    void mergeSelectedTUs(bool withLineBreaks);
    void consolidateExtendedLanguageCodes();
    void splitIntoSentences();
    template<typename Run>
    auto withProgress(const QString &label, Run run);

    DocumentWindow *m_window;
    int m_progressDelay;
};
