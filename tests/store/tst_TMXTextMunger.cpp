#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXRecordTextAccess.h>
#include <store/TMXTextMunger.h>

#include <text/TMXStringExtensions.h>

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
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        for (qsizetype i = 0; i < langs.size(); ++i) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", langs.at(i));
            if (!texts.at(i).isNull())
                tuv->setPrimitiveValue(u"segValue", texts.at(i));
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        return tu;
    }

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
        QVERIFY(tu->tuvs().at(1)->segValue().isNull());
        QCOMPARE(announced, QStringList{"en segValue"});
        m_store->undoManager()->undo();
        QCOMPARE(texts({tu}), (QStringList{"a  b", QString(), "c"}));
    }

    void loopTUs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("one language") << "German (DE)" << QStringList{" a ", "b", " c ", "d", " e "};
        QTest::newRow("every variant") << "" << QStringList{"a", "b", "c", "d", "e"};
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
        QCOMPARE(tst_TMXTextMunger::texts(units), texts);
    }

    // The property-checking loop of the other family runs over records through the same access.
    void stringExtensionsOverRecords()
    {
        TMXModelObject_TU *tu = unit({"en"}, {"one.\n\n two"});
        tu->setPrimitiveValue(u"tuid", QStringLiteral("x.\n\ny"));
        const QList<void *> records{tu, tu->tuvs().first()};
        TMXStringExtensions::loopObjects(records, u"stringByRemovingMultipleCRs:", kSeg, TMXRecordTextAccess());
        QCOMPARE(tu->tuvs().first()->segValue(), QStringLiteral("one.\rtwo"));
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("x.\n\ny")); // a unit has no segment text
        TMXStringExtensions::loopObjects(records, u"stringByRemovingMultipleCRs:", QStringLiteral("tuid"), TMXRecordTextAccess());
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("x.\ry"));
    }
};

TARVEL_TEST_CLASS(tst_TMXTextMunger)

#include "tst_TMXTextMunger.moc"
