/*
 * Runs search and replace on small documents in memory and compares the whole document, dumped as
 * text, with the expected dump. Field choice, scope, stopping and undo are driven through
 * searchReplace with an Options value; the rules for a single replacement go through
 * searchForVariantText on one variant. The tests that replace build a document of their own, so
 * its undo stack starts empty. The last test works on the shared Settings instead and reads them
 * back as Options.
 */
#include <TestRunner.h>

#include "ModificationFixtures.h"

#include <document/ModificationSettings.h>
#include <document/TMXSearchReplace.h>

#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QTest>

#include <functional>

using namespace ModificationFixtures;
using Options = TMXSearchReplace::Options;
// QTest keeps column values as metatypes; this lets Options stand in a data column and come back
// through QFETCH.
Q_DECLARE_METATYPE(TMXSearchReplace::Options)

namespace {
// Fields of the unit hold "ta", those of the English variant "va"; only the type of its property
// is "ta" as well. The second unit property has the type "tb", without an "a". So when "a" becomes
// "o", a pass that strays into another field shows up in the dump.
const QByteArray kUnit =
    "<tu tuid=\"ta\" datatype=\"ta\" creationtool=\"ta\" creationid=\"ta\" changeid=\"ta\"><note>ta</note>"
    "<prop type=\"ta\">ta</prop><prop type=\"tb\">ta</prop>"
    "<tuv xml:lang=\"en\" datatype=\"va\" creationtool=\"va\" creationid=\"va\" changeid=\"va\"><note>va</note>"
    "<prop type=\"ta\">va</prop><seg>a cat</seg></tuv><tuv xml:lang=\"de\"><seg>Ja</seg></tuv>"
    "<tuv xml:lang=\"fr\"><seg>la</seg></tuv></tu>";
// kUnit as dump() writes it: the fields of the unit, then each variant behind a bar, with its own
// fields in brackets where it has some. The expected texts are made from this one, so it has to
// match the dump character for character.
const QString kBase = QStringLiteral("tuid=ta datatype=ta creationtool=ta creationid=ta changeid=ta note=ta prop:ta=ta "
                                     "prop:tb=ta | en:a cat (datatype=va creationtool=va creationid=va changeid=va "
                                     "note=va prop:ta=va) | de:Ja | fr:la");

// choose runs last, so it can override the three values set before it. The switches it leaves
// alone keep the defaults of Options, which the row "every switch off" relies on.
Options replacing(const QString &search, const QString &replacement, std::function<void(Options &)> choose)
{
    Options options;
    options.search = search;
    options.replacement = replacement;
    options.caseSensitive = true;
    choose(options);
    return options;
}

// The document's languages by their display names, as the window's pickers set them.
void useLanguages(TMXDocument &document, const QString &source, const QString &target)
{
    document.setSourceLanguage(TMXLanguageCodeTransformer::languageCodeToDisplayName(source, false, false));
    document.setTargetLanguage(TMXLanguageCodeTransformer::languageCodeToDisplayName(target, false, false));
}
} // namespace

// QtTest pairs a test with the slot of the same name ending in _data: that slot fills the table,
// then the test runs once for each row, here with a new document each time.
class tst_TMXSearchReplace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passes_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("expected");
        // Each pair replaces the first place where its text occurs, looked up in the text as
        // edited so far. The value picks the field: "datatype=ta" is the unit's, "datatype=va" the
        // English variant's.
        const auto edit = [](std::initializer_list<std::pair<const char *, const char *>> edits) {
            QString text = kBase;
            for (const auto &[from, to] : edits)
                text.replace(text.indexOf(QLatin1String(from)), qstrlen(from), QLatin1String(to));
            return text;
        };
        // The rows made here search "a" with case and put "o"; the two rows with another term call
        // newRow themselves.
        const auto row = [](const char *name, std::function<void(Options &)> choose, const QString &expected) {
            QTest::newRow(name) << replacing("a", "o", std::move(choose)) << expected;
        };
        row("unit notes", [](Options &o) { o.tuNotes = true; }, edit({{"note=ta", "note=to"}}));
        row("variant notes", [](Options &o) { o.variantNotes = true; }, edit({{"note=va", "note=vo"}}));
        // Only the first unit property changes: "tb" holds no "a", and the variant's "prop:ta=va"
        // belongs to the next row.
        row("unit property types", [](Options &o) { o.tuPropertyTypes = true; }, edit({{"prop:ta=ta", "prop:to=ta"}}));
        row("variant property types", [](Options &o) { o.variantPropertyTypes = true; }, edit({{"prop:ta=va", "prop:to=va"}}));
        // Both unit properties have the value "ta", so both change without a restriction; limited
        // to the type "tb", the next row changes the second alone.
        row("unit property values", [](Options &o) { o.tuPropertyValues.include = true; },
            edit({{"prop:ta=ta prop:tb=ta", "prop:ta=to prop:tb=to"}}));
        row("unit property values of one type", [](Options &o) { o.tuPropertyValues = {true, true, "tb"}; },
            edit({{"prop:tb=ta", "prop:tb=to"}}));
        row("restricted to no type", [](Options &o) { o.tuPropertyValues = {true, true, ""}; }, kBase);
        row("variant property values", [](Options &o) { o.variantPropertyValues.include = true; },
            edit({{"prop:ta=va", "prop:ta=vo"}}));
        row("identifiers", [](Options &o) { o.tuIdentifiers = true; }, edit({{"tuid=ta", "tuid=to"}}));
        row("unit data types", [](Options &o) { o.tuDataTypes = true; }, edit({{"datatype=ta", "datatype=to"}}));
        row("variant data types", [](Options &o) { o.variantDataTypes = true; }, edit({{"datatype=va", "datatype=vo"}}));
        row("creation tools", [](Options &o) { o.tuCreationTools = o.variantCreationTools = true; },
            edit({{"creationtool=ta", "creationtool=to"}, {"creationtool=va", "creationtool=vo"}}));
        row("creators", [](Options &o) { o.tuCreators = true; }, edit({{"creationid=ta", "creationid=to"}}));
        row("changers", [](Options &o) { o.variantChangers = true; }, edit({{"changeid=va", "changeid=vo"}}));
        // All three variants change, and "a cat" holds two matches, hence "o cot".
        row("variant text", [](Options &o) { o.variantText = true; },
            edit({{"en:a cat", "en:o cot"}, {"de:Ja", "de:Jo"}, {"fr:la", "fr:lo"}}));
        // passes() makes English the source and German the target, so "fr:la" stays.
        row("source and target text", [](Options &o) { o.variantText = o.onlySourceAndTargetText = true; },
            edit({{"en:a cat", "en:o cot"}, {"de:Ja", "de:Jo"}}));
        row("language codes", [](Options &o) { o.variantLanguages = true; }, kBase); // none holds an «a»
        row("every switch off", [](Options &) {}, kBase);
        QTest::newRow("nothing to find") << replacing("", "o", [](Options &o) { o.variantText = o.tuNotes = true; }) << kBase;
        QTest::newRow("no match") << replacing("xyz", "o", [](Options &o) { o.variantText = o.tuNotes = true; }) << kBase;
    }

    // Each pass changes its field only; one undo brings all back. A run that changes nothing
    // leaves no undo step and announces nothing.
    void passes()
    {
        QFETCH(Options, options);
        QFETCH(QString, expected);
        Memory memory(kUnit);
        useLanguages(memory.document, "en", "de");
        UndoManager *undo = memory.document.undoManager();
        // Counts from here on, so it has to exist before the run. The outcome must report as many
        // changes as the store announced.
        Announcements announced(memory.document.store());

        const TMXSearchReplace::Outcome outcome = TMXSearchReplace::searchReplace(memory.document, memory.units(), options);
        QCOMPARE(dump(memory.document), QStringList{expected});
        QCOMPARE(outcome.changed, announced.count);
        QCOMPARE(undo->canUndo(), expected != kBase);
        if (expected == kBase)
            return;
        QCOMPARE(undo->undoActionName(), QStringLiteral("Search/replace"));
        undo->undo();
        QCOMPARE(dump(memory.document), QStringList{kBase});
        // Nothing is left after one undo, even in a row such as "creation tools", where the unit
        // and a variant both changed: the run has to put its changes into a single step.
        QVERIFY(!undo->canUndo());
        undo->redo();
        QCOMPARE(dump(memory.document), QStringList{expected});
        undo->undo();
        QCOMPARE(dump(memory.document), QStringList{kBase});
    }

    void replacements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        // Each "a" becomes "aa" and the search goes on behind it: b-aa-n-aa-n-aa. Searching the
        // inserted text again would find an "a" without end.
        QTest::newRow("no overlaps, replacement not searched") << "banana" << "a" << "aa" << true << "baanaanaa";
        // Both "The" and the start of "theme" match, giving "a" and "ame".
        QTest::newRow("without case") << "The theme" << "THE" << "a" << false << "a ame";
        QTest::newRow("with case") << "The theme" << "the" << "a" << true << "The ame";
        QTest::newRow("diacritics count") << "café cafe" << "cafe" << "tea" << false << "café tea";
        QTest::newRow("to nothing") << "a-b-c" << "-" << "" << true << "abc";
        // A term of several units, with case, is found by its last unit and shifts.
        QTest::newRow("term at the end") << "the cat" << "cat" << "dog" << true << "the dog";
        QTest::newRow("term is the text") << "cat" << "cat" << "dog" << true << "dog";
        QTest::newRow("term longer than the text") << "ca" << "cat" << "dog" << true << "ca";
        // The "c" at index 2 equals the last unit of the term, but "xbc" is not "abc"; the search
        // has to go on and find the term at index 3.
        QTest::newRow("last unit matches, the rest not") << "xbcabc" << "abc" << "X" << true << "xbcX";
        QTest::newRow("units sharing a low byte") << "A\u0141b \u0141A" << "\u0141b" << "x" << true << "Ax \u0141A";
        // The emoji takes two UTF-16 units, and both have to go: half a pair left behind would be
        // broken text.
        QTest::newRow("surrogate pair") << "a\U0001F600b" << "\U0001F600" << "x" << true << "axb";
        // The "h" in the tag names ph and hi is markup and stays; in the text only "ph" holds one.
        QTest::newRow("between tags only") << "<ph x=\"1\"/>ph and <hi x=\"2\">x</hi>" << "h" << "H" << true
                                           << "<ph x=\"1\"/>pH and <hi x=\"2\">x</hi>";
    }

    void replacements()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        // The "x" only gives the variant a segment; the text of the row takes its place before the
        // search.
        Memory memory("<tu><tuv xml:lang=\"en\"><seg>x</seg></tuv></tu>");
        TMXModelObject_TUV *tuv = memory.units().first()->tuvs().first();
        tuv->setPrimitiveSegText(TMXSegmentText::withUnknownTags(text)); // tags guessed, as for text typed in
        TMXSearchReplace::searchForVariantText(search, replacement, caseSensitive, QList<TMXModelObject_TUV *>{tuv});
        QCOMPARE(tuv->segValue(), expected);
    }

    // With source and target one language, its variant is changed once, not twice.
    void sameSourceAndTargetLanguage()
    {
        Memory memory("<tu><tuv xml:lang=\"en\"><seg>a</seg></tuv><tuv xml:lang=\"de\"><seg>a</seg></tuv></tu>");
        useLanguages(memory.document, "en", "en");
        // A second pass over the English variant would find the two letters just put in and make
        // "aaaa" of them.
        TMXSearchReplace::searchReplace(memory.document, memory.units(),
                                        replacing("a", "aa", [](Options &o) { o.variantText = o.onlySourceAndTargetText = true; }));
        QCOMPARE(dump(memory.document), QStringList{" | en:aa | de:a"});
    }

    // TMX requires a language code: a variant whose code would become empty keeps it, and the outcome counts it.
    void languageCodesNeverBecomeEmpty()
    {
        Memory memory("<tu><tuv xml:lang=\"en\"><seg>a</seg></tuv><tuv xml:lang=\"de\"><seg>b</seg></tuv></tu>"
                      "<tu><tuv xml:lang=\"de-AT\"><seg>c</seg></tuv></tu>");
        // The code "de" would become empty and is kept, while "de-AT" becomes "-AT": one change
        // and one code kept.
        const TMXSearchReplace::Outcome outcome = TMXSearchReplace::searchReplace(
            memory.document, memory.units(), replacing("de", "", [](Options &o) { o.variantLanguages = true; }));
        QCOMPARE(outcome, (TMXSearchReplace::Outcome{1, 1}));
        QCOMPARE(dump(memory.document), (QStringList{" | en:a | de:b", " | -AT:c"}));
    }

    // Only the units given are searched: the caller's scope.
    void onlyTheUnitsInScope()
    {
        Memory memory(plainUnits(3));
        const QList<TMXModelObject_TU *> units = memory.units();
        // Without onlySourceAndTargetText no languages need to be set: both variants of the second
        // unit change, "Source 2" and "Ziel 2".
        TMXSearchReplace::searchReplace(memory.document, {units.at(1)}, replacing("e", "E", [](Options &o) { o.variantText = true; }));
        QCOMPARE(dump(memory.document), (QStringList{"tuid=1 | en:Source 1 | de:Ziel 1", "tuid=2 | en:SourcE 2 | de:ZiEl 2",
                                                     "tuid=3 | en:Source 3 | de:Ziel 3"}));
    }

    // Stopped through its progress, the run is rolled back whole: nothing changed, nothing to undo or redo.
    void stoppedRunRollsBack()
    {
        Memory memory(plainUnits(3000));
        const QStringList before = dump(memory.document);
        UndoManager *undo = memory.document.undoManager();
        // Both start with values the run has to overwrite: -1 would remain if the progress were
        // never called, true if the caller were not told of the roll back.
        qint64 reported = -1;
        bool kept = true;
        TMXSearchReplace::searchReplace(memory.document, memory.units(),
                                        replacing("e", "E", [](Options &o) { o.variantText = o.tuIdentifiers = true; }),
                                        [&](qint64 done, qint64) {
                                            reported = done;
                                            // Returning false asks the run to stop.
                                            return false;
                                        },
                                        &kept);
        QVERIFY(reported > 0);
        QVERIFY(!kept);
        QCOMPARE(dump(memory.document), before);
        QVERIFY(!undo->canUndo());
        QVERIFY(!undo->canRedo());
        QVERIFY(!memory.document.isModified());
    }

    // Reset clears the choices and brings the scope to the displayed units; the texts and the case stay.
    void resetLeavesTheTexts()
    {
        using namespace ModificationSettings;
        // The reset has to leave the first three values set here and change the other five. Most
        // are read back through Options::fromSettings, the unit scope directly from the settings.
        Settings &settings = Settings::shared();
        settings.setValue(kSearchFor, "find");
        settings.setValue(kReplaceWith, "put");
        settings.setValue(kCaseSensitive, true);
        settings.setValue(kVariantText, true);
        settings.setValue(kInTUNotes, true);
        settings.setValue(kTranslationUnitScope, 2);
        settings.setValue(kSearchVariantTextScope, 1);
        settings.setValue(kInTUPropertyTextType, "x-type");
        TMXSearchReplace::resetDialogSettings();
        const Options options = Options::fromSettings();
        QCOMPARE(options.search, QStringLiteral("find"));
        QCOMPARE(options.replacement, QStringLiteral("put"));
        QVERIFY(options.caseSensitive);
        QVERIFY(!options.variantText && !options.tuNotes && !options.onlySourceAndTargetText);
        QVERIFY(options.tuPropertyValues.type.isEmpty());
        QCOMPARE(settings.integerValue(kTranslationUnitScope), 1);
    }
};

TARVEL_TEST_CLASS(tst_TMXSearchReplace)

#include "tst_TMXSearchReplace.moc"
