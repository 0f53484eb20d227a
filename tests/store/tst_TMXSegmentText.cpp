/*
 * Tests segments with their tags, first as plain values and then as variants in a store hold them.
 * unit() builds a unit from strings that mark tags with brackets and unknown tags with a leading
 * "?", and segmentsOf() gives a unit back in the same notation, so a test compares lists of
 * strings. init() makes a new store for each test, and a test that wants to undo a change must
 * open and close the undo group itself. The last test takes a file through loading, an edit,
 * saving and loading again.
 */
#include "SegmentElements.h"
#include "SegmentTags.h"
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordClipboard.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSegmentText.h>
#include <store/TMXWriter.h>
#include <store/UnitOperations.h>

#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>

#include <QDomDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Sorting by index makes positions in the list meaningful: unit() takes the list's size as the
// next index, and readEditSaveRead() picks a unit by its position. The cast holds because only tu
// records are fetched.
QList<TMXModelObject_TU *> unitsOf(const RecordStore &store)
{
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *r : store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}))
        units << static_cast<TMXModelObject_TU *>(r);
    return units;
}

// A unit's segments in index order, tags in brackets, with "?" before those whose tags are not known.
QStringList segmentsOf(const TMXModelObject_TU *tu)
{
    QStringList segments;
    for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
        segments << (tuv->segTagsKnown() ? QString() : QStringLiteral("?")) + marked(tuv->segText());
    return segments;
}
} // namespace

/*
 * A segment with its tags: as a value (pieces, building, cutting) and as a variant holds it
 * through edits, undo, copies and the element form, so that a save writes the elements it
 * read and the text it read as text.
 */
class tst_TMXSegmentText : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // A unit whose variants have the given segments: tags in brackets, or with "?" first not known.
    TMXModelObject_TU *unit(const QStringList &segments)
    {
        // The number of units already in the store is the new unit's index, so units line up in
        // the order in which they are made.
        TMXModelObject_TU *tu = addUnit(*m_store, m_header, unitsOf(*m_store).size());
        for (qsizetype i = 0; i < segments.size(); ++i) {
            // Each variant gets a language of its own, l0, l1 and so on, and its position as
            // index, which segmentsOf() later sorts by.
            TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("l%1").arg(i), {}, i);
            const QString &s = segments.at(i);
            // The leading "?" is only a mark and is cut off before the text is stored. A segment
            // whose text really starts with "?" can therefore not be given here.
            tuv->setPrimitiveSegText(s.startsWith(u'?') ? TMXSegmentText::withUnknownTags(s.mid(1)) : segmentOf(s));
        }
        return tu;
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts with an empty store. Undo groups are left to the tests, so that one
        // undo() takes back exactly the changes a test has put between beginUndoGroup() and
        // endUndoGroup().
        makeStore(StoreUndo::GroupsOpenedByTest);
    }

    void cleanup()
    {
        // The store goes first; events still queued are then handled here and do not run into the
        // next test.
        m_store.reset();
        QCoreApplication::processEvents();
    }

    void piecesOfTextAndTags()
    {
        const TMXSegmentText segment = segmentOf(QStringLiteral("[<hi >]a[</hi>] <hi >b</hi>"));
        QStringList pieces;
        for (const TMXSegmentText::Piece &piece : segment.pieces())
            pieces << (piece.isTag ? QStringLiteral("tag ") : QStringLiteral("text ")) + piece.text.toString();
        // The look-alike gives no pieces of its own: it joins the space before it in one text
        // piece. That piece shows two spaces after "text", one from the prefix and one from the
        // segment.
        QCOMPARE(pieces, (QStringList{"tag <hi >", "text a", "tag </hi>", "text  <hi >b</hi>"}));

        const TMXSegmentText guessed = TMXSegmentText::withUnknownTags(QStringLiteral("<hi >a</hi> <b>"));
        QVERIFY(!guessed.tagsKnown());
        QCOMPARE(marked(guessed), QStringLiteral("[<hi >]a[</hi>] <b>"));
        QVERIFY(!guessed.edited(QStringLiteral("<hi >b</hi>")).tagsKnown()); // edited, still a guess
    }

    void buildsAndCutsSegments()
    {
        TMXSegmentText built;
        // "no tag" does not run from "<" to ">", so appendTag() adds it as plain text.
        built.appendText(u"a ").appendTag(u"<ph >").appendTag(u"</ph>").appendTag(u"no tag");
        // Appending a segment with unknown tags settles its guess: the hi tags become known tags,
        // "<x>" becomes text, and the whole still counts as known.
        built.append(TMXSegmentText::withUnknownTags(QStringLiteral("<hi >b</hi> <x>")));
        QVERIFY(built.tagsKnown());
        QCOMPARE(marked(built), QStringLiteral("a [<ph >][</ph>]no tag[<hi >]b[</hi>] <x>"));

        const TMXSegmentText segment = segmentOf(QStringLiteral("[<hi >]a[</hi>] [<ph >]"));
        // The arguments are a start and a length in the plain text "<hi >a</hi> <ph >". Position 5
        // is the "a", and 12 characters reach the end at 17, so both remaining tags are whole.
        QCOMPARE(marked(segment.sliced(5, 12)), QStringLiteral("a[</hi>] [<ph >]"));
        // The cut at 2 goes through "<hi >", whose rest "i >" is text from then on. The end at 12
        // lies just before "<ph >".
        QCOMPARE(marked(segment.sliced(2, 10)), QStringLiteral("i >a[</hi>] "));

        // Out of order, overlapping, outside the text, not from "<" to ">": dropped.
        const TMXSegmentText given(QStringLiteral("ab <x> <y>"), {{0, 2}, {3, 3}, {3, 3}, {7, 3}, {9, 4}});
        // {0, 2} covers "ab", the second {3, 3} repeats the first, and {9, 4} would end at 13 in a
        // text of 10 characters. Only the first {3, 3} and {7, 3} remain.
        QCOMPARE(marked(given), QStringLiteral("ab [<x>] [<y>]"));
    }

    void editsKeepTagsAndUndoRestoresThem_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text"); // set through `segValue`, without tags
        QTest::addColumn<QString>("after");
        QTest::newRow("look-alike beside an edited element")
            << "[<hi >]a[</hi>] <hi >b</hi>" << "<hi >A</hi> <hi >b</hi>" << "[<hi >]A[</hi>] <hi >b</hi>";
        // Deleting the second "<ph >" leaves its "</ph>" behind, still a known tag without a
        // partner.
        QTest::newRow("a tag deleted") << "[<ph >][</ph>][<ph >][</ph>]x" << "<ph ></ph></ph>x" << "[<ph >][</ph>][</ph>]x";
        QTest::newRow("new text") << "[<hi >]a[</hi>]" << "<ph >b" << "<ph >b";
        // A null string and not just an empty one, so the test can check below that the value
        // stays null.
        QTest::newRow("no text") << "[<hi >]a[</hi>]" << QString() << "";
    }

    void editsKeepTagsAndUndoRestoresThem()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        TMXModelObject_TUV *tuv = unit({before})->tuvs().first();
        // Set up after the unit is built, so that only the edit's own signals are counted.
        QSignalSpy changed(m_store.get(), &RecordStore::recordDidChange);
        m_store->beginUndoGroup(QStringLiteral("Typing"));
        tuv->setValue(u"segValue", text);
        m_store->endUndoGroup();
        QCOMPARE(segmentsOf(tuv->tu()), QStringList{after});
        QCOMPARE(tuv->segValue().isNull(), text.isNull());
        // Text and tags change together but are announced once, under the key segValue. Two
        // signals would let a listener see the new text with the old tags.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("segValue"));
        m_store->undoManager()->undo();
        // The text alone could not bring this back, since look-alikes and elements are spelled the
        // same. Undo has to restore the tags along with the text.
        QCOMPARE(segmentsOf(tuv->tu()), QStringList{before});
        m_store->undoManager()->redo();
        QCOMPARE(segmentsOf(tuv->tu()), QStringList{after});

        m_store->beginUndoGroup(QStringLiteral("Tag"));
        // setSegText() brings its own tags, so g becomes a tag here although the old segment had
        // none to match it.
        tuv->setSegText(segmentOf(QStringLiteral("[<g >]x[</g>]")));
        m_store->endUndoGroup();
        QCOMPARE(segmentsOf(tuv->tu()), QStringList{"[<g >]x[</g>]"});
        m_store->undoManager()->undo();
        QCOMPARE(segmentsOf(tuv->tu()), QStringList{after});
    }

    // A new variant, or pasted tab-separated text: tags are guessed as before, also after edits.
    void textSetWithoutTagsIsGuessed()
    {
        TMXModelObject_TU *tu = unit({});
        TMXModelObject_TUV *typed = m_store->insertNewTUV();
        typed->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        typed->setValue(u"segValue", QStringLiteral("<hi >a</hi>"));
        // The added ph becomes a tag because the segment is still a guess. In a segment with known
        // tags the same typing would be text.
        typed->setValue(u"segValue", QStringLiteral("<hi >a</hi> <ph x=\"1\"/>"));
        QCOMPARE(segmentsOf(tu), QStringList{"?[<hi >]a[</hi>] [<ph x=\"1\"/>]"});
        TMXModelObject_TU *pasted = unit({});
        UnitOperations::initFromParsedTWB(
            *pasted, {{"tuvs", QVariantList{QVariantMap{{"segValue", "<sub >b</sub>"}, {"xml__lang", "de"}}}}});
        QCOMPARE(segmentsOf(pasted), QStringList{"?[<sub >]b[</sub>]"});
    }

    void copiesKeepTheTags_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("keepsUnknown"); // a segment whose tags are not known stays so
        QTest::newRow("dictionary form") << "dictionary" << true;
        QTest::newRow("variants on the clipboard") << "variants" << true;
        QTest::newRow("units on the clipboard, into another store") << "units" << true;
        // Elements have no way to say that tags were guessed. The guess is written as elements,
        // which come back as known tags.
        QTest::newRow("element form") << "element" << false;
    }

    void copiesKeepTheTags()
    {
        QFETCH(QString, way);
        QFETCH(bool, keepsUnknown);
        // Covers three cases: an element beside a look-alike with the same spelling, guessed tags,
        // and a bare "<" that belongs to no tag.
        const QStringList segments{R"([<hi x="1">]a[</hi>] <hi x="1">b</hi> [<ph type="lb" x="2">][</ph>])", "?<hi >c</hi>",
                                   "x < y"};
        TMXModelObject_TU *tu = unit(segments);
        // Stands outside the branches because the pasted unit belongs to it and is still compared
        // at the end.
        RecordStore other;
        TMXModelObject_TU *copy = nullptr;
        QMimeData data;
        if (way == u"dictionary") {
            copy = m_store->insertNewTU();
            copy->initFromDictionaryRepresentation(tu->dictionaryRepresentation());
        } else if (way == u"variants") {
            copy = m_store->insertNewTU();
            RecordClipboard::copyTUVsFromArray(variantsByIndex(tu), &data, false);
            RecordClipboard::pasteTuvsFromPasteboard(&data, copy, 0, false);
        } else if (way == u"units") {
            other.insertNewHeader();
            RecordClipboard::copyTUsFromArray({tu}, &data, {.allVariants = true});
            // value(0) gives a null pointer if nothing was pasted, so the check below fails
            // cleanly instead of reading past the list.
            copy = RecordClipboard::pasteTusFromPasteboard(&data, &other, 0).value(0);
        } else {
            QDomDocument document;
            copy = m_store->insertNewTU();
            copy->initFromXMLNode(tu->XMLNodeRepresentation(document));
        }
        QVERIFY(copy);
        // Read back from elements, the guessed tags are known ones.
        const QString guessed = (keepsUnknown ? QStringLiteral("?") : QString()) + QStringLiteral("[<hi >]c[</hi>]");
        QCOMPARE(segmentsOf(copy), (QStringList{segments.at(0), guessed, segments.at(2)}));
    }

    // The escaped look-alikes of a file stay text and its elements elements, through an edit
    // elsewhere in the segment and a save.
    void readEditSaveRead()
    {
        RecordStore store;
        const TMXLoadResult loaded = TMXLoad::loadFile(store, QStringLiteral(TEST_DATA_DIR "/inline-markup.tmx"));
        QVERIFY(!loaded.hasError);
        TMXModelObject_TUV *both = nullptr;
        for (TMXModelObject_TU *tu : unitsOf(store)) {
            if (tu->value(u"tuid") == QStringLiteral("both"))
                both = tu->tuvs().first();
        }
        QVERIFY(both);
        // The edit sets plain text without tags, so the elements behind the changed word must be
        // found again seven characters or more into the segment, each shifted by two.
        both->setValue(u"segValue", both->segValue().replace(QStringLiteral("Real "), QStringLiteral("Really ")));
        const QString path = m_dir.filePath(QStringLiteral("edited.tmx"));
        QVERIFY(TMXWriter::writeFile(path, *loaded.header, unitsOf(store)));

        RecordStore again;
        QVERIFY(!TMXLoad::loadFile(again, path).hasError);
        // The position relies on the test file, where the unit "both" is the fifth one in index
        // order.
        const TMXModelObject_TU *reread = unitsOf(again).at(4);
        QCOMPARE(segmentsOf(reread),
                 QStringList{R"(Really [<hi x="1">]bold[</hi>] and literal <hi x="1">bold</hi>; <ph x="1"></ph> beside )"
                             R"([<ph x="1">][</ph>] and [<ut x="q"1" & <2>">]<br>[</ut>].)"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text holds two hi pairs and two ph pairs, but only one of each is an element. The
        // file itself must show one hi, one ph and one ut.
        QCOMPARE(segmentElements(&file).at(5), QStringLiteral("hi ph ut "));
    }
};

TARVEL_TEST_CLASS(tst_TMXSegmentText)

#include "tst_TMXSegmentText.moc"
