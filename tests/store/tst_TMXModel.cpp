/*
 * Pins down the schema that TMXModel::shared() describes: the order of its entities and
 * properties, the kind and inverse of selected ones, and the translation between record names and
 * TMX attribute names. The model is only read here, so the tests need no store and do not depend
 * on each other's order.
 */
#include <TestRunner.h>

#include <store/TMXModel.h>

#include <QTest>

class tst_TMXModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entitiesInDeclaredOrder()
    {
        const TMXModel &m = TMXModel::shared();
        QStringList names;
        for (const EntityDescription *e : m.entities())
            names << e->name();
        // Lists compare in order, so an entity that is added, dropped or moved fails here.
        QCOMPARE(names, (QStringList{"header", "tu", "tuv", "note", "prop"}));

        QStringList tuv;
        for (const PropertyDescription &p : m.tuv().properties())
            tuv << p.name;
        QCOMPARE(tuv, (QStringList{"xml__lang", "segValue", "o_encoding", "datatype", "usagecount", "lastusagedate",
                                   "creationtool", "creationtoolversion", "creationdate", "creationid", "changedate",
                                   "o_tmf", "changeid", "index", "parent", "notes", "props"}));
        QCOMPARE(m.header().properties().first().name, QStringLiteral("creationtool"));
        QCOMPARE(m.prop().properties().first().name, QStringLiteral("type"));
    }

    void propertiesDescribeThemselves()
    {
        const TMXModel &m = TMXModel::shared();
        const PropertyDescription *index = m.tu().attribute(u"index");
        // The pointer is tested first, so a missing attribute fails the check instead of being
        // dereferenced.
        QVERIFY(index && index->transient);
        QCOMPARE(m.tu().attribute(u"usagecount")->type, PropertyDescription::Type::Integer32);
        QCOMPARE(m.header().attribute(u"creationdate")->type, PropertyDescription::Type::Date);
        QVERIFY(m.header().attribute(u"document")->transient);
        QVERIFY(!m.header().attribute(u"srclang")->transient);

        const PropertyDescription *tuvs = m.tu().relationship(u"tuvs");
        QVERIFY(tuvs && tuvs->toMany);
        QCOMPARE(tuvs->destination, QStringLiteral("tuv"));
        QCOMPARE(tuvs->inverse, QStringLiteral("parent"));
        QCOMPARE(m.tuv().relationship(u"parent")->inverse, QStringLiteral("tuvs"));
        QVERIFY(!m.tuv().relationship(u"parent")->toMany);
        QVERIFY(!m.tu().attribute(u"tuvs")); // a relationship is no attribute
        QVERIFY(!m.tu().property(u"nonsense"));
    }

    void namingRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("tmx");
        QTest::newRow("plain") << "creationtool" << "creationtool";
        QTest::newRow("namespace") << "xml__lang" << "xml:lang";
        QTest::newRow("hyphen") << "o_encoding" << "o-encoding";
        // The double underscore has to be taken before the single one: x__a_b gives x:a-b, whereas
        // replacing each underscore alone would give x--a-b.
        QTest::newRow("both") << "x__a_b" << "x:a-b";
    }

    void namingRule()
    {
        QFETCH(QString, record);
        QFETCH(QString, tmx);
        // Each row is checked both ways, so the rule must be reversible for these names.
        QCOMPARE(TMXModel::tmxAttributeName(record), tmx);
        QCOMPARE(TMXModel::recordAttributeName(tmx), record);
    }

    void olderLangSpellingIsXmlLang()
    {
        // This holds in one direction only: xml__lang is written back as xml:lang, as the
        // namespace row shows.
        QCOMPARE(TMXModel::recordAttributeName(u"lang"), QStringLiteral("xml__lang"));
    }
};

TARVEL_TEST_CLASS(tst_TMXModel)

#include "tst_TMXModel.moc"
