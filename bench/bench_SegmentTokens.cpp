// Cost of showing a long segment with many tags as tokens in the segment text view, and of
// typing into it: each key goes through the view, back to segment text and into the variant
// on the observed path, as the document window's editor does, and the view is painted again.
//
//     QT_QPA_PLATFORM=offscreen bench_SegmentTokens [--characters N] [--tags N] [--keys N] [--runs N]

#include "BenchSupport.h"

#include <widgets/SegmentTextView.h>

#include <foundation/UndoManager.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TUV.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The defaults stand for options that are not given. parse lets only positive values replace them,
// which the timing code needs to have at least one sample.
struct Options
{
    int characters = 10000;
    int tags = 500;
    int keys = 200;
    int runs = 10;
};

// Arguments are read as name and value pairs from index 1, so `--tags 100 --keys 50` is taken at i
// = 1 and i = 3. When an option is repeated, the last value wins.
Options parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        const int value = arguments[i + 1].toInt(&ok);
        if (!ok || value <= 0)
            Bench::fail(QStringLiteral("%1 needs a positive number").arg(arguments[i]));
        if (arguments[i] == u"--characters")
            options.characters = value;
        else if (arguments[i] == u"--tags")
            options.tags = value;
        else if (arguments[i] == u"--keys")
            options.keys = value;
        else if (arguments[i] == u"--runs")
            options.runs = value;
        else
            Bench::fail(QStringLiteral("unknown option %1").arg(arguments[i]));
    }
    return options;
}

// Pairs of hi tags and empty ph elements around words, `tags` tags in all, filled with words
// up to `characters`.
QString segmentText(const Options &options)
{
    // With the defaults, 250 pairs take 2500 characters of markup, which leaves (10000 - 2500) /
    // 250 = 30 characters of words a pair. An odd tag count is rounded down, and with no pairs the
    // text is empty.
    const int pairs = options.tags / 2;
    const QString open = QStringLiteral("<hi >");
    const QString close = QStringLiteral("</hi>");
    const qsizetype markup = qsizetype(pairs) * (open.size() + close.size());
    // At least 2, so that a pair has a character before it and one inside it even when the markup
    // alone exceeds `characters`; the text is then longer than asked. The inner max keeps a count
    // of no pairs from dividing by zero.
    const qsizetype perPair = std::max<qsizetype>(2, (options.characters - markup) / std::max(pairs, 1));
    // The phrase has 39 characters, so perPair / 39 + 1 copies cover the longer of the two pieces
    // taken below.
    const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur ").repeated(int(perPair / 39 + 1));
    QString text;
    for (int i = 0; i < pairs; ++i)
        text += words.first(perPair / 2) + open + words.first(perPair - perPair / 2) + close;
    return text;
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: index 5 of 10. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());

    RecordStore store;
    TMXModelObject_TUV *variant = store.insertNewTUV();
    variant->setPrimitiveLanguage(u"en");
    variant->setPrimitiveSegText(TMXSegmentText::fromMarkup(segmentText(options)));
    const TMXSegmentText segment = variant->segText();
    std::printf("segment: %lld characters, %lld tags\n", qlonglong(segment.text().size()), qlonglong(segment.tags().size()));

    SegmentTextView view;
    view.resize(800, 400);
    view.show();
    QCoreApplication::processEvents();

    std::vector<double> showing;
    for (int run = 0; run < options.runs; ++run) {
        const Bench::Clock::time_point start = Bench::Clock::now();
        view.setSegment(segment);
        view.viewport()->grab(); // laid out and painted
        showing.push_back(Bench::secondsSince(start));
    }
    if (view.segment() != segment)
        Bench::fail(QStringLiteral("the view does not give back the segment it shows"));
    std::printf("convert and show: median %.2f ms, best %.2f ms (%d runs)\n", median(showing) * 1e3,
                *std::min_element(showing.begin(), showing.end()) * 1e3, options.runs);

    UndoManager *undo = store.undoManager();
    undo->setGroupsByEvent(false);
    // Connected after the showing runs, so those write nothing to the variant.
    QObject::connect(&view, &SegmentTextView::segmentEdited, &view, [&](const QString &name) {
        undo->beginUndoGrouping();
        variant->setSegText(view.segment());
        undo->setActionName(name);
        undo->endUndoGrouping();
    });
    QTextCursor middle = view.textCursor();
    middle.setPosition(view.document()->characterCount() / 2);
    view.setTextCursor(middle);
    view.setFocus();
    std::vector<double> typing;
    for (int key = 0; key < options.keys; ++key) {
        const Bench::Clock::time_point start = Bench::Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        // sendEvent delivers at once, without the event queue, so the key's handling falls inside
        // the timed span.
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
        view.viewport()->grab();
        typing.push_back(Bench::secondsSince(start));
    }
    // Neither the sample words nor the hi tags contain an x, so each x counted was typed. The tag
    // count must also be unchanged, or a key has broken or added a tag.
    if (variant->segValue().count(u'x') < options.keys || variant->segText().tags().size() != segment.tags().size())
        Bench::fail(QStringLiteral("the typed keys did not reach the variant as text"));
    std::printf("typing: median %.2f ms a key, slowest %.2f ms (%d keys, each written to the variant)\n",
                median(typing) * 1e3, *std::max_element(typing.begin(), typing.end()) * 1e3, options.keys);
    return 0;
}
