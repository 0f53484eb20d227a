/*
 * Runs operations on translation units against a fresh store and compares the outcome as strings.
 * unit() takes variants in the same "code=text" notation that snapshot() prints, so input and
 * expectation read alike. Tests of record changes mainly go through checkUndo(), which wraps the
 * operation in one undo group and compares snapshots after the run, the undo and the redo. The
 * store and header are shared through the fixture, and init() has to make them before units can be
 * added.
 */
#include "SegmentTags.h"
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>

#include <foundation/Settings.h>
#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>
#include <text/CharacterSet.h>

#include <QTest>

class tst_TUOperations : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // A unit at `index` with variants given as "code=text" ("code" alone: no text).
    TMXModelObject_TU *unit(qint64 index, const QStringList &variants)
    {
        // The tuid starts out 100 above the index, so a snapshot shows which record moved: "1:103"
        // is the unit once at index 3.
        TMXModelObject_TU *tu = addUnit(*m_store, m_header, index, QString::number(index + 100));
        qint64 n = 0;
        for (const QString &v : variants) {
            const qsizetype eq = v.indexOf(u'=');
            // Without "=", eq is -1 and QString::left(-1) gives the whole string, so "de" becomes
            // the code and the text is null. "fr=" gives an empty text that is not null, and
            // "=none" an empty code.
            addVariant(*m_store, tu, v.left(eq), eq >= 0 ? v.mid(eq + 1) : QString(), n++);
        }
        return tu;
    }

    QList<TMXModelObject_TU *> units() const
    {
        QList<TMXModelObject_TU *> all;
        for (TMXModelObject *r : m_store->fetch(m_store->model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}))
            all.append(static_cast<TMXModelObject_TU *>(r));
        return all;
    }

    // The live units in order, as "index:tuid[code=text,...]", variants in index order.
    QStringList snapshot() const
    {
        QStringList rows;
        for (const TMXModelObject_TU *tu : units()) {
            QStringList cells;
            // A null text prints the bare code and an empty one prints "code=", so a text lost or
            // invented by an operation shows.
            for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
                cells << tuv->xml__lang() + (tuv->segView().isNull() ? QString() : u'=' + tuv->segValue());
            rows << QStringLiteral("%1:%2[%3]").arg(tu->index()).arg(tu->value(u"tuid").toString(), cells.join(u','));
        }
        return rows;
    }

    // Runs `operation` as one undo group; undo must give the records back as they were.
    void checkUndo(const std::function<void()> &operation, const QStringList &after)
    {
        // The state that undo must return to is read here, so units have to be set up before the
        // call. Clearing the stack next makes undo() act on this operation's group and not on
        // something earlier.
        const QStringList before = snapshot();
        m_store->undoManager()->removeAllActions();
        m_store->beginUndoGroup(QStringLiteral("Operation"));
        operation();
        m_store->endUndoGroup();
        QCOMPARE(snapshot(), after);
        m_store->undoManager()->undo();
        QCOMPARE(snapshot(), before);
        // Redo leaves the operation applied, so a test can go on to check the records or start a
        // second checkUndo() from that state.
        m_store->undoManager()->redo();
        QCOMPARE(snapshot(), after);
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest, QStringLiteral("en"), QStringLiteral("de"));
    }

    void cleanup()
    {
        m_store.reset();
        QCoreApplication::processEvents();
    }

    void segValueWithoutTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("without");
        QTest::newRow("inline tags") << R"(<bpt i="1">Click</bpt> <b>here</b> now)" << "Click here now";
        // No ">" closes the tag, so the text from "<" on counts as tag and "a " keeps its blank.
        QTest::newRow("unclosed tag runs to the end") << "a < b" << "a ";
        QTest::newRow("no tags") << " plain text " << " plain text ";
        QTest::newRow("only tags") << "<ph/><x>" << "";
        QTest::newRow("no text") << QString() << "";
    }

    void segValueWithoutTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, without);
        // A null text becomes "en" alone, a variant without text. The "=" inside the bpt tag stays
        // in the text, because unit() cuts at the first "=".
        TMXModelObject_TU *tu = unit(0, {text.isNull() ? QStringLiteral("en") : QStringLiteral("en=") + text});
        QCOMPARE(tu->tuvs().first()->segValueWithoutTags(), without);
    }

    void textOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<QString>("after");
        QTest::newRow("remove tags") << "removeTags" << QStringList{"en=<b>Bold</b> move", "de"} << "0:100[en=Bold move,de]";
        // Trimming stops at the first character that is no blank or tab. In the German text the
        // leading line break stops it at once, and at the end just the blank behind the last break
        // goes.
        QTest::newRow("trim blanks, keep line breaks")
            << "removeLeadingAndTrailingWhitespace" << QStringList{"en= \tHello \t", "de=\nHallo\n ", "fr"}
            << "0:100[en=Hello,de=\nHallo\n,fr]";
        // The part after the last "-" or "_" goes: "EN_gb" becomes "EN" with its case kept, and
        // "zh_Hant-TW" keeps its script as "zh_Hant".
        QTest::newRow("regional codes")
            << "consolidateExtendedLanguageCodes" << QStringList{"en-US=a", "EN_gb=b", "pt=c", "zh_Hant-TW=d"}
            << "0:100[en=a,EN=b,pt=c,zh_Hant=d]";
    }

    void textOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, variants);
        QFETCH(QString, after);
        TMXModelObject_TU *tu = unit(0, variants);
        checkUndo([&] {
            // A name other than the two compared here runs the consolidation, so a row for another
            // operation needs its own branch.
            if (operation == u"removeTags")
                UnitOperations::removeTags(*tu);
            else if (operation == u"removeLeadingAndTrailingWhitespace")
                UnitOperations::removeLeadingAndTrailingWhitespace(*tu);
            else
                UnitOperations::consolidateExtendedLanguageCodes(*tu);
        }, {after});
    }

    void removeVariantsByLanguage_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<QString>("after");
        QTest::newRow("any case") << QStringList{"de"} << false << "0:100[en=a,fr=d,=none]";
        QTest::newRow("inverse keeps only the listed") << QStringList{"de"} << true << "0:100[DE=b,de=c]";
        QTest::newRow("diacritics ignored") << QStringList{"dé"} << false << "0:100[en=a,fr=d,=none]";
    }

    void removeVariantsByLanguage()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, inverse);
        QFETCH(QString, after);
        TMXModelObject_TU *tu = unit(0, {"en=a", "DE=b", "de=c", "fr=d", "=none"});
        checkUndo([&] { UnitOperations::removeVariantsOfLanguages(*tu, codes, inverse); }, {after});
        // What remains is numbered from 0 in its old order.
        qint64 expected = 0;
        // With "de" removed, for example, fr=d moves from index 3 to 1 and the variant without a
        // code from 4 to 2.
        for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
            QCOMPARE(tuv->index(), expected++);
    }

    void removeVariantsOfTheDocumentLanguages()
    {
        TMXModelObject_TU *tu = unit(0, {"en=a", "de=b", "fr=c"});
        checkUndo([&] { UnitOperations::removeVariantsNotOfSourceAndTargetLanguage(*tu); }, {"0:100[en=a,de=b]"});
        // Starts from the en and de that the first check left. Removing both empties the unit, yet
        // the unit itself stays.
        checkUndo([&] { UnitOperations::removeVariantsOfSourceAndTargetLanguage(*tu); }, {"0:100[]"});
    }

    void removeVariantsByContent()
    {
        // Whitespace at the ends does not count, so "  42 " passes as digits and goes, as do the
        // variants with an empty text or none. A blank or line break between digits is no digit,
        // so "12 34" and "7\n8" stay.
        TMXModelObject_TU *tu = unit(0, {"en=123", "de=  42 ", "fr=", "it", "es=12 34", "pt=No. 5", "nl=7\n8"});
        checkUndo([&] {
            UnitOperations::removeVariantsWhoseSegmentValueMatchesCharacterSet(*tu, CharacterSet::decimalDigit());
        }, {"0:100[es=12 34,pt=No. 5,nl=7\n8]"});
    }

    void createVariantsForTheDocumentLanguages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("after");
        // The new variant comes after the existing one and has no text, hence the bare "en".
        QTest::newRow("the document's languages") << "en" << "" << "0:100[de=Haus,en]";
        QTest::newRow("a display name") << "English (EN)" << "" << "0:100[de=Haus,EN]";
        QTest::newRow("the setting when the document has none") << "" << "fr" << "0:100[de=Haus,fr]";
        QTest::newRow("?? when nothing names one") << "" << "" << "0:100[de=Haus,??]";
        // "DE" finds the variant "de", so nothing is added and the old spelling remains.
        QTest::newRow("an existing variant of another case") << "DE" << "" << "0:100[de=Haus]";
    }

    void createVariantsForTheDocumentLanguages()
    {
        QFETCH(QString, source);
        QFETCH(QString, fallback);
        QFETCH(QString, after);
        m_header->setPrimitiveValue(u"sourceLanguage", source);
        Settings::shared().setValue(QStringLiteral("defaultSourceLanguage"), fallback);
        TMXModelObject_TU *tu = unit(0, {"de=Haus"});
        checkUndo([&] { UnitOperations::createTuvForSourceLanguage(*tu); }, {after});
        // The settings object is shared, so the value set above is put back to keep it out of
        // later tests.
        Settings::shared().resetToFactoryValue(QStringLiteral("defaultSourceLanguage"));
    }

    void mergeKeepsAllTextsInTheFirstUnit()
    {
        const QList<TMXModelObject_TU *> all{unit(0, {"en=One.", "de=Eins."}), unit(1, {"en= Two. ", "fr=Deux."}),
                                             unit(2, {"en=Three."}), unit(3, {"en=Four."})};
        // Texts of one language are joined in unit order with a single blank between them,
        // although " Two. " brings blanks of its own. The result keeps index 0 and tuid 100,
        // French comes over from the second unit, and the unit outside the merge moves from index
        // 3 to 1.
        checkUndo([&] { UnitOperations::mergeTUs({all[0], all[1], all[2]}, all, m_store.get(), false); },
                  {"0:100[en=One. Two. Three.,de=Eins.,fr=Deux.]", "1:103[en=Four.]"});
        checkUndo([&] { UnitOperations::mergeTUs({all[0]}, all, m_store.get(), true); },
                  {"0:100[en=One. Two. Three.,de=Eins.,fr=Deux.]", "1:103[en=Four.]"});
    }

    void mergeTakesEveryTextOfALanguage_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("looseCodes");
        QTest::addColumn<QString>("merged");
        // The first unit's spelling of the code names the joined variant: "en" here, "EN" in the
        // next row.
        QTest::newRow("codes differing in case") << QStringList{"en=One."} << QStringList{"EN=Two."} << false
                                                 << "0:100[en=One. Two.]";
        QTest::newRow("upper case first") << QStringList{"EN=One.", "de=Eins."} << QStringList{"de=Zwei.", "en=Two."}
                                          << false << "0:100[EN=One. Two.,de=Eins. Zwei.]";
        // The first unit has no French, so the variant made for "FR" must also take in the "fr"
        // text that follows it.
        QTest::newRow("a new language in another case") << QStringList{"de=Eins."} << QStringList{"FR=Deux.", "fr=Trois."}
                                                        << false << "0:100[de=Eins.,FR=Deux. Trois.]";
        // Loose codes let "en-US" find "en-GB" in a look-up; a merge must keep both texts apart.
        QTest::newRow("regions with loose codes") << QStringList{"en-GB=Colour."} << QStringList{"en-US=Color."} << true
                                                  << "0:100[en-GB=Colour.,en-US=Color.]";
    }

    void mergeTakesEveryTextOfALanguage()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, looseCodes);
        QFETCH(QString, merged);
        m_header->setPrimitiveValue(u"fuzzyLanguageCodes", looseCodes);
        const QList<TMXModelObject_TU *> all{unit(0, first), unit(1, second)};
        checkUndo([&] { UnitOperations::mergeTUs(all, all, m_store.get(), false); }, {merged});
    }

    void splitMakesAUnitPerSentenceRightAfterItsUnit()
    {
        const QList<TMXModelObject_TU *> all{unit(0, {"en=One. Two. Three.", "fr=Un. Deux."}), unit(1, {"en=Alone."}),
                                             unit(2, {"en=A. B."})};
        QList<TMXModelObject_TU *> created;
        // A unit keeps its first sentence, and the later ones go to new units with the same tuid.
        // French has two sentences against three in English, so the last new unit gets a French
        // variant without text. The blank after a full stop stays with the sentence before it.
        checkUndo([&] { created = UnitOperations::splitTUsIntoSentences(all, m_store.get()); },
                  {"0:100[en=One. ,fr=Un. ]", "1:100[fr=Deux.,en=Two. ]", "2:100[fr,en=Three.]", "3:101[en=Alone.]",
                   "4:102[en=A. ]", "5:102[en=B.]"});
        // Two new units come from the three English sentences of the first unit and one from "A.
        // B."; the units passed in are not in the list.
        QCOMPARE(created.size(), 3);
    }

    // Each unit's text is joined or cut with its tags: a tag stays a tag, a look-alike text.
    void mergeAndSplitKeepTheTags()
    {
        const QList<TMXModelObject_TU *> all{unit(0, {"en"}), unit(1, {"en"}), unit(2, {"en"})};
        // In this notation "[<hi >]" is a tag, while "<hi >" without brackets is text that looks
        // like one. The test compares marked() strings because that difference is what it is
        // about.
        variantsByIndex(all[0]).first()->setPrimitiveSegText(segmentOf(QStringLiteral("[<hi >]One[</hi>]. ")));
        variantsByIndex(all[1]).first()->setPrimitiveSegText(segmentOf(QStringLiteral(" <hi >Two</hi> [<ph >][</ph>]")));
        variantsByIndex(all[2]).first()->setPrimitiveSegValue(u"<hi >Three</hi>"); // tags not known: guessed
        m_store->beginUndoGroup(QStringLiteral("Merge"));
        UnitOperations::mergeTUs(all, all, m_store.get(), false);
        m_store->endUndoGroup();
        TMXModelObject_TUV *merged = variantsByIndex(all[0]).first();
        QCOMPARE(marked(merged->segText()), QStringLiteral("[<hi >]One[</hi>]. <hi >Two</hi> [<ph >][</ph>] [<hi >]Three[</hi>]"));
        m_store->undoManager()->undo();
        QCOMPARE(marked(merged->segText()), QStringLiteral("[<hi >]One[</hi>]. "));

        merged->setPrimitiveSegText(segmentOf(QStringLiteral("[<hi >]One[</hi>]. Two <hi >x</hi>. Three [<ph >][</ph>]here.")));
        const QList<TMXModelObject_TU *> created = UnitOperations::splitTUsIntoSentences({all[0]}, m_store.get());
        // The old variant now holds the first sentence, and the new units follow in text order.
        QStringList sentences{marked(merged->segText())};
        for (const TMXModelObject_TU *tu : created)
            sentences << marked(variantsByIndex(tu).first()->segText());
        QCOMPARE(sentences, (QStringList{"[<hi >]One[</hi>]. ", "Two <hi >x</hi>. ", "Three [<ph >][</ph>]here."}));
    }

    void generateUniqueIDSkipsUsedOnes()
    {
        unit(0, {}); // tuid 100
        unit(1, {}); // tuid 101
        TMXModelObject_TU *tu = unit(2, {});
        tu->setPrimitiveValue(u"tuid", QStringLiteral("4"));
        // Takes 5, the number after the 4 just given to the other unit, so the next free one is 6.
        units().first()->setPrimitiveValue(u"tuid", QStringLiteral("5"));
        QCOMPARE(UnitOperations::generateUniqueID(*tu), QStringLiteral("6"));
    }

    void initFromParsedTWBMakesTheVariants()
    {
        TMXModelObject_TU *tu = unit(0, {});
        const QDateTime date(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
        checkUndo([&] {
            const QVariantList tuvs{QVariantMap{{"segValue", "Hello"}, {"xml__lang", "en"}},
                                    QVariantMap{{"segValue", "Hallo"}, {"xml__lang", "de"}}};
            UnitOperations::initFromParsedTWB(*tu, {{"creationid", "me"}, {"creationdate", date}, {"tuvs", tuvs}});
        }, {"0:100[en=Hello,de=Hallo]"});
        // The snapshot shows neither creator nor date, so both are read here, from the redone
        // record.
        QCOMPARE(tu->value(u"creationid").toString(), QStringLiteral("me"));
        QCOMPARE(tu->value(u"creationdate").toDateTime(), date);
    }
};

TARVEL_TEST_CLASS(tst_TUOperations)

#include "tst_TUOperations.moc"
