/*
 * Checks the text operations that run over translation units and their variants, and that they
 * change the text between inline tags but never the tags. Some tests build units in a fresh store
 * and run an operation over the records, looking at the texts, the announced changes and undo. The
 * others need no records: they write a segment with its tags in square brackets, turn it into a
 * segment text, run the operation and compare the result in the same notation.
 */
#include "SegmentTags.h"

#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXRecordTextAccess.h>
#include <store/TMXTextMunger.h>

#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <foundation/UndoManager.h>

#include <QTest>

namespace {
const QString kSeg = QStringLiteral("segValue");
} // namespace

class tst_TMXTextMunger : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // A unit with one variant per language; a null text leaves the variant without one.
    TMXModelObject_TU *unit(const QStringList &langs, const QStringList &texts)
    {
        // Both lists need the same length, as texts are read by the index of the language. Tests
        // connect to the store after calling this, so that they count only the changes of the
        // operation.
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        for (qsizetype i = 0; i < langs.size(); ++i) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", langs.at(i));
            if (!texts.at(i).isNull())
                tuv->setPrimitiveValue(u"segValue", texts.at(i));
            // The template argument is spelled out so that the variant holds a pointer of the base
            // type and not one to the unit's own class.
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        return tu;
    }

    // Flattens the texts in unit order and then variant order. An absent text comes out as a null
    // string, which compares equal to an empty one, so a test that cares has to ask isNull()
    // itself.
    static QStringList texts(const QList<TMXModelObject_TU *> &units)
    {
        QStringList all;
        for (const TMXModelObject_TU *tu : units) {
            for (const TMXModelObject_TUV *tuv : tu->tuvs())
                all.append(tuv->segValue());
        }
        return all;
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
    }

    void cleanup()
    {
        // Dropping the store also ends the connections made to it, whose lambdas refer to lists
        // local to a finished test.
        m_store.reset();
    }

    // Each change is announced and undoable; absent and unchanged texts are left alone.
    void loopObjectsChangesThroughTheObservedPath()
    {
        TMXModelObject_TU *tu = unit({"en", "fr", "de"}, {"a  b", QString(), "c"});
        const QList<TMXModelObject *> variants(tu->tuvs().begin(), tu->tuvs().end());
        QStringList announced;
        connect(m_store.get(), &RecordStore::recordDidChange, this,
                [&](TMXModelObject *record, const QString &key) { announced << record->value(u"xml__lang").toString() + u' ' + key; });

        m_store->beginUndoGroup(QStringLiteral("Remove Multiple Spaces"));
        TMXTextMunger::loopObjects(variants, kSeg, u"removeMultipleSpaces:");
        m_store->endUndoGroup();

        QCOMPARE(texts({tu}), (QStringList{"a b", QString(), "c"}));
        // The comparison above takes null and empty for equal, so this shows that no empty text
        // was written to the variant without one.
        QVERIFY(tu->tuvs().at(1)->segValue().isNull());
        // One announcement for three variants: fr has no text and the text of de stays the same,
        // so neither is written.
        QCOMPARE(announced, QStringList{"en segValue"});
        m_store->undoManager()->undo();
        QCOMPARE(texts({tu}), (QStringList{"a  b", QString(), "c"}));
    }

    void loopTUs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");

        // The five texts are those of en and de, of fr and DE, and of en, in that order. The code
        // is read from the brackets of the name and matched without regard to case, so de and DE
        // are both trimmed.
        QTest::newRow("one language") << "German (DE)" << QStringList{" a ", "b", " c ", "d", " e "};
        QTest::newRow("every variant") << "" << QStringList{"a", "b", "c", "d", "e"};
        // A null name counts like the empty one in the row above: both mean every variant.
        QTest::newRow("absent language") << QString() << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("a bare code") << "fr" << QStringList{" a ", " b ", "c", " d ", " e "};
        // A name whose code reads as empty is a language no variant has, never "every variant".
        QTest::newRow("a name without a code") << "Broken (" << QStringList{" a ", " b ", " c ", " d ", " e "};
    }

    // The units' variants in the language of the display name, or all of them.
    void loopTUs()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        const QList<TMXModelObject_TU *> units{unit({"en", "de"}, {" a ", " b "}), unit({"fr", "DE"}, {" c ", " d "}),
                                               unit({"en"}, {" e "})};
        TMXTextMunger::loopTUsWithTextMungerSelector(units, language, u"trim:");
        // The class name is needed because the fetched column texts hides the function of the same
        // name.
        QCOMPARE(tst_TMXTextMunger::texts(units), texts);
    }

    void operationsKeepTags_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("segment"); // tags in brackets (SegmentTags.h)
        QTest::addColumn<QString>("expected");

        // Three parts lie in brackets on each side of the text: the opening bpt or ept, and its
        // end. The native code between them stands outside brackets but still counts as markup.
        const QString bold = QStringLiteral("[<bpt i=\"1\">]<b>[</bpt>]%1[<ept i=\"1\">]</b>[</ept>]");
        // Native code (the «<b>» in bpt and ept) is markup too: no operation reaches it.
        QTest::newRow("uppercase") << "uppercase:" << bold.arg("click") + " here" << bold.arg("CLICK") + " HERE";
        // The sharp s becomes two letters, so the text grows from 6 to 7 characters and the
        // closing tag has to move one place to the right.
        QTest::newRow("uppercase growing") << "uppercase:" << "[<hi x=\"1\">]straße[</hi>] x"
                                           << "[<hi x=\"1\">]STRASSE[</hi>] X";
        QTest::newRow("lowercase") << "lowercase:" << "ONE [<ph x=\"1\"/>]TWO" << "one [<ph x=\"1\"/>]two";
        // Words and sentences run on across tags, as the text reads.
        QTest::newRow("word caps") << "wordCaps:" << "hel[<hi x=\"1\">]LO wor[</hi>]ld"
                                   << "Hel[<hi x=\"1\">]lo Wor[</hi>]ld";
        QTest::newRow("sentence caps") << "sentenceCaps:" << "[<hi x=\"1\">]one![</hi>] two." << "[<hi x=\"1\">]One![</hi>] Two.";
        QTest::newRow("sentence caps forcing lowercase") << "sentenceCapsForcingLowercase:" << "[<hi x=\"1\">]ONE.[</hi>] TWO."
                                                         << "[<hi x=\"1\">]One.[</hi>] Two.";
        // The spaces lie in three runs, before, inside and after the tags. Read across the tags
        // they are one margin on each side, so they go from every run.
        QTest::newRow("trim") << "trim:" << "  [<hi x=\"1\">] a [</hi>]  " << "[<hi x=\"1\">]a[</hi>]";
        QTest::newRow("trim inside") << "trim:" << "Click [<ph x=\"1\"/>] now " << "Click [<ph x=\"1\"/>] now";
        // The two spaces stand on either side of a tag but follow each other in the text. The
        // first one stays, so the remaining space is before the tag.
        QTest::newRow("multiple spaces") << "removeMultipleSpaces:" << "a [<hi x=\"1\">] b[</hi>]" << "a [<hi x=\"1\">]b[</hi>]";
        // Three break characters in two runs shrink to one line feed, in the place of the first.
        QTest::newRow("multiple line breaks") << "removeMultipleNewlines:" << "a\r\n[<hi x=\"1\">]\nb[</hi>]"
                                              << "a\n[<hi x=\"1\">]b[</hi>]";
        QTest::newRow("non alphanumerics") << "removeNonAlphanumerics:"
                                           << "a+b [<bpt i=\"1\">]<x=1>[</bpt>]c=d[<ept i=\"1\">]</x>[</ept>]"
                                           << "ab [<bpt i=\"1\">]<x=1>[</bpt>]cd[<ept i=\"1\">]</x>[</ept>]";
        QTest::newRow("leading numerals") << "removeLeadingNumeralsAndPunctuation:" << "12. [<hi x=\"1\">]Apples[</hi>]"
                                          << "[<hi x=\"1\">]Apples[</hi>]";
        // All the text inside the tags goes, and the pair stays behind with nothing between.
        QTest::newRow("trailing numerals") << "removeTrailingNumeralsAndPunctuation:" << "Total[<hi x=\"1\">]: 42.[</hi>]"
                                           << "Total[<hi x=\"1\">][</hi>]";
        // The space after the sentence goes with it, while deleting the last sentence leaves the
        // space before it.
        QTest::newRow("first sentence") << "deleteFirstSentence:" << "One. [<hi x=\"1\">]Two.[</hi>]" << "[<hi x=\"1\">]Two.[</hi>]";
        QTest::newRow("last sentence") << "deleteLastSentence:" << "One. [<hi x=\"1\">]Two.[</hi>]" << "One. [<hi x=\"1\">][</hi>]";
        QTest::newRow("only markup") << "uppercase:" << "[<ph x=\"1\">]<br/>[</ph>]" << "[<ph x=\"1\">]<br/>[</ph>]";
        QTest::newRow("no tags") << "uppercase:" << "a < b" << "A < B";
    }

    // Every operation works on the text between tags: each tag stays a tag, word for word, and
    // where the operation leaves its neighbouring text.
    void operationsKeepTags()
    {
        QFETCH(QString, selector);
        QFETCH(QString, segment);
        QFETCH(QString, expected);
        // Works on a segment alone, without a record or the store. segmentOf() reads the bracket
        // notation and marked() writes it back, so a tag that moved or turned into text shows in
        // the comparison.
        const TMXSegmentText result = TMXTextMunger::mungedSegment(segmentOf(segment), TextMunger::operationNamed(selector));
        QCOMPARE(marked(result), expected);
        QVERIFY(result.tagsKnown());
    }

    void replacementKeepsTags_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");

        QTest::newRow("tag names and native code are not text")
            << "[<bpt i=\"1\">]<b>[</bpt>]b bold[<ept i=\"1\">]</b>[</ept>]" << "b" << "x" << true
            << "[<bpt i=\"1\">]<b>[</bpt>]x xold[<ept i=\"1\">]</b>[</ept>]";
        QTest::newRow("each run") << "hi [<hi x=\"1\">]HI[</hi>]" << "hi" << "yo" << false << "yo [<hi x=\"1\">]yo[</hi>]";
        QTest::newRow("case") << "hi [<hi x=\"1\">]HI[</hi>]" << "hi" << "yo" << true << "yo [<hi x=\"1\">]HI[</hi>]";
        // Unlike the word and sentence operations, replacing looks at each run of text by itself,
        // so a match split as cl and ick is not found.
        QTest::newRow("not across a tag") << "cl[<hi x=\"1\">]ick[</hi>]" << "click" << "tap" << false
                                          << "cl[<hi x=\"1\">]ick[</hi>]";
        QTest::newRow("attribute values") << "1 [<ph x=\"1\"/>]" << "1" << "2" << true << "2 [<ph x=\"1\"/>]";
        // Inserted text is not searched again: each of the three letters a becomes two, and the
        // result has 9 characters.
        QTest::newRow("no tags") << "banana" << "a" << "aa" << true << "baanaanaa";
    }

    void replacementKeepsTags()
    {
        QFETCH(QString, segment);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        const TMXSegmentText result = TMXTextMunger::replacedInSegment(
            segmentOf(segment), search, replacement, caseSensitive ? TextCompare::Exact : TextCompare::CaseInsensitive);
        QCOMPARE(marked(result), expected);
    }

    // On records: the variant keeps its tags as tags, also those guessed from text set without
    // them, and is written only when its text changes.
    void variantsKeepTheirTags()
    {
        TMXModelObject_TU *tu = unit({"en", "de"}, {QString(), QStringLiteral("SCHON")});
        // This variant gets its tags along with its text. The second one below gets a plain
        // string, whose tags have to be worked out from the text when the operation runs.
        TMXModelObject_TUV *tagged = tu->tuvs().first();
        tagged->setPrimitiveSegText(segmentOf(QStringLiteral("[<hi x=\"1\">]click[</hi>] [<ph x=\"2\"/>]here")));
        tu->tuvs().at(1)->setPrimitiveSegValue(u"<ph x=\"1\"/>SCHON"); // tags not known: guessed
        const QList<TMXModelObject *> variants(tu->tuvs().begin(), tu->tuvs().end());
        QStringList announced;
        connect(m_store.get(), &RecordStore::recordDidChange, this,
                [&](TMXModelObject *record, const QString &) { announced << record->value(u"xml__lang").toString(); });

        m_store->beginUndoGroup(QStringLiteral("Uppercase"));
        // The result is the number of variants written: SCHON is in capitals already and its tag
        // is not text, so only en counts.
        QCOMPARE(TMXTextMunger::loopObjects(variants, kSeg, u"uppercase:"), 1);
        m_store->endUndoGroup();
        QCOMPARE(marked(tagged->segText()), QStringLiteral("[<hi x=\"1\">]CLICK[</hi>] [<ph x=\"2\"/>]HERE"));
        QCOMPARE(announced, QStringList{"en"});

        m_store->beginUndoGroup(QStringLiteral("Lowercase"));
        // Now both texts change. Writing the second one also stores the tags that were guessed, so
        // from here on they count as known.
        QCOMPARE(TMXTextMunger::loopObjects(variants, kSeg, u"lowercase:"), 2);
        m_store->endUndoGroup();
        QCOMPARE(marked(tu->tuvs().at(1)->segText()), QStringLiteral("[<ph x=\"1\"/>]schon"));
        QVERIFY(tu->tuvs().at(1)->segTagsKnown());
        // Two groups were closed above, so it takes two steps to get back to the first text.
        m_store->undoManager()->undo();
        m_store->undoManager()->undo();
        QCOMPARE(marked(tagged->segText()), QStringLiteral("[<hi x=\"1\">]click[</hi>] [<ph x=\"2\"/>]here"));
    }

    // The property-checking loop of the other family runs over records through the same access.
    void stringExtensionsOverRecords()
    {
        TMXModelObject_TU *tu = unit({"en"}, {"one.\n\n two"});
        tu->setPrimitiveValue(u"tuid", QStringLiteral("x.\n\ny"));
        const QList<void *> records{tu, tu->tuvs().first()};
        TMXStringExtensions::loopObjects(records, u"stringByRemovingMultipleCRs:", kSeg, TMXRecordTextAccess());
        // Two line feeds and the space after them become a single carriage return.
        QCOMPARE(tu->tuvs().first()->segValue(), QStringLiteral("one.\rtwo"));
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("x.\n\ny")); // a unit has no segment text
        // The same records with another key: this time the unit has the property, and its value is
        // changed.
        TMXStringExtensions::loopObjects(records, u"stringByRemovingMultipleCRs:", QStringLiteral("tuid"), TMXRecordTextAccess());
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("x.\ry"));
    }
};

TARVEL_TEST_CLASS(tst_TMXTextMunger)

#include "tst_TMXTextMunger.moc"
