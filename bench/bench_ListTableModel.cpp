// What a table of a million units costs to show, as the editor shows its units: a list in
// index order through a table model with four columns (the index, the source and target texts
// in the lookup panel's cells, and a character count shown through a value conversion).
// Prints the median time of a full repaint of the rows in view (about 40) at places spread
// over the table, and the median time of a data() loop over all rows of each column.
//
//     bench_ListTableModel [--units N] [--repaints N] [--loops N]

#include <widgets/SearchTermHighlighter.h>
#include <widgets/HighlightingDelegate.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/ListTableModel.h>
#include <foundation/SortDescriptor.h>
#include <foundation/ValueTransformer.h>

#include <QApplication>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

const QStringList englishWords{"file", "cannot", "be", "saved", "because", "the", "disk", "is", "full", "please",
                               "try", "again", "open", "window", "select", "new", "document", "settings"};
const QStringList germanWords{"Datei", "kann", "nicht", "gespeichert", "werden", "weil", "der", "Datenträger",
                              "voll", "ist", "bitte", "später", "erneut", "öffnen", "Fenster", "Einstellungen"};

QString sentence(QRandomGenerator &random, const QStringList &words)
{
    QStringList picked;
    for (int w = 0, n = 5 + random.bounded(12); w < n; ++w)
        picked << words.at(random.bounded(words.size()));
    return picked.join(u' ') + u'.';
}

// Units of an English and a German variant under one header with English as source and German
// as target, made as a reader makes them.
void makeDocument(RecordStore &store, int units)
{
    QRandomGenerator random(7);
    TMXModelObject_Header *header = store.insertNewHeader();
    header->setSourceLanguage(QStringLiteral("en"));
    header->setTargetLanguage(QStringLiteral("de"));
    for (int i = 0; i < units; ++i) {
        TMXModelObject_TU *tu = store.insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(header));
        tu->setPrimitiveValue(u"index", qint64(i));
        int n = 0;
        for (const auto *words : {&englishWords, &germanWords}) {
            TMXModelObject_TUV *tuv = store.insertNewTUV();
            tuv->setPrimitiveLanguage(words == &englishWords ? u"en" : u"de");
            tuv->setPrimitiveSegValue(sentence(random, *words));
            tuv->setPrimitiveValue(u"index", qint64(n++));
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
    }
}

// The ranges of every occurrence of `term`, as the look-up marks a searched word.
SearchTermHighlighter::Ranges occurrencesOf(const QString &term)
{
    return [term](const QString &text) {
        QList<TextRange> ranges;
        for (qsizetype at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + term.size()))
            ranges.append(TextRange{at, term.size()});
        return ranges;
    };
}

enum Column { IndexColumn, SourceColumn, TargetColumn, CharactersColumn, ColumnCount };

void setUpView(QTableView &view, ListTableModel &model, int rowsInView)
{
    view.setModel(&model);
    SearchTermHighlighter highlighter;
    highlighter.sourceMatches = highlighter.sourceWholeTerms = occurrencesOf(QStringLiteral("disk"));
    highlighter.targetMatches = highlighter.targetWholeTerms = occurrencesOf(QStringLiteral("Datei"));
    for (const auto &[column, side] : {std::pair{SourceColumn, SearchTermHighlighter::Side::Source},
                                       std::pair{TargetColumn, SearchTermHighlighter::Side::Target}}) {
        auto *cell = new HighlightingDelegate(side, &view);
        cell->setHighlighter(highlighter);
        view.setItemDelegateForColumn(column, cell);
    }
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.setColumnWidth(IndexColumn, 70);
    view.setColumnWidth(SourceColumn, 420);
    view.setColumnWidth(TargetColumn, 420);
    view.setColumnWidth(CharactersColumn, 90);
    view.resize(1040, view.horizontalHeader()->height() + rowsInView * 20 + 2 * view.frameWidth());
    view.show();
    QCoreApplication::processEvents();
}

// Median time of painting the rows in view, at `repaints` places spread over the table.
double medianRepaintMilliseconds(QTableView &view, int rows, int repaints)
{
    std::vector<double> times;
    QRandomGenerator random(11);
    for (int i = 0; i < repaints; ++i) {
        view.verticalScrollBar()->setValue(random.bounded(std::max(rows - 40, 1)));
        QCoreApplication::processEvents(); // the paint the scroll asked for, not timed
        const auto start = Clock::now();
        const QPixmap painted = view.viewport()->grab();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Median milliseconds of reading every row's value of `column` for display, of `runs` loops.
double dataLoopMilliseconds(const ListTableModel &model, int column, int runs, qint64 &checksum)
{
    const int rows = model.rowCount();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        for (int row = 0; row < rows; ++row) {
            const QVariant value = model.data(model.index(row, column));
            checksum += value.typeId() == QMetaType::QString ? value.toString().size() : value.toLongLong();
        }
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int units = intArgument(app.arguments(), QStringLiteral("--units"), 1'000'000);
    const int repaints = intArgument(app.arguments(), QStringLiteral("--repaints"), 200);
    const int loops = intArgument(app.arguments(), QStringLiteral("--loops"), 5);

    // A cheap conversion, so that the loop shows what reaching it costs.
    const QString asText = QStringLiteral("benchNumberAsText");
    ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>([](const QVariant &value) {
        return QVariant(QString::number(value.toLongLong()));
    }), asText);

    RecordStore store;
    store.setUndoManager(nullptr);
    makeDocument(store, units);
    RecordListController list(&store, store.model().tu());
    list.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    ListTableModel model(&list, {{QStringLiteral("index"), QStringLiteral("#"), {}},
                                 {QStringLiteral("sourceLanguageText"), QStringLiteral("Source"), {}},
                                 {QStringLiteral("targetLanguageText"), QStringLiteral("Target"), {}},
                                 {QStringLiteral("totalCharacterCount"), QStringLiteral("Characters"), asText}});
    std::printf("table: %d rows of units, 2 variants each, %d columns\n", model.rowCount(), int(ColumnCount));

    QTableView view;
    setUpView(view, model, 40);
    const int shownRows = view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1;
    std::printf("repaint of the %d rows in view: median %.3f ms of %d\n", shownRows,
                medianRepaintMilliseconds(view, model.rowCount(), repaints), repaints);

    qint64 checksum = 0;
    double allColumns = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        const double ms = dataLoopMilliseconds(model, column, loops, checksum);
        allColumns += ms;
        std::printf("data() over all rows, %-12s median %7.1f ms of %d (%.0f ns a cell)\n",
                    qPrintable(model.headerData(column, Qt::Horizontal).toString() + u':'), ms, loops,
                    1e6 * ms / std::max(model.rowCount(), 1));
    }
    std::printf("data() over all rows and columns: %.1f ms (checksum %lld)\n", allColumns, qlonglong(checksum / loops));
    return 0;
}
