#pragma once

#include <editor/editor_export.h>

#include <document/DocumentSearch.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class AdvancedSearchPanel;
class DocumentWindow;
class PreparedUnitTexts;
class QAction;
class QActionGroup;
class QMenu;
class QLineEdit;
class RecordListController;
class UnitSearchHighlightDelegate;

/*
 * The search of a document window: the tool bar's search field with its menu (which texts it
 * searches: source or target, source, target or any variant; ignoring case, exactly, or ignoring
 * case and accents), the language filter (units with a variant in the source or target
 * language) and the advanced-search panel above the units. The field's term, or else the
 * advanced search when it was run last, filters the unit list, within the language filter when
 * that is on; the hits are marked in the units table with the options that found them. The
 * units selected when the term changes are selected again a moment later, so that clearing a
 * search finds them still selected. Everything lets go of the list when the window asks
 * (`filterClearRequested`), and follows the list a revert makes anew. The first search of a
 * large document prepares its texts in the background: the list stays as it was, the tool bar
 * says "Searching…", and the field's term of the moment filters once they are ready.
 */
class TARVEL_EDITOR_EXPORT DocumentSearchFeature final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSearchFeature)
public:
    static constexpr int ReselectDelay = 250; // ms after the term changes

    explicit DocumentSearchFeature(DocumentWindow *window);
    ~DocumentSearchFeature() override;

    QLineEdit *searchField() const { return m_field; }
    DocumentSearch::Scope scope() const { return m_scope; }
    void setScope(DocumentSearch::Scope scope);
    TextCompare::Options options() const { return m_options; }
    void setOptions(TextCompare::Options options);
    bool languageFilterIsOn() const;
    void setLanguageFilterOn(bool on);
    AdvancedSearchPanel *advancedSearchPanel() const { return m_panel; }
    void doAdvancedSearch();
    // Shows every unit; the units selected stay selected.
    void clearSearchPredicate();
    void focusSearchField();
    const DocumentSearch::Highlight &highlight() const { return m_highlight; }
    // The field's term waits for its texts to be prepared.
    bool isSearching() const { return m_waiting; }

Q_SIGNALS:
    void searchingChanged(bool searching);

private:
    void buildToolBar();
    QAction *addChoice(QMenu *menu, QActionGroup *group, const QString &text, bool checked);
    void unitsControllerChanged(RecordListController *units);
    void searchTextChanged();
    void applyFilter();
    bool waitsForPreparation(const QString &term);
    void setWaiting(bool waiting);
    void preparationFinished();
    void letGo();
    void rememberSelection();
    void reselect();

    DocumentWindow *m_window;
    QPointer<RecordListController> m_units;
    std::unique_ptr<PreparedUnitTexts> m_prepared;
    QLineEdit *m_field = nullptr;
    QAction *m_languageFilter = nullptr;
    QAction *m_advanced = nullptr;
    QAction *m_searchingMark = nullptr;
    AdvancedSearchPanel *m_panel = nullptr;
    UnitSearchHighlightDelegate *m_sourceCells = nullptr;
    UnitSearchHighlightDelegate *m_targetCells = nullptr;
    QList<QAction *> m_scopeActions;
    QList<QAction *> m_optionActions;
    DocumentSearch::Scope m_scope = DocumentSearch::Scope::SourceOrTarget;
    TextCompare::Options m_options = TextCompare::CaseInsensitive;
    bool m_advancedSearchApplies = false;
    bool m_waiting = false;
    DocumentSearch::Highlight m_highlight;
    QList<void *> m_keptSelection;
    QTimer m_reselect;
};
