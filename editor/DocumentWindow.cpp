/*
 * Shows one TMX document as a table of units, a table of the selected unit's variants and the
 * header text, with menus for files, export and undo. The document's signals, tied up in
 * connectDocument(), drive the show methods; a selection in a table goes into its list controller,
 * and that of the unit list fills the variant list. Each store passes through showStore(), which
 * builds the unit list anew and tells the features. During a read importingChanged() turns changes
 * off and the list catches up at intervals, until readFinished() settles title, languages, header
 * and count.
 */
#include "DocumentWindow.h"

#include "DocumentFeatures.h"
#include "EditorLogging.h"

#include <document/TMXDocument.h>
#include <foundation/Alert.h>
#include <foundation/ListTableModel.h>
#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>
#include <store/RecordAccess.h>
#include <store/RecordListController.h>
#include <store/TMXModel.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString tmxFilter()
{
    return DocumentWindow::tr("TMX files (*.tmx);;All files (*)");
}

// The cast is unchecked, so the records have to be units. Those of the unit list are, since
// showStore() creates it with TMXModel's tu().
QList<TMXModelObject_TU *> unitsOf(const QList<TMXModelObject *> &records)
{
    QList<TMXModelObject_TU *> units;
    units.reserve(records.size());
    for (TMXModelObject *record : records)
        units.append(static_cast<TMXModelObject_TU *>(record));
    return units;
}

// The table's selected rows are the list's selection.
void followTableSelection(QTableView *table, ListController *list)
{
    // A table gets a new selection model with each model set on it, so this has to be called after
    // setModel(). With the list as context, the connection ends when the list is deleted.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, list, [table, list] {
        QList<qsizetype> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        // selectedRows() promises no order, while the list is given its rows ascending.
        std::sort(rows.begin(), rows.end());
        list->setSelectionIndexes(rows);
    });
}

void selectRow(QTableView *table, int row)
{
    const QModelIndex index = table->model()->index(row, 0);
    // Current row and selection are set together, so exactly this row is selected afterwards.
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
}

void alertForFailedWrite(const QString &message, const QString &reason)
{
    Alert::run({message, reason, {}, AlertRequest::Style::Warning});
}
} // namespace

struct DocumentWindow::Private
{
    // Private is not a QObject; forwarding keeps its texts in the translation context of
    // DocumentWindow.
    static QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
    {
        return DocumentWindow::tr(text, disambiguation, n);
    }

    DocumentWindow *q = nullptr;
    // Declared before the lists and models, and therefore destroyed after them, because members go
    // in reverse order.
    std::unique_ptr<TMXDocument> document;
    // Made again for each store: a revert replaces it.
    std::unique_ptr<RecordListController> units;
    std::unique_ptr<ListTableModel> unitsModel;
    // Stands before the model that points to it, so that the model is destroyed first.
    std::unique_ptr<ListController> variants;
    std::unique_ptr<ListTableModel> variantsModel;
    TextWrappingTable *unitsTable = nullptr;
    TextWrappingTable *variantsTable = nullptr;
    QPlainTextEdit *header = nullptr;
    QComboBox *sourceLanguage = nullptr;
    QComboBox *targetLanguage = nullptr;
    QLabel *unitCount = nullptr;
    QVBoxLayout *barsAboveUnits = nullptr;
    QSplitter *tables = nullptr;
    QToolBar *toolBar = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *textMenu = nullptr;
    QMenu *viewMenu = nullptr;
    // The dialog is a child of the window and may be deleted with it; the QPointer then turns null
    // by itself.
    QPointer<QProgressDialog> progress;
    bool runningLongCommand = false;
    QElapsedTimer sinceCatchUp; // with the read
    qint64 catchUpCost = 0;     // ms
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    // Off while the file is read.
    QList<QAction *> changingActions;

    void buildViews();
    void buildMenus();
    void connectDocument();
    void showFile(const QString &path);
    void showStore(RecordStore *store);
    void showVariantsOfSelection();
    void showHeader();
    void showLanguages();
    void showUnitCount();
    void showUndoTitles();
    void importingChanged(bool importing);
    void showUnitsReadSoFar();
    void showProgress();
    void readFinished();
    QString askForFile(const QString &title, const QString &filter, const QString &suffix) const;
    bool writeOrAlert(bool written, const QString &message, const QString &reason) const;
};

void DocumentWindow::Private::buildViews()
{
    auto *central = new QWidget(q);
    auto *layout = new QVBoxLayout(central);
    auto *languages = new QFormLayout;
    sourceLanguage = new QComboBox(central);
    targetLanguage = new QComboBox(central);
    languages->addRow(tr("Source language:"), sourceLanguage);
    languages->addRow(tr("Target language:"), targetLanguage);
    layout->addLayout(languages);
    // Stays empty here and marks the place where addBarAboveUnits() puts the features' bars.
    barsAboveUnits = new QVBoxLayout;
    layout->addLayout(barsAboveUnits);

    auto *splitter = tables = new QSplitter(Qt::Vertical, central);
    unitsTable = new TextWrappingTable(splitter);
    unitsTable->setObjectName(QStringLiteral("unitsTable"));
    unitsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    unitsTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    unitsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    variantsTable = new TextWrappingTable(splitter);
    variantsTable->setObjectName(QStringLiteral("variantsTable"));
    variantsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    variantsTable->horizontalHeader()->setStretchLastSection(true);
    header = new QPlainTextEdit(splitter);
    header->setObjectName(QStringLiteral("header"));
    header->setReadOnly(true);
    // The indexes are the order in which the three views were created in the splitter: units,
    // variants, header. The units get most of the height.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    layout->addWidget(splitter);
    q->setCentralWidget(central);

    toolBar = q->addToolBar(tr("Document"));
    toolBar->setObjectName(QStringLiteral("documentToolBar"));
    unitCount = new QLabel(q);
    q->statusBar()->addPermanentWidget(unitCount);

    // The variant list and its model are made once and only get new content, unlike the unit list,
    // which depends on a store and has to wait for showStore().
    variants = std::make_unique<ListController>(RecordAccess::shared());
    variantsModel = std::make_unique<ListTableModel>(
        variants.get(), QList<ListTableModel::Column>{{QStringLiteral("xml__lang"), tr("Language"), {}, {}},
                                                      {QStringLiteral("segValue"), tr("Text"), {}, tr("Edit Variant")}});
    variantsTable->setModel(variantsModel.get());
    followTableSelection(variantsTable, variants.get());

    // The activated signal comes only from a choice by the user, so refilling the boxes in
    // showLanguages() does not set the document's languages.
    connect(sourceLanguage, &QComboBox::activated, q,
            [this] { document->setSourceLanguage(sourceLanguage->currentText()); });
    connect(targetLanguage, &QComboBox::activated, q,
            [this] { document->setTargetLanguage(targetLanguage->currentText()); });
}

void DocumentWindow::Private::buildMenus()
{
    QMenu *file = fileMenu = q->menuBar()->addMenu(tr("&File"));
    connect(file->addAction(tr("&Open…"), QKeySequence::Open), &QAction::triggered, q, &DocumentWindow::openRequested);
    QMenu *recent = file->addMenu(tr("Open &Recent"));
    // The window knows no recent files; whoever listens fills the menu each time just before it
    // opens.
    connect(recent, &QMenu::aboutToShow, q, [this, recent] { Q_EMIT q->recentMenuAboutToShow(recent); });
    file->addSeparator();
    QAction *close = file->addAction(tr("&Close"), QKeySequence::Close);
    connect(close, &QAction::triggered, q, &QWidget::close);
    QAction *save = file->addAction(tr("&Save"), QKeySequence::Save);
    save->setObjectName(QStringLiteral("saveAction"));
    connect(save, &QAction::triggered, q, [this] { q->save(); });
    QAction *saveAs = file->addAction(tr("Save &As…"), QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, q, [this] { q->saveAs(); });
    QAction *revert = file->addAction(tr("Re&vert to Saved"));
    connect(revert, &QAction::triggered, q, [this] { q->revert(); });
    file->addSeparator();
    QAction *append = file->addAction(tr("A&ppend TMX File…"));
    connect(append, &QAction::triggered, q, [this] { q->append(); });
    QMenu *exportMenu = file->addMenu(tr("&Export"));
    QAction *exportAll = exportMenu->addAction(tr("All Units as TMX…"));
    connect(exportAll, &QAction::triggered, q, [this] { q->exportUnits(Export::AllUnitsAsTMX); });
    QAction *exportSelected = exportMenu->addAction(tr("Selected Units as TMX…"));
    connect(exportSelected, &QAction::triggered, q, [this] { q->exportUnits(Export::SelectedUnitsAsTMX); });
    QAction *exportText = exportMenu->addAction(tr("Displayed Units as Tab-Separated Text…"));
    connect(exportText, &QAction::triggered, q, [this] { q->exportUnits(Export::DisplayedUnitsAsText); });
    // Open, Open Recent and Close are left out and so stay usable during a read. The exports are
    // in, although they change nothing in the document.
    changingActions = {save, saveAs, revert, append, exportAll, exportSelected, exportText};

    QMenu *edit = editMenu = q->menuBar()->addMenu(tr("&Edit"));
    undo = edit->addAction(tr("Undo"), QKeySequence::Undo);
    undo->setObjectName(QStringLiteral("undoAction"));
    connect(undo, &QAction::triggered, q, [this] { document->undoManager()->undo(); });
    redo = edit->addAction(tr("Redo"), QKeySequence::Redo);
    redo->setObjectName(QStringLiteral("redoAction"));
    connect(redo, &QAction::triggered, q, [this] { document->undoManager()->redo(); });
    // They are switched with the others, but showUndoTitles() has the last word on them.
    changingActions << undo << redo;
    edit->addSeparator();
    textMenu = q->menuBar()->addMenu(tr("&Text"));
    viewMenu = q->menuBar()->addMenu(tr("&View"));
}

void DocumentWindow::Private::connectDocument()
{
    TMXDocument *doc = document.get();
    connect(doc, &TMXDocument::modifiedChanged, q, &QWidget::setWindowModified);
    connect(doc, &TMXDocument::filePathChanged, q, [this](const QString &path) { showFile(path); });
    connect(doc, &TMXDocument::storeChanged, q, [this](RecordStore *store) { showStore(store); });
    connect(doc, &TMXDocument::uniqueLanguagesChanged, q, [this] { showLanguages(); });
    connect(doc, &TMXDocument::sourceLanguageChanged, q, [this] { showLanguages(); });
    connect(doc, &TMXDocument::targetLanguageChanged, q, [this] { showLanguages(); });
    connect(doc, &TMXDocument::isImportingChanged, q, [this](bool importing) { importingChanged(importing); });
    connect(doc, &TMXDocument::importSheetDue, q, [this] { showProgress(); });
    connect(doc, &TMXDocument::importProgressChanged, q, [this] {
        // The table catches up whether or not there is a dialog; the dialog exists only after
        // importSheetDue.
        showUnitsReadSoFar();
        if (progress) {
            // The dialog's range is 0 to 1000, so 250 of 2000 bytes give 250 * 1000 / 2000 = 125.
            // A size of 0 leaves the bar at 0 and avoids a division by zero.
            const TMXDocument::ImportProgress at = document->importProgress();
            progress->setLabelText(tr("Reading %1… %Ln units", nullptr, int(at.unitsRead))
                                       .arg(QFileInfo(q->windowFilePath()).fileName()));
            // Last: a modal dialog's setValue runs events, in which the read may end and take the dialog.
            progress->setValue(at.bytesToRead > 0 ? int(at.bytesRead * 1000 / at.bytesToRead) : 0);
        }
    });
    connect(doc, &TMXDocument::importFinished, q, [this](TMXDocument::ReadKind kind, TMXDocument::ReadOutcome outcome) {
        // Logged before readFinished(), which may change the window's file path to that of the
        // document.
        qCDebug(lcEditor).noquote() << kind << "of" << q->windowFilePath() << "ended:" << outcome << "with"
                                    << document->allTUs().size() << "units";
        readFinished();
    });
    connect(doc->undoManager(), &UndoManager::stateChanged, q, [this] { showUndoTitles(); });
}

void DocumentWindow::Private::showFile(const QString &path)
{
    q->setWindowFilePath(path);
    // Qt replaces [*] with the mark for unsaved changes when setWindowModified() is on; a title
    // without it could not show the mark.
    q->setWindowTitle(path.isEmpty() ? tr("Untitled[*]") : QFileInfo(path).fileName() + QStringLiteral("[*]"));
}

void DocumentWindow::Private::showStore(RecordStore *store)
{
    // The table lets go of the model before the model is deleted, and the model goes before its
    // list.
    unitsTable->setModel(nullptr);
    unitsModel.reset();
    // Kept until the features have heard of its successor.
    const std::unique_ptr<RecordListController> previous = std::move(units);
    units = std::make_unique<RecordListController>(store, TMXModel::shared().tu());
    units->setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    // The search feature sets its highlighting delegates by column number, so source has to stay
    // column 0 and target column 1.
    unitsModel = std::make_unique<ListTableModel>(
        units.get(),
        QList<ListTableModel::Column>{{QStringLiteral("sourceLanguageText"), tr("Source"), {}, tr("Edit Source")},
                                      {QStringLiteral("targetLanguageText"), tr("Target"), {}, tr("Edit Target")}});
    unitsModel->setUndoManager(document->undoManager());
    unitsModel->setEditsEnabled(document->canChangeRecords());
    // The variants model was made before any store was shown and gets its undo manager here.
    variantsModel->setUndoManager(document->undoManager());
    unitsTable->setModel(unitsModel.get());
    // Has to follow setModel(), which gave the table a new selection model.
    followTableSelection(unitsTable, units.get());
    connect(units.get(), &ListController::selectionChanged, q, [this] { showVariantsOfSelection(); });
    connect(units.get(), &ListController::arrangedObjectsChanged, q, [this] { showUnitCount(); });
    // An edit to a unit that is not selected leaves the variant table, and the selection in it,
    // alone.
    connect(units.get(), &ListController::objectChanged, q, [this](void *object) {
        if (units->selectedObjects().contains(object))
            showVariantsOfSelection();
    });
    // Called by hand because the signals just connected have not fired yet; otherwise the table
    // would go on showing variants of the earlier store.
    showVariantsOfSelection();
    showUnitCount();
    showHeader();
    // Sent last, so that listeners find the new list, its model and the table already joined.
    Q_EMIT q->unitsControllerChanged(units.get());
}

void DocumentWindow::Private::showVariantsOfSelection()
{
    const QList<TMXModelObject *> selected = units ? units->selectedRecords() : QList<TMXModelObject *>{};
    ListController::Objects tuvs;
    // Variants are shown for exactly one selected unit; with none or several the table is emptied.
    if (selected.size() == 1) {
        for (TMXModelObject_TUV *tuv : static_cast<TMXModelObject_TU *>(selected.first())->tuvs())
            tuvs.append(tuv);
    }
    variants->setContent(tuvs);
}

void DocumentWindow::Private::showHeader()
{
    TMXModelObject_Header *existing = document->existingTMXheader();
    header->setPlainText(existing ? existing->stringRepresentation() : QString());
}

void DocumentWindow::Private::showLanguages()
{
    const QStringList languages = document->uniqueLanguages();
    for (auto [box, chosen] : {std::pair{sourceLanguage, document->sourceLanguage()},
                               std::pair{targetLanguage, document->targetLanguage()}}) {
        // Clearing and refilling moves the current index through values nobody chose, so the box
        // keeps silent until the right one is set.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(languages);
        // A language that is not in the list gives index -1, which leaves the box without a
        // choice.
        box->setCurrentIndex(int(languages.indexOf(chosen)));
    }
}

void DocumentWindow::Private::showUnitCount()
{
    // Counts the arranged units, that is, those the filter lets through, and not all units of the
    // document.
    unitCount->setText(tr("%Ln units", nullptr, units ? int(units->arrangedObjects().size()) : 0));
}

void DocumentWindow::Private::showUndoTitles()
{
    const UndoManager *manager = document->undoManager();
    undo->setText(manager->undoMenuItemTitle());
    redo->setText(manager->redoMenuItemTitle());
    // Both conditions are needed: the manager may have something to undo while the document does
    // not allow changes.
    const bool changeable = document->canChangeRecords();
    undo->setEnabled(changeable && manager->canUndo());
    redo->setEnabled(changeable && manager->canRedo());
}

void DocumentWindow::Private::importingChanged(bool importing)
{
    for (QAction *action : std::as_const(changingActions))
        action->setEnabled(!importing);
    if (unitsModel)
        unitsModel->setEditsEnabled(!importing);
    variantsModel->setEditsEnabled(!importing);
    // Taking in each batch as it comes would arrange the whole list again for every few hundred
    // units read: quadratic in a large file. The list catches up by time instead.
    if (units)
        units->setFollowsStore(!importing);
    // Comes after the loop, which at the end of a read enables undo and redo without asking
    // whether there is anything to undo or redo.
    showUndoTitles();
}

// At the read's progress reports, but never more than a tenth of the time on catching up.
void DocumentWindow::Private::showUnitsReadSoFar()
{
    // If the last catch-up took 40 ms, the next has to wait until 400 ms have passed since it
    // ended. The first runs at once, because the timer is not valid yet, and a list that follows
    // the store needs none.
    if (!units || units->followsStore() || (sinceCatchUp.isValid() && sinceCatchUp.elapsed() < 10 * catchUpCost))
        return;
    QElapsedTimer cost;
    cost.start();
    // Switching on takes in what has been read so far; switching off again at once keeps the
    // following batches out until the next turn.
    units->setFollowsStore(true);
    units->setFollowsStore(false);
    catchUpCost = cost.elapsed();
    sinceCatchUp.start();
}

void DocumentWindow::Private::showProgress()
{
    // The signal may find a dialog already open or the read already over; a dialog made after the
    // end would have no importFinished to remove it.
    if (progress || !document->isImporting())
        return;
    progress = new QProgressDialog(tr("Reading %1…").arg(QFileInfo(q->windowFilePath()).fileName()),
                                   tr("Cancel"), 0, 1000, q);
    progress->setObjectName(QStringLiteral("importProgress"));
    progress->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would close itself on reaching 1000, although the read may still have
    // work to do; readFinished() takes it away.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // The document decides when the dialog is due, so the dialog adds no delay of its own.
    progress->setMinimumDuration(0);
    // Cancel only asks the document to stop. The window settles its state in readFinished(), once
    // the read reports its end.
    connect(progress, &QProgressDialog::canceled, q, [this] { document->stopAsyncImport(); });
    progress->show();
}

void DocumentWindow::Private::readFinished()
{
    if (progress) {
        // From here on the dialog can no longer ask the document to stop. It is deleted later and
        // not at once, since this may run inside its own setValue().
        progress->disconnect(q);
        progress->deleteLater();
        // Cleared now rather than when the deletion happens, so that later progress reports skip
        // the old dialog and a new read can open its own.
        progress = nullptr;
    }
    // An open that did not read the whole file leaves the document untitled.
    showFile(document->filePath());
    // Runs before showLanguages(), so that the boxes show the languages it has settled on.
    document->setDefaultLanguages();
    showLanguages();
    showHeader();
    showUnitCount();
}

// Starts in the document's folder and suggests its name without the suffix, which the default
// suffix completes: memory.tmx is offered as memory and becomes memory.txt for a text export. An
// empty result means the user cancelled.
QString DocumentWindow::Private::askForFile(const QString &title, const QString &filter, const QString &suffix) const
{
    QFileDialog dialog(q, title, QFileInfo(document->filePath()).path(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (!document->filePath().isEmpty())
        dialog.selectFile(QFileInfo(document->filePath()).completeBaseName());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Hands the result through, so that callers can report and return in one line. The reason has to
// be a reference: callers pass the very string that the write, itself an argument of the same
// call, fills in. A copy might be taken before the write, because the order in which arguments are
// evaluated is not fixed.
bool DocumentWindow::Private::writeOrAlert(bool written, const QString &message, const QString &reason) const
{
    if (!written) {
        qCDebug(lcEditor).noquote() << message << reason;
        alertForFailedWrite(message, reason);
    }
    return written;
}

DocumentWindow::DocumentWindow(std::unique_ptr<TMXDocument> document, const QString &fileBeingRead, QWidget *parent)
    : QMainWindow(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->document = std::move(document);
    // The window deletes itself once a close is accepted, so it has to be created with new, and
    // pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);
    d->buildViews();
    d->buildMenus();
    d->connectDocument();
    // Needs the views, the menus and the connections from the three calls above.
    d->showStore(d->document->store());
    // During a read the title names the file being read; readFinished() then replaces it with the
    // path the document really has.
    d->showFile(d->document->isImporting() && !fileBeingRead.isEmpty() ? fileBeingRead : d->document->filePath());
    setWindowModified(d->document->isModified());
    // The read may have begun before the document was connected, so its state is taken over by
    // hand. Afterwards the signal does this.
    d->importingChanged(d->document->isImporting());
    d->showLanguages();
    // The features reach for the menus, the tool bar, the tables and the unit list in their
    // constructors, so all of these have to exist first.
    installDocumentFeatures(this);
    d->unitsTable->setFocus(); // the keyboard moves through the units first
}

DocumentWindow::~DocumentWindow()
{
    // The document says nothing more to the window as it goes, and the views let go of the
    // lists before the document and its store go.
    d->document->undoManager()->disconnect(this);
    d->document->disconnect(this);
    // The tables are child widgets and are deleted by the base class, after the models owned by
    // Private have gone.
    d->unitsTable->setModel(nullptr);
    d->variantsTable->setModel(nullptr);
    d->unitsModel.reset();
    d->units.reset();
}

TMXDocument *DocumentWindow::document() const
{
    return d->document.get();
}

TextWrappingTable *DocumentWindow::unitsTable() const
{
    return d->unitsTable;
}

TextWrappingTable *DocumentWindow::variantsTable() const
{
    return d->variantsTable;
}

// The pointer holds only until the next unitsControllerChanged; whoever keeps it has to follow
// that signal.
RecordListController *DocumentWindow::unitsController() const
{
    return d->units.get();
}

ListController *DocumentWindow::variantsController() const
{
    return d->variants.get();
}

QMenu *DocumentWindow::menu(Menu which) const
{
    switch (which) {
    case Menu::File: return d->fileMenu;
    case Menu::Edit: return d->editMenu;
    case Menu::Text: return d->textMenu;
    case Menu::View: return d->viewMenu;
    }
    Q_UNREACHABLE();
    return nullptr;
}

QToolBar *DocumentWindow::toolBar() const
{
    return d->toolBar;
}

// Bars stand below one another in the order in which they were added.
void DocumentWindow::addBarAboveUnits(QWidget *bar)
{
    d->barsAboveUnits->addWidget(bar);
}

void DocumentWindow::addPaneBelowVariants(QWidget *pane)
{
    // The place is looked up each time, directly below the variants, so a pane added later stands
    // above one added earlier, and the header stays at the bottom.
    const int at = d->tables->indexOf(d->variantsTable) + 1;
    d->tables->insertWidget(at, pane);
    d->tables->setStretchFactor(at, 1);
}

// The action is switched off during reads from now on, and at once if one is running. Only the
// pointer is kept, so the action must not be deleted before the window. The end of a read enables
// it whatever its state was.
void DocumentWindow::addChangingAction(QAction *action)
{
    d->changingActions.append(action);
    action->setEnabled(!d->document->isImporting());
}

// Brings a variant into view by selecting its unit and then the variant itself. It returns false
// for null, for a variant without a unit, for one from another store, and for a unit the list does
// not hold.
bool DocumentWindow::showVariant(TMXModelObject_TUV *variant)
{
    TMXModelObject_TU *unit = variant ? variant->tu() : nullptr;
    if (!unit || unit->store() != d->document->store())
        return false;
    // The features empty their controls first, so that they do not show a search that no longer
    // applies. The window then clears the filter itself and does not depend on anyone listening.
    Q_EMIT filterClearRequested();
    d->units->setFilterPredicate({});
    const qsizetype row = d->units->indexOfArrangedObject(unit);
    if (row < 0)
        return false;
    selectRow(d->unitsTable, int(row));
    // Selecting the unit's row has already filled the variant list: the table's signal sets the
    // list's selection, and that runs showVariantsOfSelection(). Looked up any earlier, the
    // variant might not be there.
    const qsizetype variantRow = d->variants->indexOfArrangedObject(variant);
    if (variantRow >= 0)
        selectRow(d->variantsTable, int(variantRow));
    return true;
}

// While this is set, reviewUnsavedChanges() refuses, and with it the closing of the window.
// Whoever sets it has to clear it on every way out.
void DocumentWindow::setRunningLongCommand(bool running)
{
    d->runningLongCommand = running;
}

bool DocumentWindow::isRunningLongCommand() const
{
    return d->runningLongCommand;
}

// Returns whether the window may go. A document without changes passes without a question; a
// running command refuses and only brings the window forward.
bool DocumentWindow::reviewUnsavedChanges()
{
    if (d->runningLongCommand) {
        raise();
        activateWindow();
        return false;
    }
    if (!d->document->isModified())
        return true;
    raise();
    activateWindow();
    const QString name = d->document->filePath().isEmpty() ? tr("Untitled") : QFileInfo(d->document->filePath()).fileName();
    const int answer = Alert::run({tr("Do you want to save the changes made to the document “%1”?").arg(name),
                                   tr("Your changes will be lost if you don’t save them."),
                                   {tr("Save"), tr("Don’t Save"), tr("Cancel")},
                                   AlertRequest::Style::Warning});
    // The answer is the number of the button, so Answer has to list its values in the order of the
    // buttons: Save, Don’t Save, Cancel.
    switch (Answer(answer)) {
    // A save that fails, or whose file dialog is cancelled, counts as a refusal, so the changes
    // are not lost with the window.
    case Answer::Save: return save();
    case Answer::Discard: return true;
    case Answer::Cancel: break;
    }
    return false;
}

bool DocumentWindow::save()
{
    // An untitled document has no file to write to and is asked for one.
    if (d->document->filePath().isEmpty())
        return saveAs();
    QString error;
    if (!d->writeOrAlert(d->document->saveDocument(&error), tr("The document could not be saved."), error))
        return false;
    qCDebug(lcEditor).noquote() << "saved" << d->document->filePath();
    return true;
}

bool DocumentWindow::saveAs(const QString &path)
{
    // A path given by the caller skips the dialog; an empty one asks the user, and cancelling
    // there returns false without an alert.
    const QString target = path.isEmpty() ? d->askForFile(tr("Save As"), tmxFilter(), QStringLiteral("tmx")) : path;
    if (target.isEmpty())
        return false;
    QString error;
    if (!d->writeOrAlert(d->document->saveDocumentAs(target, &error), tr("The document could not be saved."), error))
        return false;
    // Tells listeners that this window now stands for another file; a plain save() keeps its file
    // and sends nothing.
    Q_EMIT fileOpened(d->document->filePath());
    return true;
}

bool DocumentWindow::revert()
{
    const QString path = d->document->filePath();
    if (path.isEmpty())
        return false;
    if (d->document->isModified()) {
        const int answer = Alert::run({tr("Do you want to revert to the saved version of “%1”?").arg(QFileInfo(path).fileName()),
                                       tr("Your current changes will be lost."),
                                       {tr("Revert"), tr("Cancel")},
                                       AlertRequest::Style::Warning});
        // Button 0 is Revert; any other answer leaves the document as it is.
        if (answer != 0)
            return false;
    }
    QString error;
    // The views are not touched here: the document announces its new store, and showStore()
    // rebuilds the unit list from it.
    return d->writeOrAlert(d->document->revertToContentsOfURL(path, &error), tr("The document could not be reverted."),
                           error);
}

bool DocumentWindow::append(const QString &path)
{
    const QString file = path.isEmpty() ? QFileDialog::getOpenFileName(this, tr("Append TMX File"), {}, tmxFilter()) : path;
    if (file.isEmpty())
        return false;
    QString error;
    return d->writeOrAlert(d->document->appendTMXFile(file, &error), tr("The file could not be appended."), error);
}

bool DocumentWindow::exportUnits(Export what, const QString &path)
{
    // Picks the kind of file to ask for; the two TMX exports differ only in the units they write.
    const bool text = what == Export::DisplayedUnitsAsText;
    const QString target = !path.isEmpty() ? path
                         : text ? d->askForFile(tr("Export as Text"), tr("Text files (*.txt);;All files (*)"),
                                                QStringLiteral("txt"))
                                : d->askForFile(tr("Export as TMX"), tmxFilter(), QStringLiteral("tmx"));
    if (target.isEmpty())
        return false;
    QString error;
    bool written = false;
    switch (what) {
    // All units come from the document and ignore the filter, while the two cases below take
    // theirs from the list. A filter thus narrows the text export, which writes the units in the
    // order shown.
    case Export::AllUnitsAsTMX: written = d->document->saveTMXToURL(target, d->document->allTUs(), &error); break;
    case Export::SelectedUnitsAsTMX:
        written = d->document->saveTMXToURL(target, unitsOf(d->units->selectedRecords()), &error);
        break;
    case Export::DisplayedUnitsAsText:
        written = d->document->exportTabbedText(target, unitsOf(d->units->arrangedRecords()), &error);
        break;
    }
    return d->writeOrAlert(written, tr("The units could not be exported."), error);
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!reviewUnsavedChanges()) {
        // An ignored event keeps the window open and undeleted.
        event->ignore();
        return;
    }
    event->accept();
    // The window still exists while listeners hear this, because WA_DeleteOnClose deletes it only
    // after the event has been handled.
    Q_EMIT closed();
}
