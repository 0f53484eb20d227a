/*
 * Turns the search field's text, the scope and compare choices, the language filter and the
 * panel's settings into one predicate for the unit list and one highlight for its two columns.
 * Changes lead to applyFilter(), which reads the current state afresh, so callers set their state
 * first and then call it. The selection travels beside the filter: rememberSelection() has to run
 * before the list changes, and reselect() after it, at once or by timer. A new unit list comes in
 * through unitsControllerChanged(), which also makes the prepared texts for its store.
 */
#include "DocumentSearchFeature.h"

#include "AdvancedSearchPanel.h"
#include "DocumentWindow.h"
#include "EditorLogging.h"
#include "UnitSearchHighlightDelegate.h"

#include <document/PreparedUnitTexts.h>
#include <document/TMXDocument.h>
#include <store/RecordListController.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QActionGroup>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace DocumentSearch;

namespace {
// These follow the order of the columns that DocumentWindow::Private::showStore() gives the units
// model.
constexpr int kSourceColumn = 0;
constexpr int kTargetColumn = 1;

// The table shows the list's selection: the rows given, the first one current and in view.
void selectRows(QTableView *table, const QList<qsizetype> &rows)
{
    QAbstractItemModel *model = table->model();
    if (!model || rows.isEmpty())
        return;
    QItemSelection selection;
    const int lastColumn = model->columnCount() - 1;
    // Neighbouring rows are joined into one range, which keeps a long selection small: rows 2, 3,
    // 4 and 7 become the ranges 2 to 4 and 7. Rows out of order would only give more ranges.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1)
            ++end;
        selection.select(model->index(int(rows[i]), 0), model->index(int(rows[end]), lastColumn));
        i = end + 1;
    }
    const QModelIndex first = model->index(int(rows.first()), 0);
    table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // One call selects the whole set. The window copies each change of the table's selection into
    // the list, so selecting range by range would cut the list's selection down on the way.
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(first);
}
} // namespace

DocumentSearchFeature::DocumentSearchFeature(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_reselect.setSingleShot(true);
    m_reselect.setInterval(ReselectDelay);
    connect(&m_reselect, &QTimer::timeout, this, &DocumentSearchFeature::reselect);
    buildToolBar();
    m_panel = new AdvancedSearchPanel(window);
    m_panel->hide();
    window->addBarAboveUnits(m_panel);
    connect(m_panel, &AdvancedSearchPanel::searchRequested, this, &DocumentSearchFeature::doAdvancedSearch);
    connect(m_panel, &AdvancedSearchPanel::clearRequested, this, &DocumentSearchFeature::clearSearchPredicate);
    // Unchecking the action hides the panel through its toggled signal, which keeps button and
    // panel in step.
    connect(m_panel, &AdvancedSearchPanel::closeRequested, this, [this] { m_advanced->setChecked(false); });

    m_sourceCells = new UnitSearchHighlightDelegate(Highlight::Side::Source, this);
    m_targetCells = new UnitSearchHighlightDelegate(Highlight::Side::Target, this);
    // A view does not own its delegates; their parent, this object, deletes them.
    window->unitsTable()->setItemDelegateForColumn(kSourceColumn, m_sourceCells);
    window->unitsTable()->setItemDelegateForColumn(kTargetColumn, m_targetCells);

    connect(window, &DocumentWindow::filterClearRequested, this, &DocumentSearchFeature::letGo);
    connect(window, &DocumentWindow::unitsControllerChanged, this, &DocumentSearchFeature::unitsControllerChanged);
    TMXDocument *document = window->document();
    // The language predicate is built from the document's header in applyFilter(), so a change of
    // either language needs it built again.
    connect(document, &TMXDocument::sourceLanguageChanged, this, [this] {
        if (languageFilterIsOn())
            applyFilter();
    });
    connect(document, &TMXDocument::targetLanguageChanged, this, [this] {
        if (languageFilterIsOn())
            applyFilter();
    });
    // The window made its first unit list before the features were installed, so the signal for it
    // has gone by and this call stands in for it. It comes last because applyFilter() needs the
    // field, the panel and both delegates.
    unitsControllerChanged(window->unitsController());
}

// Defined here, where PreparedUnitTexts is a complete type, as the unique_ptr needs in order to
// delete it.
DocumentSearchFeature::~DocumentSearchFeature() = default;

QAction *DocumentSearchFeature::addChoice(QMenu *menu, QActionGroup *group, const QString &text, bool checked)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    // An action group is exclusive unless told otherwise, so checking one choice unchecks the one
    // before.
    group->addAction(action);
    return action;
}

void DocumentSearchFeature::buildToolBar()
{
    QToolBar *bar = m_window->toolBar();
    auto *menu = new QMenu(m_window);
    menu->setObjectName(QStringLiteral("searchFieldMenu"));
    menu->addSection(tr("Search In"));
    auto *scopes = new QActionGroup(menu);
    // The names are indexed by the value of Scope and have to stay in its order.
    const QString scopeNames[ScopeCount] = {tr("Source or Target"), tr("Source"), tr("Target"), tr("Any Variant")};
    for (int i = 0; i < ScopeCount; ++i)
        m_scopeActions.append(addChoice(menu, scopes, scopeNames[i], Scope(i) == m_scope));
    menu->addSection(tr("Compare"));
    auto *compares = new QActionGroup(menu);
    // Name i belongs to SearchFieldOptions[i], so both arrays need the same order and length.
    const QString optionNames[] = {tr("Ignoring Case"), tr("Exactly"), tr("Ignoring Case and Accents")};
    for (int i = 0; i < int(std::size(SearchFieldOptions)); ++i)
        m_optionActions.append(addChoice(menu, compares, optionNames[i], SearchFieldOptions[i] == m_options));
    // The triggered signal comes from the user's choice and not from setChecked(), so setScope()
    // can check the action without calling itself again. The compare choices work the same way.
    for (int i = 0; i < ScopeCount; ++i)
        connect(m_scopeActions[i], &QAction::triggered, this, [this, i] { setScope(Scope(i)); });
    for (int i = 0; i < m_optionActions.size(); ++i)
        connect(m_optionActions[i], &QAction::triggered, this, [this, i] { setOptions(SearchFieldOptions[i]); });

    auto *menuButton = new QToolButton(m_window);
    menuButton->setObjectName(QStringLiteral("searchFieldMenuButton"));
    menuButton->setText(tr("Search"));
    menuButton->setToolTip(tr("What the search field searches"));
    menuButton->setMenu(menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(menuButton);
    m_field = new QLineEdit(m_window);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(tr("Search units"));
    m_field->setClearButtonEnabled(true);
    m_field->setMaximumWidth(320);
    bar->addWidget(m_field);
    connect(m_field, &QLineEdit::textChanged, this, &DocumentSearchFeature::searchTextChanged);
    // A widget in a tool bar is shown and hidden through the action that addWidget() returns,
    // which is why the action is kept and not the label.
    m_searchingMark = bar->addWidget(new QLabel(tr("Searching…"), m_window));
    m_searchingMark->setObjectName(QStringLiteral("searchingMark"));
    m_searchingMark->setVisible(false);

    m_languageFilter = bar->addAction(tr("Source and Target Languages Only"));
    m_languageFilter->setObjectName(QStringLiteral("languageFilterAction"));
    m_languageFilter->setCheckable(true);
    m_languageFilter->setToolTip(tr("Show only units with a variant in the source or the target language"));
    connect(m_languageFilter, &QAction::toggled, this, [this] { applyFilter(); });
    m_advanced = bar->addAction(tr("Advanced Search"));
    m_advanced->setObjectName(QStringLiteral("advancedSearchAction"));
    m_advanced->setCheckable(true);
    connect(m_advanced, &QAction::toggled, this, [this](bool on) { m_panel->setVisible(on); });

    QAction *focus = m_window->menu(DocumentWindow::Menu::View)->addAction(tr("Search Units"));
    focus->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    connect(focus, &QAction::triggered, this, &DocumentSearchFeature::focusSearchField);
    QAction *showAll = m_window->menu(DocumentWindow::Menu::View)->addAction(tr("Show All Units"));
    connect(showAll, &QAction::triggered, this, &DocumentSearchFeature::clearSearchPredicate);
}

void DocumentSearchFeature::setScope(Scope scope)
{
    m_scope = scope;
    m_scopeActions[int(scope)]->setChecked(true);
    // With an empty field the scope has no part in the filter, so the list need not be arranged
    // again.
    if (!m_field->text().isEmpty())
        applyFilter();
}

void DocumentSearchFeature::setOptions(TextCompare::Options options)
{
    m_options = options;
    for (int i = 0; i < m_optionActions.size(); ++i) {
        if (SearchFieldOptions[i] == options)
            m_optionActions[i]->setChecked(true);
    }
    if (!m_field->text().isEmpty())
        applyFilter();
}

bool DocumentSearchFeature::languageFilterIsOn() const
{
    return m_languageFilter->isChecked();
}

void DocumentSearchFeature::setLanguageFilterOn(bool on)
{
    m_languageFilter->setChecked(on);
}

void DocumentSearchFeature::focusSearchField()
{
    m_window->activateWindow();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void DocumentSearchFeature::unitsControllerChanged(RecordListController *units)
{
    m_units = units;
    // The kept objects came from the list being replaced and must not be selected in the new one,
    // neither now nor by a timer still running.
    m_keptSelection.clear();
    m_reselect.stop();
    // Replacing the object deletes the old one and its connection, so a preparation for the
    // earlier store can no longer report here.
    m_prepared = units ? std::make_unique<PreparedUnitTexts>(units->store()) : nullptr;
    if (m_prepared)
        connect(m_prepared.get(), &PreparedUnitTexts::preparationFinished, this, &DocumentSearchFeature::preparationFinished);
    setWaiting(false);
    applyFilter();
}

void DocumentSearchFeature::searchTextChanged()
{
    // Typing takes over from the advanced search for good: emptying the field afterwards shows the
    // units without it.
    m_advancedSearchApplies = false;
    rememberSelection();
    applyFilter();
    // Starting a running timer begins its delay again, so the selection comes back once the typing
    // has paused for ReselectDelay.
    m_reselect.start();
}

void DocumentSearchFeature::doAdvancedSearch()
{
    rememberSelection();
    {
        // Unblocked, the clearing would run searchTextChanged(), which filters once for nothing
        // and starts the timer.
        const QSignalBlocker blocker(m_field);
        m_field->clear();
    }
    m_advancedSearchApplies = true;
    applyFilter();
    // No delay is needed here: with the field empty, applyFilter() does not wait for prepared
    // texts, so the list is already filtered.
    reselect();
}

void DocumentSearchFeature::clearSearchPredicate()
{
    rememberSelection();
    letGo();
    reselect();
}

// Every filter goes; what the window then selects is its own.
void DocumentSearchFeature::letGo()
{
    // A reselection still due would replace what the window selects next, as showVariant() does
    // right after asking for the filters to go.
    m_reselect.stop();
    {
        // Both controls are reset silently so that the list is filtered once, below, and not for
        // each of them.
        const QSignalBlocker fieldBlocker(m_field);
        const QSignalBlocker filterBlocker(m_languageFilter);
        m_field->clear();
        m_languageFilter->setChecked(false);
    }
    m_advancedSearchApplies = false;
    applyFilter();
}

// A selection the filter hid is not forgotten: typing on, or clearing, brings it back.
void DocumentSearchFeature::rememberSelection()
{
    // An empty selection leaves the earlier one kept. If a term hides both selected units, the
    // next key typed finds nothing selected and must not overwrite the two.
    if (m_units && !m_units->selectionIndexes().isEmpty())
        m_keptSelection = m_units->selectedObjects();
}

void DocumentSearchFeature::reselect()
{
    if (!m_units || m_keptSelection.isEmpty())
        return;
    m_units->setSelectedObjects(m_keptSelection);
    // The table takes its rows from the list, not from the kept objects, because row numbers
    // depend on the filter in force.
    selectRows(m_window->unitsTable(), m_units->selectionIndexes());
}

// The texts are prepared in the background while the list stays as it is; the term typed by
// then filters.
bool DocumentSearchFeature::waitsForPreparation(const QString &term)
{
    if (term.isEmpty() || !m_prepared || !m_units || m_prepared->isReadyFor(m_scope, m_options))
        return false;
    const QSignalBlocker finishedAtOnce(m_prepared.get()); // applies below, not from its signal
    m_prepared->prepareInBackground(m_units->content(), m_scope, m_options);
    // If the texts are ready at once, or if no preparation has started, the caller filters now; it
    // waits only while a preparation is really running, since only then will a signal call it
    // back.
    return !m_prepared->isReadyFor(m_scope, m_options) && m_prepared->isPreparing();
}

void DocumentSearchFeature::setWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    m_searchingMark->setVisible(waiting);
    Q_EMIT searchingChanged(waiting);
}

void DocumentSearchFeature::preparationFinished()
{
    // The search that waited may have been given up meanwhile, for example by emptying the field;
    // then the list is already right.
    if (!m_waiting)
        return;
    applyFilter();
    // The timer may have fired while the list was still unfiltered, so the selection is set again.
    // If the scope or the options changed during the preparation, applyFilter() may be waiting
    // once more, and this is left to the next signal.
    if (!m_waiting && !m_keptSelection.isEmpty())
        reselect();
}

void DocumentSearchFeature::applyFilter()
{
    const QString term = m_field->text();
    // While waiting, nothing below runs: the old predicate and the old highlight stay together, so
    // the marks still fit the rows shown.
    if (waitsForPreparation(term)) {
        setWaiting(true);
        return;
    }
    setWaiting(false);
    const Predicate languages =
        languageFilterIsOn() ? languageFilterPredicate(m_window->document()->existingTMXheader()) : Predicate();
    Predicate filter = languages;
    Highlight highlight;
    // The field's term goes before the advanced search. With neither, the language predicate alone
    // is left, and it is an empty Predicate when that filter is off.
    if (!term.isEmpty() && m_prepared) {
        filter = m_prepared->searchFieldPredicate(m_scope, term, m_options, languages);
        highlight = Highlight::ofSearchField(m_scope, term, m_options);
    } else if (m_advancedSearchApplies) {
        const QVariantMap settings = m_panel->settings();
        filter = Predicate::allOf({advancedSearchPredicate(settings), languages});
        highlight = Highlight::ofAdvancedSearch(settings);
    }
    m_highlight = highlight;
    m_sourceCells->setHighlight(highlight);
    m_targetCells->setHighlight(highlight);
    if (!m_units)
        return;
    m_units->setFilterPredicate(filter);
    // A new highlight does not change the model, so rows that stay in place need a repaint to lose
    // their old marks.
    m_window->unitsTable()->viewport()->update();
    qCDebug(lcEditor).noquote() << "search" << QStringLiteral("\"%1\"").arg(term) << "shows" << m_units->arrangedObjects().size() << "of"
                                << m_units->content().size() << "units";
}
