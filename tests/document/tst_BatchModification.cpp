/*
 * Runs the batch and text commands on freshly read documents and compares the resulting dump, or
 * single texts, with what is expected. The usual path is to build a Memory, set source and target
 * language where the command depends on them, run the command, compare, and then undo and compare
 * with the state before. Each test, and each row of a data table, builds its own Memory, so no
 * document or undo history carries over from one to the next.
 */
#include <TestRunner.h>

#include "ModificationFixtures.h"

#include <document/BatchModification.h>
#include <document/TextModification.h>

#include <foundation/UndoManager.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QTest>

using namespace ModificationFixtures;
using Steps = BatchModification::Steps;
using Operation = TextModification::Operation;
// Qt's metatype system carries both types through addColumn and QFETCH; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BatchModification::Steps)
Q_DECLARE_METATYPE(TextModification::Operation)

namespace {
// The document's language setters and Steps::variantToRemove are given display names, not codes.
// Both go through this one conversion, so the names agree.
QString displayName(const QString &code)
{
    return TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false);
}

// An empty code is not converted but passed on as a null string, which is how a test asks for a
// document without source or target language.
void useLanguages(TMXDocument &document, const QString &source, const QString &target)
{
    document.setSourceLanguage(source.isEmpty() ? QString() : displayName(source));
    document.setTargetLanguage(target.isEmpty() ? QString() : displayName(target));
}

// Each unit covers its own cases: 1 has outer blanks, a tag and a third language; 2 is a lone
// number without a target; 3 has a target of punctuation only; 4 has de-AT where the target is de,
// and lists it before the English. The tests rely on these positions and exact texts, so a change
// here has to be carried into the expected lists and the selections by index.
const QByteArray kMixed =
    "<tu tuid=\"1\"><tuv xml:lang=\"en\"><seg>  One <ph x=\"1\"></ph> </seg></tuv><tuv xml:lang=\"de\"><seg>Eins</seg></tuv>"
    "<tuv xml:lang=\"fr\"><seg>Un</seg></tuv></tu>\n"
    "<tu tuid=\"2\"><tuv xml:lang=\"en\"><seg>42</seg></tuv></tu>\n"
    "<tu tuid=\"3\"><tuv xml:lang=\"en\"><seg>Three</seg></tuv><tuv xml:lang=\"de\"><seg>?!</seg></tuv></tu>\n"
    "<tu tuid=\"4\"><tuv xml:lang=\"de-AT\"><seg>Vier</seg></tuv><tuv xml:lang=\"en\"><seg>No. 4</seg></tuv></tu>";
} // namespace

// QtTest runs the private slots as tests; a slot named after another with _data at the end fills
// the table whose rows the other is run with.
class tst_BatchModification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("expected");
        // Starts from a default Steps and sets only the flags a row chooses, so a row shows the
        // effect of those flags alone.
        const auto with = [](auto choose) {
            Steps steps;
            choose(steps);
            return steps;
        };
        // With en and de in use, unit 4 loses its de-AT variant: a regional code does not count as
        // the target language itself.
        QTest::newRow("non source or target variants") << with([](Steps &s) { s.removeNonSourceOrTargetVariants = true; })
                                                       << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins",
                                                                      "tuid=2 | en:42", "tuid=3 | en:Three | de:?!",
                                                                      "tuid=4 | en:No. 4"};
        QTest::newRow("one language by name") << with([](Steps &s) {
            s.removeSpecificVariants = true;
            s.variantToRemove = displayName("fr");
        }) << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins", "tuid=2 | en:42", "tuid=3 | en:Three | de:?!",
                          "tuid=4 | de-AT:Vier | en:No. 4"};
        // The name matches no variant, so nothing may go. Its parenthesis has no partner, which
        // would make it an invalid pattern if it were read as a regular expression.
        QTest::newRow("a name of no language") << with([](Steps &s) {
            s.removeSpecificVariants = true;
            s.variantToRemove = "Klingon (";
        }) << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=2 | en:42", "tuid=3 | en:Three | de:?!",
                          "tuid=4 | de-AT:Vier | en:No. 4"};
        // Unit 2 stays as a bare "tuid=2": taking its last variant away does not remove the unit,
        // which needs removeEmptyTUs. "No. 4" holds a digit but is not numeric.
        QTest::newRow("numeric variants") << with([](Steps &s) { s.removeNumericVariants = true; })
                                          << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=2",
                                                         "tuid=3 | en:Three | de:?!", "tuid=4 | de-AT:Vier | en:No. 4"};
        QTest::newRow("punctuation variants") << with([](Steps &s) { s.removePunctuationVariants = true; })
                                              << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un",
                                                             "tuid=2 | en:42", "tuid=3 | en:Three",
                                                             "tuid=4 | de-AT:Vier | en:No. 4"};
        QTest::newRow("numeric or punctuation variants")
            << with([](Steps &s) { s.removeNumericOrPunctuationVariants = true; })
            << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=2", "tuid=3 | en:Three",
                           "tuid=4 | de-AT:Vier | en:No. 4"};
        // The blank between "One" and the tag ends the text only once the tag is gone, so "One"
        // without a trailing blank comes from trimming what stripping has left.
        QTest::newRow("tags and blanks") << with([](Steps &s) { s.stripTags = s.trimVariants = true; })
                                         << QStringList{"tuid=1 | en:One | de:Eins | fr:Un", "tuid=2 | en:42",
                                                        "tuid=3 | en:Three | de:?!", "tuid=4 | de-AT:Vier | en:No. 4"};
        // Unit 2 has no German at all and unit 4 only de-AT, so both go; unit 3 stays, since a
        // target of mere punctuation is still a target.
        QTest::newRow("units without source or target")
            << with([](Steps &s) { s.removeNonSourceOrTargetTUVs = true; })
            << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=3 | en:Three | de:?!"};
        // A numeric variant in an otherwise empty unit: its removal leaves the unit empty, which goes.
        QTest::newRow("numeric then empty units")
            << with([](Steps &s) { s.removeNumericVariants = s.removeEmptyTUs = true; })
            << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=3 | en:Three | de:?!",
                           "tuid=4 | de-AT:Vier | en:No. 4"};
        // Default steps change nothing, so this row, like the one with the unknown name, takes the
        // early branch in steps().
        QTest::newRow("no step") << Steps() << QStringList{"tuid=1 | en:  One <ph x=\"1\"></ph>  | de:Eins | fr:Un", "tuid=2 | en:42",
                                                          "tuid=3 | en:Three | de:?!", "tuid=4 | de-AT:Vier | en:No. 4"};
    }

    // Each step, and one undo restores every variant, unit and text.
    void steps()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, expected);
        Memory memory(kMixed);
        useLanguages(memory.document, "en", "de");
        const QStringList before = dump(memory.document);
        UndoManager *undo = memory.document.undoManager();

        // The call has to report success even for rows that change nothing; false is what a
        // stopped batch returns, as in stoppedBatchRollsBack.
        QVERIFY(BatchModification::runBatchModification(memory.document, memory.units(), steps));
        QCOMPARE(dump(memory.document), expected);
        // A batch without effect must not leave an empty undo step behind, and there is then
        // nothing for the undo and redo checks below to work on.
        if (expected == before) {
            QVERIFY(!undo->canUndo());
            return;
        }
        QCOMPARE(undo->undoActionName(), QStringLiteral("Batch modify TUs"));
        undo->undo();
        memory.document.store()->processPendingChanges();
        QCOMPARE(dump(memory.document), before);
        undo->redo();
        QCOMPARE(dump(memory.document), expected);
    }

    // Without a source language no unit lacks one: nothing is deleted.
    void noSourceLanguageDeletesNothing()
    {
        Memory memory(kMixed);
        useLanguages(memory.document, "", "");
        // Units 2 and 4, which the same check removes when en and de are set, must both stay here.
        QVERIFY(BatchModification::removeTUsLackingTargetOrSourceTUVs(memory.document, memory.units()).isEmpty());
        QCOMPARE(memory.units().size(), 4);
    }

    // The units after deleted ones are numbered on, and the language list follows.
    void deletionRenumbersAndRelists()
    {
        Memory memory(kMixed);
        useLanguages(memory.document, "en", "de");
        Steps steps;
        steps.removeNonSourceOrTargetTUVs = true;
        BatchModification::runBatchModification(memory.document, memory.units(), steps);
        QList<qint64> indexes;
        for (const TMXModelObject_TU *unit : memory.units())
            indexes << unit->index();
        // Units 1 and 3 are left, formerly at 0 and 2, and must now be numbered 0 and 1 without a
        // gap. The only de-AT variant was in unit 4, so that language has to leave the list with
        // it.
        QCOMPARE(indexes, (QList<qint64>{0, 1}));
        QVERIFY(!memory.document.uniqueLanguages().contains(displayName("de-AT")));
    }

    // Cuts the region after a hyphen as well as after an underscore and keeps the case of what
    // remains: en-US becomes en, EN_gb becomes EN, and pt has nothing to cut.
    void consolidateRegionalCodes()
    {
        Memory memory("<tu><tuv xml:lang=\"en-US\"><seg>a</seg></tuv><tuv xml:lang=\"EN_gb\"><seg>b</seg></tuv>"
                      "<tuv xml:lang=\"pt\"><seg>c</seg></tuv></tu>");
        QVERIFY(BatchModification::consolidateExtendedLanguageCodes(memory.document));
        QCOMPARE(dump(memory.document), QStringList{" | en:a | EN:b | pt:c"});
        QCOMPARE(memory.document.undoManager()->undoActionName(), QStringLiteral("Consolidate sublanguages"));
    }

    // Both commands act on the selection of the list controller, not on the whole document. A
    // fifth unit with an empty segment is added to kMixed to have something for removeEmptyTUs.
    void selectedUnitCommands()
    {
        Memory memory(kMixed + "\n<tu tuid=\"5\"><tuv xml:lang=\"en\"><seg></seg></tuv></tu>");
        useLanguages(memory.document, "en", "de");
        RecordStore *store = memory.document.store();
        RecordListController list(store, store->model().tu());
        list.fetch();
        UndoManager *undo = memory.document.undoManager();
        const QStringList before = dump(memory.document);

        QVERIFY(!BatchModification::removeEmptyTUs(memory.document, list)); // nothing selected
        // The first unit has text and the fifth has none, so of the two selected only the fifth
        // goes and four remain.
        list.setSelectedObjects({memory.units().at(0), memory.units().at(4)});
        QVERIFY(BatchModification::removeEmptyTUs(memory.document, list));
        QCOMPARE(memory.units().size(), 4);
        QCOMPARE(undo->undoActionName(), QStringLiteral("Remove empty units"));
        undo->undo();
        QCOMPARE(dump(memory.document), before);

        // Of units 2 and 3 only 2 lacks a target. Units 4 and 5 lack one too but are not selected,
        // so four of the five must remain.
        list.setSelectedObjects({memory.units().at(1), memory.units().at(2)});
        QVERIFY(BatchModification::removeTUsLackingTargetOrSourceTUVsAction(memory.document, list));
        QCOMPARE(memory.units().size(), 4);
        QCOMPARE(undo->undoActionName(), QStringLiteral("Remove units without source or target"));
        undo->undo();
        QCOMPARE(dump(memory.document), before);
    }

    // The second text is " Two. " in the file, so both rows also show that its outer blanks are
    // dropped before the space or the return joins it to the first.
    void merge_data()
    {
        QTest::addColumn<bool>("joinWithCR");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with a space") << false << "tuid=1 | en:One. Two. | de:Eins";
        QTest::newRow("with a return") << true << "tuid=1 | en:One.\rTwo. | de:Eins";
    }

    // The merged unit keeps the first one's tuid. The second has no German variant, so "Eins" must
    // come through with nothing joined to it.
    void merge()
    {
        QFETCH(bool, joinWithCR);
        QFETCH(QString, expected);
        Memory memory("<tu tuid=\"1\"><tuv xml:lang=\"en\"><seg>One.</seg></tuv><tuv xml:lang=\"de\"><seg>Eins</seg></tuv></tu>"
                      "<tu tuid=\"2\"><tuv xml:lang=\"en\"><seg> Two. </seg></tuv></tu>");
        RecordStore *store = memory.document.store();
        RecordListController list(store, store->model().tu());
        list.fetch();
        list.setSelectedObjects({memory.units().at(0), memory.units().at(1)});
        QVERIFY(BatchModification::mergeSelectedTUs(memory.document, list, joinWithCR));
        QCOMPARE(dump(memory.document), QStringList{expected});
        QCOMPARE(memory.document.undoManager()->undoActionName(), QStringLiteral("Merge translation units"));
    }

    // A batch stopped through its progress leaves the document as it was, with nothing to undo or redo.
    void stoppedBatchRollsBack()
    {
        // The first two units give the steps something to do before the stop: "1" is numeric, so
        // its unit empties and goes, and " y " gets trimmed. The 3000 plain units behind them
        // leave the batch with work still to do when it first reports progress.
        Memory memory("<tu tuid=\"x\"><tuv xml:lang=\"en\"><seg>1</seg></tuv></tu><tu tuid=\"y\"><tuv xml:lang=\"en\">"
                      "<seg> y </seg></tuv></tu>"
                      + plainUnits(3000));
        const QStringList before = dump(memory.document);
        Steps steps;
        steps.removeNumericVariants = steps.removeEmptyTUs = steps.trimVariants = true;
        qint64 reports = 0;
        QVERIFY(!BatchModification::runBatchModification(memory.document, memory.units(), steps, [&](qint64, qint64) {
            ++reports;
            return false; // stopped after the first units: the numeric one is gone, the blanks trimmed
        }));
        // Returning false has to end the batch at once, without a second report. The checks below
        // then make sure that the rolled back work is not kept as a redo step and does not mark
        // the document as modified.
        QCOMPARE(reports, 1);
        QCOMPARE(dump(memory.document), before);
        QVERIFY(!memory.document.undoManager()->canUndo());
        QVERIFY(!memory.document.undoManager()->canRedo());
        QVERIFY(!memory.document.isModified());
    }

    void textOperations_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("actionName");
        // The name serves twice, as the label of the row and as the undo action name that the
        // command must set.
        const auto row = [](Operation operation, const char *expected, const char *name) {
            QTest::newRow(name) << operation << QString::fromUtf8(expected) << QString::fromLatin1(name);
        };
        // Only text changes case: the tag name hi and its attribute x stay in lower case inside
        // the changed segment.
        row(Operation::Uppercase, " 1. <hi x=\"1\">HELLO  WORLD</hi>! OK = 2 ", "Uppercase");
        row(Operation::Lowercase, " 1. <hi x=\"1\">hello  world</hi>! ok = 2 ", "Lowercase");
        row(Operation::WordCaps, " 1. <hi x=\"1\">Hello  World</hi>! Ok = 2 ", "Word caps");
        // Only the "o" after the exclamation mark is raised. "hELLO" stays, as "1." does not count
        // here as the end of a sentence, and capitals inside words are left alone, unlike in the
        // next row.
        row(Operation::SentenceCaps, " 1. <hi x=\"1\">hELLO  wORLD</hi>! Ok = 2 ", "Sentence caps");
        row(Operation::SentenceCapsForcingLowercase, " 1. <hi x=\"1\">hello  world</hi>! Ok = 2 ",
            "Sentence caps forcing lowercase");
        row(Operation::Trim, "1. <hi x=\"1\">hELLO  wORLD</hi>! ok = 2", "Trim whitespace");
        row(Operation::RemoveMultipleSpaces, " 1. <hi x=\"1\">hELLO wORLD</hi>! ok = 2 ", "Remove multiple spaces");
        // Only the equals sign goes, leaving the two blanks that stood around it; the point and
        // the exclamation mark stay.
        row(Operation::RemoveNonAlphanumerics, " 1. <hi x=\"1\">hELLO  wORLD</hi>! ok  2 ", "Remove non alphanumerics");
        // Joins trimming, single spaces and the removal of "=". The blanks inside the tag become
        // one, yet two remain between "ok" and "2", because they meet only when the sign between
        // them is removed.
        row(Operation::Clean, "1. <hi x=\"1\">hELLO wORLD</hi>! ok  2", "Cleanup source and target");
        row(Operation::RemoveLeadingNumeralsAndPunctuation, "<hi x=\"1\">hELLO  wORLD</hi>! ok = 2 ",
            "Remove leading numerals and punctuation");
        // From the end the blank, the "2" and the blank before it go; the equals sign counts as
        // neither numeral nor punctuation and stops the trimming.
        row(Operation::RemoveTrailingNumeralsAndPunctuation, " 1. <hi x=\"1\">hELLO  wORLD</hi>! ok =",
            "Remove trailing numerals and punctuation");
        row(Operation::TrimNumeralsAndPunctuation, "<hi x=\"1\">hELLO  wORLD</hi>! ok =", "Trim numerals and punctuation");
    }

    // Every text command on tagged text, as one named undo step; the tag stays an element.
    void textOperations()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, expected);
        QFETCH(QString, actionName);
        Memory memory("<tu><tuv xml:lang=\"en\"><seg> 1. <hi x=\"1\">hELLO  wORLD</hi>! ok = 2 </seg></tuv>"
                      "<tuv xml:lang=\"de\"><seg>12.</seg></tuv></tu>");
        const QString original = dump(memory.document).first();
        // The same pointer is read again after undo and redo, so both have to put the text back
        // into this record and not into a new one.
        TMXModelObject_TUV *tuv = memory.units().first()->tuvs().first();
        Announcements announced(memory.document.store());
        QVERIFY(TextModification::modifyText(*memory.document.store(), operation, {tuv}));
        QCOMPARE(tuv->segValue(), expected);
        // The opening and the closing hi count as one tag each. If the command had turned them
        // into plain characters, the text would still match but this count would not.
        QCOMPARE(tuv->segText().tags().size(), 2);
        QCOMPARE(announced.count, 1); // one write, however many operations
        UndoManager *undo = memory.document.undoManager();
        QCOMPARE(undo->undoActionName(), actionName);
        undo->undo();
        QCOMPARE(dump(memory.document).first(), original);
        // A single undo has to use up the history, which proves that the command made one step and
        // that reading the file made none.
        QVERIFY(!undo->canUndo());
        undo->redo();
        QCOMPARE(tuv->segValue(), expected);
        QCOMPARE(tuv->segText().tags().size(), 2);
        undo->undo();
        QCOMPARE(dump(memory.document).first(), original);
    }

    // Digits and punctuation only: trimming numerals and punctuation leaves nothing.
    void trimmingOnlyNumeralsLeavesNothing()
    {
        Memory memory("<tu><tuv xml:lang=\"de\"><seg>12.</seg></tuv></tu>");
        TMXModelObject_TUV *tuv = memory.units().first()->tuvs().first();
        // The variant itself stays, with an empty text; removing variants is left to the batch
        // steps.
        TextModification::modifyText(*memory.document.store(), Operation::TrimNumeralsAndPunctuation, {tuv});
        QCOMPARE(tuv->segValue(), QString(""));
    }

    // Undone, a segment typed in (its tags not known) is again one whose tags are not known.
    void undoKeepsTagsUnknown()
    {
        Memory memory("<tu><tuv xml:lang=\"en\"><seg>x</seg></tuv></tu>");
        TMXModelObject_TUV *tuv = memory.units().first()->tuvs().first();
        tuv->setPrimitiveSegText(TMXSegmentText::withUnknownTags(QStringLiteral("<ph x=\"1\"></ph>a")));
        // Changing the text also settles its tags: the ph element is recognised and kept in lower
        // case, only the "a" is raised, and the tags count as known from then on. Undo must
        // therefore restore that state along with the characters.
        TextModification::modifyText(*memory.document.store(), Operation::Uppercase, {tuv});
        QCOMPARE(tuv->segValue(), QStringLiteral("<ph x=\"1\"></ph>A"));
        QVERIFY(tuv->segTagsKnown());
        memory.document.undoManager()->undo();
        QCOMPARE(tuv->segValue(), QStringLiteral("<ph x=\"1\"></ph>a"));
        QVERIFY(!tuv->segTagsKnown());
    }

    // The blank after "One." stays with the first sentence. The new unit takes over tuid 1 and
    // stands directly behind its origin, before unit 2. The returned list holds only units that
    // were added, so "Three.", a single sentence, contributes none.
    void splitIntoSentences()
    {
        Memory memory("<tu tuid=\"1\"><tuv xml:lang=\"en\"><seg>One. Two.</seg></tuv></tu><tu tuid=\"2\"><tuv xml:lang=\"en\">"
                      "<seg>Three.</seg></tuv></tu>");
        const QList<TMXModelObject_TU *> created = TextModification::splitIntoSentences(*memory.document.store(), memory.units());
        QCOMPARE(created.size(), 1);
        QCOMPARE(dump(memory.document), (QStringList{"tuid=1 | en:One. ", "tuid=1 | en:Two.", "tuid=2 | en:Three."}));
        QCOMPARE(memory.document.undoManager()->undoActionName(), QStringLiteral("Split into sentences"));
    }
};

TARVEL_TEST_CLASS(tst_BatchModification)

#include "tst_BatchModification.moc"
