/*
 * Searches the variant texts of the open documents and presents the hits as a table, with the unit
 * of the selected hit below it in two languages. A search starts in updateSpecs(), which reads the
 * controls into a spec, hands that spec to the highlighter and to the hits, then refreshes the
 * count and the unit view. The hits are the shared state: the table model reads them by row
 * number, and so do the unit view, the alerts and openHit(). Documents may close, be reverted or
 * lose variants after a search, so a row is checked again each time it is used. The open windows
 * are asked for afresh through a callback and are not kept here.
 */
#include "CrossDocumentSearchWindow.h"

#include "CrossDocumentHitsModel.h"
#include "DocumentWindow.h"
#include "EditorLogging.h"

#include <document/CrossDocumentHits.h>
#include <document/TMXDocument.h>
#include <foundation/Alert.h>
#include <foundation/ListController.h>
#include <store/RecordListController.h>
#include <lookup/HighlightSearchTermHelper.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <widgets/HighlightingDelegate.h>

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The highlighting cell draws white text, as on the look-up panel: the table is dark like it.
void darken(QTableView *table)
{
    // Works on a copy of the table's palette, so the roles not set here keep their present
    // colours.
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, QColor(0x26, 0x28, 0x2b));
    palette.setColor(QPalette::AlternateBase, QColor(0x2e, 0x31, 0x35));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x5d, 0x8a));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    table->setPalette(palette);
    // AlternateBase has no effect until alternating rows are switched on.
    table->setAlternatingRowColors(true);
}

// Marks the term as the search found it: with the same options.
SearchTermHighlighter highlighterFor(const CrossDocumentSearchSpec &spec)
{
    // With an empty spec sourceMatches stays unset. The lambda keeps its own copies of the term
    // and options, so typing in the search field afterwards does not change what is marked for the
    // last search.
    SearchTermHighlighter highlighter;
    if (!spec.isEmpty())
        highlighter.sourceMatches = [term = spec.searchTerm, options = spec.compareOptions()](const QString &text) {
            return HighlightSearchTermHelper::rangesOfSearchTerm(term, text, options);
        };
    return highlighter;
}

// Expects `prefix` in upper case, because only the variant's code is converted here. The match is
// on leading characters: "EN" finds both "en-US" and "en-GB", whichever comes first in the unit,
// while "EN-GB" passes over "en-US".
TMXModelObject_TUV *firstInLanguage(const TMXModelObject_TU &unit, const QString &prefix)
{
    // Every string starts with the empty one, so without this test "no language" would match the
    // unit's first variant.
    if (prefix.isEmpty())
        return nullptr;
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        if (tuv->xml__lang().toUpper().startsWith(prefix))
            return tuv;
    }
    return nullptr;
}

// The two variants to display, borrowed from their unit. Either may be null, which the unit view
// shows as empty text.
struct ShownVariants
{
    TMXModelObject_TUV *first = nullptr;
    TMXModelObject_TUV *second = nullptr;
};

// The first language is the one chosen, else the hit's; the second the one chosen, else the
// unit's next variant. A unit of one variant shows it twice.
ShownVariants variantsToShow(const TMXModelObject_TU &unit, const TMXModelObject_TUV &hit, const QString &language1,
                             const QString &language2)
{
    // Past this point the unit has at least one variant, which the calls of first() below rely on.
    if (unit.tuvs().isEmpty())
        return {};
    ShownVariants shown;
    // A unit without the wanted language falls back to its first variant, so `first` is set for
    // any unit that has variants.
    shown.first = firstInLanguage(unit, (language1.isEmpty() ? hit.xml__lang() : language1).toUpper());
    if (!shown.first)
        shown.first = unit.tuvs().first();
    shown.second = firstInLanguage(unit, language2.toUpper());
    // The fallback applies only when no second language was chosen. A chosen language the unit
    // lacks leaves `second` null, so the view stays blank and does not show a different language
    // under that choice.
    if (!shown.second && language2.isEmpty()) {
        // Takes the earliest variant that is not `first`, wherever it stands: in a unit of de, en,
        // fr with en shown first, this gives de, not fr.
        const auto other = std::find_if(unit.tuvs().cbegin(), unit.tuvs().cend(),
                                        [&shown](const TMXModelObject_TUV *tuv) { return tuv != shown.first; });
        shown.second = other != unit.tuvs().cend() ? *other : shown.first;
    }
    return shown;
}

// What the window shows after a hit was opened, for the log: the unit and variant selected there.
QByteArray shownHit(const DocumentWindow &window, const TMXModelObject_TUV &hit)
{
    // The hit is logged beside what the window really has selected, so a mismatch between them can
    // be seen. The selected entries are left out unless exactly one unit or one variant is
    // selected.
    const QList<TMXModelObject *> units = window.unitsController()->selectedRecords();
    const QList<void *> variants = window.variantsController()->selectedObjects();
    QJsonObject shown{{QStringLiteral("file"), window.document()->filePath()},
                      {QStringLiteral("hitUnit"), hit.tu()->index()},
                      {QStringLiteral("hitLanguage"), hit.xml__lang()},
                      {QStringLiteral("hitText"), hit.segValue()}};
    if (units.size() == 1)
        shown.insert(QStringLiteral("selectedUnit"), units.first()->index());
    // The controller hands out untyped pointers; the cast relies on the variants controller
    // holding TMXModelObject_TUV objects.
    if (variants.size() == 1)
        shown.insert(QStringLiteral("selectedText"), static_cast<const TMXModelObject_TUV *>(variants.first())->segValue());
    return QJsonDocument(shown).toJson(QJsonDocument::Compact);
}

// The language boxes list display names, whereas variants carry codes in xml:lang, so a choice is
// translated before the two are compared.
QString codeOf(const QString &displayName)
{
    return TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}
} // namespace

// The window's state and the helpers that build and refresh it. The widgets are plain pointers
// because their Qt parents own them; the hits and the model belong to this struct.
struct CrossDocumentSearchWindow::Private
{
    // This struct is no QObject. Forwarding to the window's tr() keeps its texts in the
    // translation context of CrossDocumentSearchWindow.
    static QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
    {
        return CrossDocumentSearchWindow::tr(text, disambiguation, n);
    }

    CrossDocumentSearchWindow *q = nullptr;
    // Called again at each use, so windows opened or closed in the meantime are taken into
    // account.
    OpenWindows openWindows;
    // Declared before the model, which points at it: members are destroyed in reverse order, so
    // the model goes first.
    CrossDocumentHits hits;
    std::unique_ptr<CrossDocumentHitsModel> model;
    QLineEdit *searchField = nullptr;
    QCheckBox *matchCase = nullptr;
    QComboBox *sourceLanguage = nullptr;
    QLabel *hitCount = nullptr;
    QTableView *results = nullptr;
    HighlightingDelegate *textCell = nullptr;
    QComboBox *displayLanguage1 = nullptr;
    QComboBox *displayLanguage2 = nullptr;
    QPlainTextEdit *displayText1 = nullptr;
    QPlainTextEdit *displayText2 = nullptr;

    QWidget *buildSearchRow();
    QWidget *buildCurrentUnit();
    void buildColumnsMenu();
    void addColumnToggle(int column, const QString &hideTitle, const QString &showTitle);
    void fillLanguageChoices();
    QList<TMXDocument *> openDocuments() const;
    DocumentWindow *windowOf(const TMXDocument *document) const;
    void showHitCount();
    void updateCurrentTU();
    int selectedRow() const;
    void alertForClosedDocument(int row);
    void alertForGoneVariant(int row, bool reverted);
};

// Return in the field and the Search button both run updateSpecs(). Typing alone does not search.
QWidget *CrossDocumentSearchWindow::Private::buildSearchRow()
{
    auto *row = new QWidget(q);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    searchField = new QLineEdit(row);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setPlaceholderText(tr("Search the open documents"));
    searchField->setClearButtonEnabled(true);
    matchCase = new QCheckBox(tr("Match case and diacritics"), row);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    sourceLanguage = new QComboBox(row);
    sourceLanguage->setObjectName(QStringLiteral("sourceLanguage"));
    sourceLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *search = new QPushButton(tr("Search"), row);
    layout->addWidget(searchField, 1);
    layout->addWidget(new QLabel(tr("Language:"), row));
    layout->addWidget(sourceLanguage);
    layout->addWidget(matchCase);
    layout->addWidget(search);
    connect(searchField, &QLineEdit::returnPressed, q, [this] { q->updateSpecs(); });
    connect(search, &QPushButton::clicked, q, [this] { q->updateSpecs(); });
    // A changed option searches again what was searched for.
    const auto researchIfSearched = [this] {
        // hits.spec() is the spec of the last search, not the present contents of the controls.
        // Until something has been searched for, changing an option does nothing.
        if (!hits.spec().isEmpty())
            q->updateSpecs();
    };
    connect(matchCase, &QCheckBox::toggled, q, researchIfSearched);
    // activated() comes from the user's choice and not from setting the index in code, so
    // refilling the box does not start a search.
    connect(sourceLanguage, &QComboBox::activated, q, researchIfSearched);
    return row;
}

QWidget *CrossDocumentSearchWindow::Private::buildCurrentUnit()
{
    auto *unit = new QWidget(q);
    auto *layout = new QFormLayout(unit);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box and the text field are passed as references to the member pointers, so each call
    // fills in one pair of members. The text field's object name is the box's with "Text" added.
    const auto addLanguage = [&](QComboBox *&choice, QPlainTextEdit *&text, const QString &name, const QString &none) {
        choice = new QComboBox(unit);
        choice->setObjectName(name);
        // Entry 0 stands for "nothing chosen". The code that reads the language boxes takes an
        // index above 0 as a choice.
        choice->addItem(none);
        text = new QPlainTextEdit(unit);
        text->setObjectName(name + QStringLiteral("Text"));
        text->setReadOnly(true);
        layout->addRow(choice, text);
        connect(choice, &QComboBox::activated, q, [this] { updateCurrentTU(); });
    };
    addLanguage(displayLanguage1, displayText1, QStringLiteral("displayLanguage1"), tr("Language of the hit"));
    addLanguage(displayLanguage2, displayText2, QStringLiteral("displayLanguage2"), tr("Another language"));
    return unit;
}

void CrossDocumentSearchWindow::Private::buildColumnsMenu()
{
    // With this policy a widget offers its own actions as its context menu, so the toggles are
    // added to both the table and its header. The text column gets no toggle and cannot be hidden
    // from this menu.
    results->setContextMenuPolicy(Qt::ActionsContextMenu);
    results->horizontalHeader()->setContextMenuPolicy(Qt::ActionsContextMenu);
    addColumnToggle(CrossDocumentHitsModel::LanguageColumn, tr("Hide language column"), tr("Show language column"));
    addColumnToggle(CrossDocumentHitsModel::DocumentColumn, tr("Hide document column"), tr("Show document column"));
}

// Each entry toggles its own column only, and is titled by what it will do.
void CrossDocumentSearchWindow::Private::addColumnToggle(int column, const QString &hideTitle, const QString &showTitle)
{
    auto *toggle = new QAction(hideTitle, results);
    toggle->setObjectName(column == CrossDocumentHitsModel::LanguageColumn ? QStringLiteral("languageColumnToggle")
                                                                           : QStringLiteral("documentColumnToggle"));
    connect(toggle, &QAction::triggered, q, [this, toggle, column, hideTitle, showTitle] {
        // Asks the table for the column's state at the moment of the click, so the action keeps no
        // flag of its own that could drift from it.
        const bool hide = !results->isColumnHidden(column);
        results->setColumnHidden(column, hide);
        toggle->setText(hide ? showTitle : hideTitle);
    });
    results->addAction(toggle);
    results->horizontalHeader()->addAction(toggle);
}

QList<TMXDocument *> CrossDocumentSearchWindow::Private::openDocuments() const
{
    QList<TMXDocument *> documents;
    for (DocumentWindow *window : openWindows())
        documents.append(window->document());
    return documents;
}

// Compares addresses without reading from `document`. Gives null when no open window has that
// document.
DocumentWindow *CrossDocumentSearchWindow::Private::windowOf(const TMXDocument *document) const
{
    for (DocumentWindow *window : openWindows()) {
        if (window->document() == document)
            return window;
    }
    return nullptr;
}

// The languages of the open documents; the choices made stay where they still exist.
void CrossDocumentSearchWindow::Private::fillLanguageChoices()
{
    QStringList names;
    for (TMXDocument *document : openDocuments()) {
        for (const QString &name : document->uniqueLanguages()) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    // Sorts by the rules of the user's locale, not by character code, so accented names fall where
    // a reader looks for them.
    std::sort(names.begin(), names.end(), QCollator());
    for (auto [choice, none] : {std::pair{sourceLanguage, tr("Any language")},
                                std::pair{displayLanguage1, tr("Language of the hit")},
                                std::pair{displayLanguage2, tr("Another language")}}) {
        const QString chosen = choice->currentIndex() > 0 ? choice->currentText() : QString();
        // Clearing and refilling move the current index; the blocker keeps the box from announcing
        // these steps as changes.
        const QSignalBlocker blocker(choice);
        choice->clear();
        choice->addItem(none);
        choice->addItems(names);
        // Entry 0 shifts the names by one. With English, French, German and "French" chosen,
        // indexOf gives 1 and entry 2 is selected; if French is gone, or nothing was chosen, -1 +
        // 1 selects entry 0.
        choice->setCurrentIndex(std::max(0, int(names.indexOf(chosen)) + 1));
    }
}

// The model's row count is an int and may be lower than the number of hits; the text then gives
// both figures. Otherwise one number is enough, with a singular form for exactly 1.
void CrossDocumentSearchWindow::Private::showHitCount()
{
    const qsizetype found = hits.size();
    const int shown = model->rowCount();
    if (found > shown)
        hitCount->setText(tr("%1 hits, of which the first %2 are shown").arg(found).arg(shown));
    else
        hitCount->setText(found == 1 ? tr("1 hit") : tr("%1 hits").arg(found));
}

// Gives -1 when no row is selected, which updateCurrentTU() turns into empty texts.
int CrossDocumentSearchWindow::Private::selectedRow() const
{
    const QModelIndexList rows = results->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.constFirst().row() : -1;
}

// Runs after a selection, a language choice, a change of the hits and a search. It looks the
// variant up again each time instead of keeping a pointer, so a hit whose variant is gone (null)
// empties both texts.
void CrossDocumentSearchWindow::Private::updateCurrentTU()
{
    const int row = selectedRow();
    TMXModelObject_TUV *hit = row >= 0 ? hits.variant(row) : nullptr;
    TMXModelObject_TU *unit = hit ? hit->tu() : nullptr;
    const auto chosenCode = [](const QComboBox *choice) {
        return choice->currentIndex() > 0 ? codeOf(choice->currentText()) : QString();
    };
    const ShownVariants shown = unit ? variantsToShow(*unit, *hit, chosenCode(displayLanguage1), chosenCode(displayLanguage2))
                                     : ShownVariants{};
    displayText1->setPlainText(shown.first ? shown.first->segValue() : QString());
    displayText2->setPlainText(shown.second ? shown.second->segValue() : QString());
}

void CrossDocumentSearchWindow::Private::alertForClosedDocument(int row)
{
    const QString path = hits.documentPath(row);
    const QString name = hits.documentName(row);
    const QString explanation = tr("The document containing this search hit has been closed since the search was executed.");
    // Without a path there is no file to offer, so the alert merely informs.
    if (path.isEmpty()) {
        Alert::run({tr("The document “%1” has been closed.").arg(name), explanation, {}, AlertRequest::Style::Warning});
        return;
    }
    // The enumerators follow the order of the button titles passed below, Cancel as 0 and "Open
    // it" as 1; the two must be changed together.
    enum { Cancel, OpenIt };
    const int answer = Alert::run({tr("The document “%1” has been closed.\nDo you want to open it?").arg(name),
                                   explanation, {tr("Cancel"), tr("Open it")}, AlertRequest::Style::Warning});
    if (answer == OpenIt)
        Q_EMIT q->openFileRequested(path);
}

// Tells the two causes apart, since a reverted document can be searched again for its present
// content while a deleted variant is simply gone.
void CrossDocumentSearchWindow::Private::alertForGoneVariant(int row, bool reverted)
{
    const QString name = hits.documentName(row);
    if (reverted)
        Alert::run({tr("The document “%1” has been reverted to its file since the search was executed.").arg(name),
                    tr("Search again to find the hits in its content now."), {}, AlertRequest::Style::Warning});
    else
        Alert::run({tr("This search hit is no longer in the document “%1”.").arg(name),
                    tr("Its unit or variant has been deleted since the search was executed."), {},
                    AlertRequest::Style::Warning});
}

CrossDocumentSearchWindow::CrossDocumentSearchWindow(OpenWindows openWindows, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , d(std::make_unique<Private>())
{
    // Must come before the build functions, which use `q` as the parent of their widgets and the
    // receiver of their connections.
    d->q = this;
    d->openWindows = std::move(openWindows);
    setWindowTitle(tr("Search Open Documents"));
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->buildSearchRow());
    d->hitCount = new QLabel(this);
    d->hitCount->setObjectName(QStringLiteral("hitCount"));
    layout->addWidget(d->hitCount);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    d->results = new QTableView(splitter);
    d->results->setObjectName(QStringLiteral("results"));
    d->model = std::make_unique<CrossDocumentHitsModel>(&d->hits);
    // The model has to be set before the header's text section is configured and before
    // selectionModel() is connected below: the section exists only with a model, and setModel()
    // replaces the selection model.
    d->results->setModel(d->model.get());
    d->results->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->results->setSelectionMode(QAbstractItemView::SingleSelection);
    d->results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->results->setWordWrap(false);
    // A million rows: fixed heights, never measured.
    d->results->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height follows the table's font plus 6 pixels: a font 15 pixels high gives rows of 21.
    d->results->verticalHeader()->setDefaultSectionSize(d->results->fontMetrics().height() + 6);
    d->results->verticalHeader()->hide();
    d->results->horizontalHeader()->setSectionResizeMode(CrossDocumentHitsModel::TextColumn, QHeaderView::Stretch);
    darken(d->results);
    // A view does not take ownership of its delegates, so the table is made its parent.
    d->textCell = new HighlightingDelegate(SearchTermHighlighter::Side::Source, d->results);
    d->results->setItemDelegateForColumn(CrossDocumentHitsModel::TextColumn, d->textCell);
    d->buildColumnsMenu();
    // The table joined the splitter as its child when it was created, so it is index 0 and the
    // unit view index 1 for the stretch factors.
    splitter->addWidget(d->buildCurrentUnit());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    connect(d->results, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { openHit(index.row()); });
    connect(d->results->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { d->updateCurrentTU(); });
    connect(&d->hits, &CrossDocumentHits::hitsChanged, this, [this] { d->updateCurrentTU(); });
    // Needs all three language boxes, so it follows both build functions.
    d->fillLanguageChoices();
    d->showHitCount();
}

CrossDocumentSearchWindow::~CrossDocumentSearchWindow()
{
    // The child widgets are deleted by ~QWidget, after `d` and the model in it are gone. Detaching
    // the model here keeps the table from outliving a model it still uses.
    d->results->setModel(nullptr);
}

void CrossDocumentSearchWindow::showWindow()
{
    // Documents may have been opened or closed while the window was hidden. The hits of the last
    // search stay as they are.
    d->fillLanguageChoices();
    show();
    raise();
    activateWindow();
    d->searchField->setFocus();
    d->searchField->selectAll();
}

// Reads the controls as they stand, which may differ from the last search. The language is passed
// as its display name, empty for any language.
CrossDocumentSearchSpec CrossDocumentSearchWindow::searchSpec() const
{
    return {d->searchField->text(), d->matchCase->isChecked(),
            d->sourceLanguage->currentIndex() > 0 ? d->sourceLanguage->currentText() : QString()};
}

void CrossDocumentSearchWindow::setSearchSpec(const CrossDocumentSearchSpec &spec)
{
    d->fillLanguageChoices();
    // Once a search has been made, a toggled matchCase would search again; the blockers keep this
    // a pure change of settings.
    const QSignalBlocker field(d->searchField);
    const QSignalBlocker matchCase(d->matchCase);
    const QSignalBlocker language(d->sourceLanguage);
    d->searchField->setText(spec.searchTerm);
    d->matchCase->setChecked(spec.matchCase);
    // A language that no open document has gives -1 from findText(), and the box falls back to
    // entry 0, any language.
    d->sourceLanguage->setCurrentIndex(std::max(0, d->sourceLanguage->findText(spec.sourceLanguage)));
}

void CrossDocumentSearchWindow::updateSpecs()
{
    // Goes before searchSpec(): if the chosen language went away with its document, the box is
    // back at "Any language" by the time the spec is read.
    d->fillLanguageChoices();
    const CrossDocumentSearchSpec spec = searchSpec();
    // The highlighter and the search get the same spec, so the marks in the table agree with what
    // was found.
    d->textCell->setHighlighter(highlighterFor(spec));
    const QList<TMXDocument *> documents = d->openDocuments();
    d->hits.search(documents, spec);
    qCDebug(lcEditor).noquote() << "search of" << documents.size() << "documents for" << spec.searchTerm << "found"
                                << d->hits.size() << "hits";
    // Apart from the constructor, the count is refreshed only here. A later hitsChanged updates
    // the unit view but not this text.
    d->showHitCount();
    d->updateCurrentTU();
}

const CrossDocumentHits *CrossDocumentSearchWindow::hits() const
{
    return &d->hits;
}

QTableView *CrossDocumentSearchWindow::resultsTable() const
{
    return d->results;
}

// Checks in order that the row exists, that its document is still the one searched, and that the
// variant and a window for it can be found. Only then does it touch a window.
bool CrossDocumentSearchWindow::openHit(int row)
{
    if (row < 0 || row >= d->model->rowCount())
        return false;
    switch (d->hits.documentState(row)) {
    case TMXDocumentReference::State::Closed: d->alertForClosedDocument(row); return false;
    case TMXDocumentReference::State::Reverted: d->alertForGoneVariant(row, true); return false;
    case TMXDocumentReference::State::Current: break;
    }
    // A document still in its searched state can have lost this one variant, so the pointer is
    // tested separately from the state.
    TMXModelObject_TUV *variant = d->hits.variant(row);
    DocumentWindow *window = d->windowOf(d->hits.document(row));
    if (!variant || !window) {
        d->alertForGoneVariant(row, false);
        return false;
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (!window->showVariant(variant))
        return false;
    // Logged after showVariant() succeeded, so that the selection read from the window is the new
    // one.
    qCDebug(lcEditor).noquote() << "search hit shown:" << shownHit(*window, *variant);
    return true;
}

QString CrossDocumentSearchWindow::displayLanguage1Text() const
{
    return d->displayText1->toPlainText();
}

QString CrossDocumentSearchWindow::displayLanguage2Text() const
{
    return d->displayText2->toPlainText();
}
