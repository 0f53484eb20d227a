/*
 * Exercises translation units and their variants in a store: finding a variant by language code,
 * the source and target texts that follow the header's languages, values derived from the variants
 * and read or set by name, and the name a unit is shown under. A fresh store is made before each
 * test and data row, and unit() fills it with a unit below the shared header. Source and target
 * answers depend on languages kept in the header, so the tests set those before they expect a
 * text.
 */
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/UndoManager.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// An owner of a store that shows its units in a display mode, as an editor document does.
class ModeOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tuDisplayMode MEMBER m_mode)
public:
    // MEMBER exposes this as the property tuDisplayMode, so it can be read through a plain QObject
    // by the property's name.
    int m_mode = 0;
};
} // namespace

class tst_TMXModelObject_TU : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // Builds a unit below m_header with one variant for each code, in the order given. A code
    // without a text gets one made from it: unit({"en"}) holds a variant with the text "en text".
    TMXModelObject_TU *unit(const QStringList &langs, const QStringList &texts = {})
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        for (qsizetype i = 0; i < langs.size(); ++i) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", langs.at(i));
            tuv->setPrimitiveValue(u"segValue", i < texts.size() ? texts.at(i) : langs.at(i) + QStringLiteral(" text"));
            // Only the parent side is set, yet the tests reach the variants through tuvs(), so
            // setting it must fill the inverse relationship as well.
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        return tu;
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
    }

    void cleanup()
    {
        // The resolver is set through a static function and so outlives the store. The one from
        // displayName() points to objects local to that test, so it must not survive into the next
        // one.
        RecordStore::setOwnerResolver({});
        m_store.reset();
    }

    void tuvForLanguage_data()
    {
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("found"); // the code of the variant found, empty for none
        QTest::newRow("case is ignored") << QStringList{"en-US"} << false << "EN-us" << "en-US";
        // en-GB stands first on purpose: a search that took the first variant that fits loosely
        // would answer en-GB before it saw the exact en-US.
        QTest::newRow("exact wins over fuzzy") << QStringList{"en-GB", "en-US"} << true << "en-US" << "en-US";
        QTest::newRow("fuzzy finds same base") << QStringList{"en-GB"} << true << "en-US" << "en-GB";
        QTest::newRow("fuzzy off") << QStringList{"en-GB"} << false << "en-US" << "";
        // The region may be cut off at an underscore too, and the base is compared without regard
        // to case: en_AU gives en, which finds EN.
        QTest::newRow("underscore region") << QStringList{"EN"} << true << "en_AU" << "EN";
        // A request with the two-letter base en also accepts the three-letter code eng.
        QTest::newRow("three-letter variant") << QStringList{"eng"} << true << "en-US" << "eng";
        // Loose matching starts only from a code with a region, so a bare en does not find en-GB.
        QTest::newRow("request needs a region") << QStringList{"en-GB"} << true << "en" << "";
        // The base eng equals the variant's code, but a base of three letters is not searched for
        // loosely.
        QTest::newRow("base longer than two") << QStringList{"eng"} << true << "eng-US" << "";
        // Nothing stands before the hyphen, and an empty base must not match every variant.
        QTest::newRow("empty base") << QStringList{"x"} << true << "-x" << "";
        QTest::newRow("no code requested") << QStringList{"en"} << true << QString() << "";
        QTest::newRow("variant without code is not any language") << QStringList{""} << false << "de" << "";
    }

    void tuvForLanguage()
    {
        QFETCH(QStringList, variants);
        QFETCH(bool, fuzzy);
        QFETCH(QString, requested);
        QFETCH(QString, found);
        // Loose matching is a setting of the header, which the unit reaches as its parent.
        m_header->setFuzzyLanguageCodes(fuzzy);
        const TMXModelObject_TU *tu = unit(variants);
        const TMXModelObject_TUV *tuv = tu->tuvForLanguage(requested);
        // A null QString equals an empty one, so a lookup that finds no variant fits the rows
        // whose expected code is empty.
        QCOMPARE(tuv ? tuv->xml__lang() : QString(), found);
    }

    // The flag follows a preference: changing it is no edit an editor's Undo could take back,
    // but those who show the units' texts hear of it.
    void looseCodesChangeWithoutUndo()
    {
        TMXModelObject_TU *tu = unit({"en-GB"}, {"colour"});
        m_header->setSourceLanguage(QStringLiteral("en-US"));
        // Drops whatever the set-up registered, so that canUndo() below tells about the flag
        // alone.
        m_store->undoManager()->removeAllActions();
        QSignalSpy changes(m_store.get(), &RecordStore::recordDidChange);
        m_header->setFuzzyLanguageCodes(true);
        // The source language is en-US and the only variant is en-GB, so this text is reached only
        // while loose matching is on.
        QCOMPARE(tu->sourceLanguageText(), QStringLiteral("colour"));
        QVERIFY(!m_store->undoManager()->canUndo());
        QCOMPARE(changes.size(), 1);
        // The second argument of the signal is the name of the changed property.
        QCOMPARE(changes.first().at(1).toString(), QStringLiteral("fuzzyLanguageCodes"));
        m_header->setFuzzyLanguageCodes(true); // no change: nothing told
        QCOMPARE(changes.size(), 1);
        m_header->setFuzzyLanguageCodes(false);
        QCOMPARE(tu->sourceLanguageText(), QString());
        QVERIFY(!m_store->undoManager()->canUndo());
    }

    void sourceAndTargetFollowTheHeader()
    {
        TMXModelObject_TU *tu = unit({"en", "de", "fr"}, {"house", "Haus", "maison"});
        // As long as the header names no source language, no variant is chosen and the text is
        // empty.
        QCOMPARE(tu->sourceLanguageText(), QString());
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        QCOMPARE(tu->sourceLanguageText(), QStringLiteral("house"));
        QCOMPARE(tu->value(u"targetLanguageText").toString(), QStringLiteral("Haus"));
        TMXModelObject::setTargetLanguage(QStringLiteral("fr"), m_store.get());
        QCOMPARE(tu->targetLanguageText(), QStringLiteral("maison"));

        // The value is derived, so setting it writes the text of the fr variant. The next line
        // reads it back from there, with the code in another case.
        tu->setValue(u"targetLanguageText", QStringLiteral("maisonnette"));
        QCOMPARE(tu->textForLanguage(QStringLiteral("FR")), QStringLiteral("maisonnette"));
        // The edit went to the variant's own text, and a single undo must bring that text back.
        m_store->undoManager()->undo();
        QCOMPARE(tu->targetLanguageText(), QStringLiteral("maison"));

        TMXModelObject::setTargetLanguage(QStringLiteral("it"), m_store.get());
        tu->setTargetLanguageText(QStringLiteral("casa")); // no such variant: nothing happens
        // Setting a text for a language the unit lacks must not add a variant, so the three from
        // the set-up remain.
        QCOMPARE(tu->tuvs().size(), 3);
        QCOMPARE(tu->targetLanguageText(), QString());
    }

    void derivedValuesOfAUnit()
    {
        const QString outside = QString::fromUcs4(U"\U0001F600");
        TMXModelObject_TU *tu = unit({"en", "EN", "de"}, {"ab", "cd", outside});
        // Lengths count UTF-16 code units: the one character outside the basic plane takes two, so
        // the sum is 2 + 2 + 2 = 6.
        QCOMPARE(tu->totalCharacterCount(), 6);
        QCOMPARE(tu->tuvs().last()->charCount(), 2);
        const QVariantMap texts = tu->segValuesAsLanguageKeyedDictionary();
        // Keys are upper-cased codes, so en and EN share one entry and three variants leave two
        // keys. QVariantMap sorts its keys, which puts DE first.
        QCOMPARE(texts.keys(), (QStringList{"DE", "EN"}));
        QCOMPARE(texts.value(QStringLiteral("EN")).toString(), QStringLiteral("cd")); // the later one wins
        QCOMPARE(tu->variantsAsLanguageKeyedDictionary().size(), 2);

        const TMXModelObject_TU *empty = unit({});
        // A unit without variants answers with a placeholder, not an empty text.
        QCOMPARE(empty->defaultLanguageText(), QStringLiteral("[TU]"));
        QCOMPARE(empty->totalCharacterCount(), 0);
        QVERIFY(empty->segValuesAsLanguageKeyedDictionary().isEmpty());
        QVERIFY(empty->variantsAsLanguageKeyedDictionary().isEmpty());
    }

    // Each derived value is found by its name and made by its own getter.
    void derivedValuesByName_data()
    {
        QTest::addColumn<QString>("record"); // "unit", or the language of one of its variants
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("source text") << "unit" << "sourceLanguageText" << QVariant(QStringLiteral("the big house"));
        QTest::newRow("target text") << "unit" << "targetLanguageText" << QVariant(QStringLiteral("Haus"));
        // The first variant in order counts here, which is the French one, and not the source
        // language.
        QTest::newRow("first text") << "unit" << "defaultLanguageText" << QVariant(QStringLiteral("une maison"));
        // The lengths of all three texts with their spaces: 10 + 13 + 4 = 27.
        QTest::newRow("characters") << "unit" << "totalCharacterCount" << QVariant(qint64(27));
        QTest::newRow("source words") << "unit" << "sourceLanguageWordCount" << QVariant(qint64(3));
        QTest::newRow("target words") << "unit" << "targetLanguageWordCount" << QVariant(qint64(1));
        // Two French words, three English and one German.
        QTest::newRow("all words") << "unit" << "totalWordCount" << QVariant(qint64(6));
        QTest::newRow("texts by language")
            << "unit" << "segValuesAsLanguageKeyedDictionary"
            << QVariant(QVariantMap{{"FR", QStringLiteral("une maison")}, {"EN", QStringLiteral("the big house")},
                                    {"DE", QStringLiteral("Haus")}});
        // The index was never set and reads as 0. No owner resolver is set either, so the name
        // falls back to number and variant count.
        QTest::newRow("unit name") << "unit" << "displayName" << QVariant(QStringLiteral("Unit #0 [3 variants]"));
        QTest::newRow("variant characters") << "en" << "charCount" << QVariant(qint64(13));
        QTest::newRow("variant name") << "en" << "displayName" << QVariant(QStringLiteral("the big house"));
        QTest::newRow("variant words") << "en" << "wordCount" << QVariant(qint64(3));
        // A name that belongs to the other kind of record gives an invalid QVariant.
        QTest::newRow("a variant's value is no unit's") << "unit" << "charCount" << QVariant();
        QTest::newRow("a unit's value is no variant's") << "en" << "sourceLanguageText" << QVariant();
    }

    void derivedValuesByName()
    {
        QFETCH(QString, record);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        TMXModelObject_TU *tu = unit({"fr", "en", "de"}, {"une maison", "the big house", "Haus"});
        // Any name but "unit" is taken as a language code. The cast to the base class gives both
        // branches a common pointer type.
        const TMXModelObject *read = record == u"unit" ? static_cast<TMXModelObject *>(tu) : tu->tuvForLanguage(record);
        QCOMPARE(read->value(key), expected);
    }

    void derivedRecordsByName()
    {
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        TMXModelObject_TU *tu = unit({"en", "de"}, {"The the end", "Ende"});
        TMXModelObject_TUV *en = tu->tuvForLanguage(QStringLiteral("en"));
        TMXModelObject_TUV *de = tu->tuvForLanguage(QStringLiteral("de"));
        // Records travel in a QVariant as pointers to the base class, so they must be taken out as
        // TMXModelObject * and not as the variant's own class.
        QCOMPARE(tu->value(u"sourceLanguageTuv").value<TMXModelObject *>(), en);
        QCOMPARE(tu->value(u"targetLanguageTuv").value<TMXModelObject *>(), de);
        const QVariantMap variants = tu->value(u"variantsAsLanguageKeyedDictionary").toMap();
        QCOMPARE(variants.value(QStringLiteral("DE")).value<TMXModelObject *>(), de);
        QCOMPARE(m_header->value(u"tus").value<TMXModelObject::RecordList>(), TMXModelObject::RecordList{tu});
        QCOMPARE(m_header->value(u"documentInitialized"), QVariant(false));

        QVERIFY(en->words() != en->uniqueWords()); // "The" and "the" are one word of two spellings
        QCOMPARE(en->value(u"words"), QVariant::fromValue(en->words()));
        QCOMPARE(en->value(u"uniqueWords"), QVariant::fromValue(en->uniqueWords()));
    }

    // Set by name, the source and target texts change their variant's text; a value that is
    // only derived changes nothing.
    void derivedValuesSetByName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("source text") << "sourceLanguageText" << "new" << "Haus";
        QTest::newRow("target text") << "targetLanguageText" << "house" << "new";
        QTest::newRow("read-only") << "totalCharacterCount" << "house" << "Haus";
    }

    void derivedValuesSetByName()
    {
        QFETCH(QString, key);
        QFETCH(QString, source);
        QFETCH(QString, target);
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        TMXModelObject_TU *tu = unit({"en", "de"}, {"house", "Haus"});
        // A derived value without a setter makes setValue() warn. The warning has to be announced
        // before the call, and only for such keys, since QTest fails a test whose announced
        // message never comes.
        if (!tu->entity().derivedValue(key)->set)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has no property")));
        tu->setValue(key, QStringLiteral("new"));
        QCOMPARE(tu->sourceLanguageText(), source);
        QCOMPARE(tu->targetLanguageText(), target);
    }

    // Setting any of a variant's word values by name drops its kept words.
    void wordCachesDroppedByName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("words") << "words";
        QTest::newRow("unique words") << "uniqueWords";
        QTest::newRow("word count") << "wordCount";
    }

    void wordCachesDroppedByName()
    {
        QFETCH(QString, key);
        TMXModelObject_TUV *en = unit({"en"}, {"one two"})->tuvs().first();
        // This first count fills the cache that the rest of the test relies on.
        QCOMPARE(en->wordCount(), qint64(2));
        en->setPrimitiveSegValue(u"one two three"); // unobserved: the kept words stay
        QCOMPARE(en->wordCount(), qint64(2));
        // The empty value is not stored as words: setting it only drops the cache, so the next
        // count splits the present text and finds three.
        en->setValue(key, {});
        QCOMPARE(en->wordCount(), qint64(3));
    }

    void displayName_data()
    {
        QTest::addColumn<QVariant>("mode"); // invalid: an owner without a display mode
        QTest::addColumn<QString>("tuid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("source") << QVariant(0) << "" << "house";
        QTest::newRow("target") << QVariant(1) << "" << "Haus";
        QTest::newRow("tuid") << QVariant(2) << "17" << "TU 17";
        // Mode 2 asks for the tuid. Without one the name falls back to index and variant count, as
        // it does for a mode it does not know.
        QTest::newRow("tuid missing") << QVariant(2) << "" << "Unit #3 [2 variants]";
        QTest::newRow("unknown mode") << QVariant(7) << "17" << "Unit #3 [2 variants]";
        QTest::newRow("owner without mode") << QVariant() << "17" << "Unit #3 [2 variants]";
    }

    void displayName()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, tuid);
        QFETCH(QString, expected);
        ModeOwner owner;
        QObject plainOwner;
        if (mode.isValid())
            owner.m_mode = mode.toInt();
        QObject *chosen = mode.isValid() ? static_cast<QObject *>(&owner) : &plainOwner;
        // The resolver gives the same owner for any store. It keeps a copy of the pointer, so both
        // owners must live until the name has been read.
        RecordStore::setOwnerResolver([chosen](const RecordStore *) { return chosen; });
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        TMXModelObject_TU *tu = unit({"en", "de"}, {"house", "Haus"});
        // A number other than the default 0 shows that the fallback name takes it from the unit.
        tu->setPrimitiveValue(u"index", 3);
        if (!tuid.isEmpty())
            tu->setPrimitiveValue(u"tuid", tuid);
        QCOMPARE(tu->displayName(), expected);
    }

    void faultsAnswerNothing()
    {
        TMXModelObject_TU *tu = unit({"en"});
        // With the source language set, the null answers below come from the reset and not from a
        // missing language.
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        // This resets the store's contents and not the pointer to it, unlike m_store.reset() in
        // cleanup(). The unit must still be callable afterwards and answer null for its variants.
        m_store->reset();
        QCOMPARE(tu->sourceLanguageTuv(), nullptr);
        QCOMPARE(tu->tuvForLanguage(QStringLiteral("en")), nullptr);
    }
};

TARVEL_TEST_CLASS(tst_TMXModelObject_TU)

#include "tst_TMXModelObject_TU.moc"
