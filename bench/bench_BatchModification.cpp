// Cost of the editor's text commands, batch modification and search and replace over a whole
// TMX file read into a document: for each, the time of the command (one undo step), the
// resident memory its undo step keeps, the values it announced as changed, and the time of its
// undo. A replacement that matches nothing is timed too; it must leave no undo step.
//
// The replacements search variant text, notes of units and variants and identifiers; of the
// ones that match nothing, one searches every field the dialog offers, one variant text only.
//
//     bench_BatchModification FILE.tmx

#include "BenchSupport.h"

#include <document/BatchModification.h>
#include <document/TMXDocument.h>
#include <document/TMXSearchReplace.h>
#include <document/TextModification.h>
#include <store/EntityDescription.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <foundation/UndoManager.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <functional>

using namespace Bench;

namespace {
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void read(TMXDocument &document, const QString &path)
{
    QEventLoop loop;
    TMXDocument::ReadOutcome outcome = TMXDocument::ReadOutcome::Failed;
    QObject::connect(&document, &TMXDocument::importFinished, &loop, [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome o) {
        outcome = o;
        loop.quit();
    });
    QString error;
    if (!document.openTMXFromURL(path, &error))
        fail(error);
    loop.exec();
    if (outcome != TMXDocument::ReadOutcome::Read)
        fail(QStringLiteral("cannot read %1").arg(path));
    settle();
}

QList<TMXModelObject_TUV *> allVariants(const TMXDocument &document)
{
    QList<TMXModelObject_TUV *> variants;
    for (const TMXModelObject_TU *unit : document.allTUs())
        variants.append(QList<TMXModelObject_TUV *>(unit->tuvs().begin(), unit->tuvs().end()));
    return variants;
}

// Runs the command, undoes it, and prints what it cost.
void measure(const char *name, TMXDocument &document, const std::function<void()> &command)
{
    UndoManager *undo = document.undoManager();
    undo->removeAllActions();
    settle();
    // A changed value is announced once; a unit follows a change of its source or target text
    // with one of its derived values, counted apart.
    qint64 announced = 0;
    qint64 derived = 0;
    const QMetaObject::Connection counting = QObject::connect(
        document.store(), &RecordStore::recordDidChange, [&](TMXModelObject *record, const QString &key) {
            ++(record->entity().derivedValue(key) ? derived : announced);
        });
    const long residentBefore = statusBytes("VmRSS");
    auto start = Clock::now();
    command();
    settle();
    const double seconds = secondsSince(start);
    const long undoBytes = statusBytes("VmRSS") - residentBefore;
    QObject::disconnect(counting);
    const bool undoable = undo->canUndo();
    start = Clock::now();
    if (undoable)
        undo->undo();
    settle();
    const double undoSeconds = secondsSince(start);
    std::printf("%-28s %7.3f s, %9lld values changed (%lld derived), undo step %s, %7.1f MiB kept for undo; undo %7.3f s\n",
                name, seconds, qlonglong(announced), qlonglong(derived), undoable ? qPrintable(undo->redoActionName()) : "none",
                double(undoBytes) / (1 << 20), undoSeconds);
    undo->removeAllActions();
    settle();
}

TMXSearchReplace::Options replacing(const QString &search, const QString &replacement)
{
    TMXSearchReplace::Options options;
    options.search = search;
    options.replacement = replacement;
    options.caseSensitive = true;
    options.variantText = true;
    options.tuNotes = options.variantNotes = options.tuIdentifiers = true;
    return options;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TMXLanguageCodeTransformer::registerTransformer();
    if (app.arguments().size() < 2)
        fail(QStringLiteral("usage: bench_BatchModification FILE.tmx"));
    TMXDocument document;
    auto start = Clock::now();
    read(document, app.arguments().at(1));
    const QList<TMXModelObject_TUV *> variants = allVariants(document);
    std::printf("read %lld units, %lld variants in %.1f s, %.0f MiB resident\n", qlonglong(document.allTUs().size()),
                qlonglong(variants.size()), secondsSince(start), double(statusBytes("VmRSS")) / (1 << 20));
    RecordStore &store = *document.store();
    start = Clock::now();
    const qsizetype unitCount = document.allTUs().size();
    std::printf("the units in order (every command over all units asks for them): %lld in %.3f s\n",
                qlonglong(unitCount), secondsSince(start));

    using Operation = TextModification::Operation;
    for (Operation operation : {Operation::Trim, Operation::Uppercase, Operation::Clean})
        measure(qPrintable(TextModification::actionName(operation)), document,
                [&] { TextModification::modifyText(store, operation, variants); });

    measure("Batch: tags, blanks, empty", document, [&] {
        BatchModification::Steps steps;
        steps.stripTags = steps.trimVariants = steps.removeEmptyTUs = true;
        BatchModification::runBatchModification(document, document.allTUs(), steps);
    });
    measure("Replace «the» with «THE»", document,
            [&] { TMXSearchReplace::searchReplace(document, document.allTUs(), replacing("the", "THE")); });
    measure("Replace, no match", document,
            [&] { TMXSearchReplace::searchReplace(document, document.allTUs(), replacing("qqxqqz", "x")); });
    measure("Replace everywhere, no match", document, [&] {
        TMXSearchReplace::Options options = replacing("qqxqqz", "x");
        options.tuPropertyTypes = options.variantPropertyTypes = true;
        options.tuPropertyValues.include = options.variantPropertyValues.include = true;
        options.tuDataTypes = options.variantDataTypes = true;
        options.tuCreationTools = options.variantCreationTools = true;
        options.tuCreators = options.variantCreators = true;
        options.tuChangers = options.variantChangers = true;
        options.variantLanguages = true;
        TMXSearchReplace::searchReplace(document, document.allTUs(), options);
    });
    measure("Replace in text, no match", document, [&] {
        TMXSearchReplace::Options options = replacing("qqxqqz", "x");
        options.tuNotes = options.variantNotes = options.tuIdentifiers = false;
        TMXSearchReplace::searchReplace(document, document.allTUs(), options);
    });
    return 0;
}
