// Cost of the editor's batch commands over a large document: removing tags, trimming blanks
// and splitting into sentences over every unit inside one undo group, then undoing it all.
// Prints the time of the pass and of its undo, and the notifications about units posted.
// Then the commands that renumber the units after them, in a document of its own: inserting
// one unit at the top, deleting every tenth unit and pasting units at the top, each undone;
// prints their times and how many changes the store announced, once with a list that shows
// the units in index order through a table model (as the editor's table) and once for the
// store alone. With the table, it first copies 100,000 selected units as the Copy command does
// (the units as records and as tab-separated text), and prints the time and its parts. With
// --copy-file, only that copy, of the units of a file as the full reader reads them (the one of
// make_tmx.py, say).
//
//     bench_UnitOperations [--units N] [--ordered-units N]
//     bench_UnitOperations --copy-file FILE

#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>
#include <store/UnitTracking.h>

#include <foundation/ListTableModel.h>
#include <foundation/NotificationQueue.h>
#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QRandomGenerator>

#include <chrono>
#include <memory>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const QStringList englishWords{"file", "cannot", "be", "saved", "because", "the", "disk", "is", "full", "please",
                               "try", "again", "open", "window", "select", "new", "document", "settings"};
const QStringList germanWords{"Datei", "kann", "nicht", "gespeichert", "werden", "weil", "der", "Datenträger",
                              "voll", "ist", "bitte", "später", "erneut", "öffnen", "Fenster", "Einstellungen"};

// One to three sentences; some with inline tags, some with blanks around them.
QString segment(QRandomGenerator &random, const QStringList &words)
{
    QStringList sentences;
    const int count = 1 + random.bounded(3);
    for (int s = 0; s < count; ++s) {
        QStringList sentence;
        for (int w = 0, n = 5 + random.bounded(8); w < n; ++w)
            sentence << words.at(random.bounded(words.size()));
        sentence.first()[0] = sentence.first()[0].toUpper();
        if (random.bounded(10) == 0)
            sentence[1] = QStringLiteral("<bpt i=\"1\">&lt;b&gt;</bpt>%1<ept i=\"1\">&lt;/b&gt;</ept>").arg(sentence[1]);
        sentences << sentence.join(u' ') + u'.';
    }
    const QString text = sentences.join(u' ');
    return random.bounded(5) == 0 ? QStringLiteral("  %1\t").arg(text) : text;
}

QList<TMXModelObject_TU *> makeDocument(RecordStore &store, int units)
{
    QRandomGenerator random(7);
    TMXModelObject_Header *header = store.insertNewHeader();
    QList<TMXModelObject_TU *> all;
    all.reserve(units);
    for (int i = 0; i < units; ++i) {
        TMXModelObject_TU *tu = store.insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(header));
        tu->setPrimitiveValue(u"index", qint64(i));
        int n = 0;
        for (const auto *words : {&englishWords, &germanWords}) {
            TMXModelObject_TUV *tuv = store.insertNewTUV();
            tuv->setPrimitiveLanguage(words == &englishWords ? u"en" : u"de");
            tuv->setPrimitiveSegValue(segment(random, *words));
            tuv->setPrimitiveValue(u"index", qint64(n++));
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        all.append(tu);
    }
    return all;
}

// Counts the unit notifications posted while it lives.
struct NotificationCount : QObject
{
    NotificationCount()
    {
        for (const QString &name : {UnitTracking::tuTextChangedNotificationName(),
                                    UnitTracking::tuLanguagesChangedNotificationName(),
                                    UnitTracking::tuvsChangedNotificationName()})
            NotificationQueue::defaultQueue().addObserver(name, nullptr, this, [this](const Notification &) { ++count; });
    }
    qint64 count = 0;
};

// The deferred reactions and the queued notifications, as the main loop would run them.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// Counts the store's announcements of changed records: one per record and key, one per renumbering.
struct AnnouncementCount : QObject
{
    explicit AnnouncementCount(RecordStore &store)
    {
        connect(&store, &RecordStore::recordDidChange, this, [this] { ++count; });
        connect(&store, &RecordStore::recordsRenumbered, this, [this] { ++count; });
    }
    qint64 count = 0;
};

// Runs `command` as one undo group and undoes it; prints both times and what was announced.
template<typename Command>
void timeWithUndo(const char *name, RecordStore &store, Command command)
{
    settle();
    const qsizetype unitsBefore = store.count(store.model().tu());
    auto announced = std::make_unique<AnnouncementCount>(store);
    auto start = Clock::now();
    store.beginUndoGroup(QString::fromLatin1(name));
    command();
    store.endUndoGroup();
    settle();
    const double seconds = secondsSince(start);
    const qint64 commandAnnouncements = announced->count;
    const qsizetype unitsAfter = store.count(store.model().tu());
    announced = std::make_unique<AnnouncementCount>(store);
    start = Clock::now();
    store.undoManager()->undo();
    settle();
    const double undoSeconds = secondsSince(start);
    std::printf("%-22s %.3f s (%lld announcements, %lld -> %lld units); undo %.3f s (%lld announcements, %lld units)\n",
                name, seconds, qlonglong(commandAnnouncements), qlonglong(unitsBefore), qlonglong(unitsAfter),
                undoSeconds, qlonglong(announced->count), qlonglong(store.count(store.model().tu())));
}

// The Copy command's path over the list's selection: the selected units, then the clipboard data
// of their records and text. Its parts are timed again one by one.
void timeCopy(RecordListController &list, qsizetype count)
{
    QList<qsizetype> rows;
    for (qsizetype row = (list.arrangedObjects().size() - count) / 2; rows.size() < count; ++row)
        rows.append(row);
    list.setSelectionIndexes(rows);
    const TabSeparatedText::UnitTextOptions options{.allVariants = true,
                                                    .sourceLanguage = QStringLiteral("en"),
                                                    .targetLanguage = QStringLiteral("de"),
                                                    .addLineBreaks = true,
                                                    .trimWhitespace = true};
    auto start = Clock::now();
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *record : list.selectedRecords())
        units.append(static_cast<TMXModelObject_TU *>(record));
    auto data = std::make_unique<QMimeData>();
    RecordClipboard::copyTUsFromArray(units, data.get(), options);
    const double seconds = secondsSince(start);

    start = Clock::now();
    const qsizetype selected = list.selectedRecords().size();
    const double selectionSeconds = secondsSince(start);
    start = Clock::now();
    const qsizetype characters = TabSeparatedText::tabDelimitedStringRepresentation(units, options).size();
    const double textSeconds = secondsSince(start);
    start = Clock::now();
    const qsizetype bytes =
        RecordClipboard::setDataForEntities({units.begin(), units.end()}, QStringLiteral("tu"), nullptr).size();
    const double recordsSeconds = secondsSince(start);
    std::printf("copy %lld units      %.3f s (selection %.3f s; text %.3f s, %lld characters; records %.3f s, %lld "
                "bytes)\n",
                qlonglong(selected), seconds, selectionSeconds, textSeconds, qlonglong(characters), recordsSeconds,
                qlonglong(bytes));
    list.clearSelection();
}

// The copy over the units of `path`, shown in index order as the editor's table shows them.
int timeCopyOfFile(const QString &path)
{
    RecordStore store;
    store.setUndoManager(nullptr); // read as the editor reads a file
    const TMXLoadResult loaded = TMXLoad::loadFile(store, path);
    store.processPendingChanges();
    if (loaded.hasError || !loaded.header) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    RecordListController list(&store, store.model().tu());
    list.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    settle();
    std::printf("document: %s, %lld units\n", qPrintable(path), qlonglong(list.arrangedObjects().size()));
    timeCopy(list, std::min<qsizetype>(list.arrangedObjects().size(), 100'000));
    return 0;
}

// Commands that renumber every unit after the ones they insert or delete, in a document of
// `units`; with `shown`, a list in index order and a table over it follow the store as the
// editor's table does.
void timeRenumberingCommands(int units, bool shown)
{
    RecordStore store;
    UndoManager *undo = store.undoManager();
    undo->setGroupsByEvent(false);
    store.setUndoManager(nullptr); // made as a reader makes it
    const QList<TMXModelObject_TU *> document = makeDocument(store, units);
    store.setUndoManager(undo);
    TMXModelObject_Header *header = TMXModelObject::headersInStore(&store).first();
    std::unique_ptr<RecordListController> list;
    std::unique_ptr<ListTableModel> table;
    if (shown) {
        list = std::make_unique<RecordListController>(&store, store.model().tu());
        list->setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
        table = std::make_unique<ListTableModel>(
            list.get(), QList<ListTableModel::Column>{{QStringLiteral("index"), QStringLiteral("#"), {}},
                                                     {QStringLiteral("sourceLanguageText"), QStringLiteral("Source"), {}}});
    }
    settle();
    std::printf("document: %d units, 2 variants each, %s\n", units,
                shown ? "shown by a table of a list in index order" : "the store alone");
    if (list)
        timeCopy(*list, std::min(units, 100'000));

    timeWithUndo("insert at the top", store, [&] {
        if (!list) {
            RecordOrdering::createIndexedEntityWithEntityName(QStringLiteral("tu"), header, QStringLiteral("tus"), 0, &store);
            return;
        }
        list->setSelectionIndexes({0});
        RecordOrdering::createIndexedEntityInArrayController(list.get(), true, QStringLiteral("Insert translation unit"));
    });

    QList<qsizetype> everyTenth;
    for (qsizetype row = 0; row < units && everyTenth.size() < 100'000; row += 10)
        everyTenth.append(row);
    timeWithUndo("delete 100,000", store, [&] {
        if (list)
            RecordOrdering::deleteIndexedEntities(everyTenth, list.get());
        else
            RecordOrdering::deleteIndexedEntities(everyTenth, TMXModelObject::RecordList(document.begin(), document.end()));
    });

    QMimeData clipboard;
    const QList<TMXModelObject_TU *> copied = document.mid(units / 2, 10'000);
    RecordClipboard::copyTUsFromArray(copied, &clipboard, {.allVariants = true});
    timeWithUndo("paste 10,000 at the top", store,
                 [&] { RecordClipboard::pasteTusFromPasteboard(&clipboard, &store, 0); });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--copy-file")); at >= 0)
        return at + 1 < app.arguments().size() ? timeCopyOfFile(app.arguments().at(at + 1)) : 2;
    const int units = intArgument(app.arguments(), QStringLiteral("--units"), 100'000);
    RecordStore store;
    UndoManager *undo = store.undoManager();
    undo->setGroupsByEvent(false);
    const QList<TMXModelObject_TU *> document = makeDocument(store, units);
    RecordListController shown(&store, store.model().tu()); // as the editor's table shows them
    shown.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    settle(); // the units follow their variants from here on
    std::printf("document: %d units, 2 variants each\n", units);

    NotificationCount passNotifications;
    auto start = Clock::now();
    store.beginUndoGroup(QStringLiteral("Batch"));
    for (TMXModelObject_TU *tu : document)
        UnitOperations::removeTags(*tu);
    const double tagsSeconds = secondsSince(start);
    for (TMXModelObject_TU *tu : document)
        UnitOperations::removeLeadingAndTrailingWhitespace(*tu);
    const double blanksSeconds = secondsSince(start) - tagsSeconds;
    const QList<TMXModelObject_TU *> created = UnitOperations::splitTUsIntoSentences(document, &store);
    const double splitSeconds = secondsSince(start) - tagsSeconds - blanksSeconds;
    store.endUndoGroup();
    settle();
    const double passSeconds = secondsSince(start);
    std::printf("pass:     %.3f s (tags %.3f, blanks %.3f, sentences %.3f: %lld units made), %lld notifications, "
                "%.2f per unit\n",
                passSeconds, tagsSeconds, blanksSeconds, splitSeconds, qlonglong(created.size()),
                qlonglong(passNotifications.count), double(passNotifications.count) / units);

    NotificationCount undoNotifications;
    start = Clock::now();
    undo->undo();
    settle();
    const double undoSeconds = secondsSince(start);
    std::printf("undo:     %.3f s, %lld notifications, %.2f per unit, %lld units in the store\n", undoSeconds,
                qlonglong(undoNotifications.count), double(undoNotifications.count) / units,
                qlonglong(store.count(store.model().tu())));

    const int orderedUnits = intArgument(app.arguments(), QStringLiteral("--ordered-units"), 1'000'000);
    timeRenumberingCommands(orderedUnits, true);
    timeRenumberingCommands(orderedUnits, false);
    return 0;
}
