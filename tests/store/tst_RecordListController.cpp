#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/ListTableModel.h>
#include <foundation/UndoManager.h>

#include <QSignalSpy>
#include <QTest>

class tst_RecordListController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<RecordStore> m_store;
    TMXModelObject_Header *m_header = nullptr;

    TMXModelObject_TU *unit(const QString &en, const QString &de)
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        for (const auto &[lang, text] : {std::pair{QStringLiteral("en"), en}, std::pair{QStringLiteral("de"), de}}) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", lang);
            tuv->setPrimitiveValue(u"segValue", text);
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        return tu;
    }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<RecordStore>();
        m_store->setUndoManager(nullptr);
        m_header = m_store->insertNewHeader();
        m_header->setSourceLanguage(QStringLiteral("en"));
        m_header->setTargetLanguage(QStringLiteral("de"));
        unit(QStringLiteral("Save the file"), QStringLiteral("Datei speichern"));
        unit(QStringLiteral("Open the file"), QStringLiteral("Datei öffnen"));
        unit(QStringLiteral("Close"), QStringLiteral("Schließen"));
        m_store->processPendingChanges();
    }

    void cleanup()
    {
        m_store.reset();
    }

    void filtersUnitsThroughTheirVariants()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        QCOMPARE(units.arrangedObjects().size(), 3);
        constexpr TextCompare::Options both = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
        units.setFilterPredicate(Predicate::compare(QStringLiteral("tuvs.segValue"), Predicate::StringOperator::Contains,
                                                    QStringLiteral("OFFNEN"), both));
        QCOMPARE(units.arrangedRecords().size(), 1);
        QCOMPARE(static_cast<TMXModelObject_TU *>(units.arrangedRecords().first())->sourceLanguageText(), QStringLiteral("Open the file"));
        units.setFilterPredicate(Predicate::compare(QStringLiteral("targetLanguageText"), Predicate::StringOperator::BeginsWith,
                                                    QStringLiteral("datei"), TextCompare::CaseInsensitive));
        units.setSortDescriptors({SortDescriptor(QStringLiteral("sourceLanguageText"))});
        QCOMPARE(units.arrangedRecords().size(), 2);
        QCOMPARE(static_cast<TMXModelObject_TU *>(units.arrangedRecords().first())->sourceLanguageText(), QStringLiteral("Open the file"));
    }

    void followsTheHeadersLanguages()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        units.setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"), Predicate::StringOperator::Contains,
                                                    QStringLiteral("datei"), TextCompare::CaseInsensitive));
        QCOMPARE(units.arrangedObjects().size(), 0);
        m_header->setSourceLanguage(QStringLiteral("de"));
        QCOMPARE(units.arrangedObjects().size(), 2);
    }

    void followsInsertionsDeletionsAndEdits()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        ListTableModel model(&units, {{QStringLiteral("sourceLanguageText"), QStringLiteral("Source"), {}},
                                      {QStringLiteral("targetLanguageText"), QStringLiteral("Target"), {}}});
        QCOMPARE(model.rowCount(), 3);

        TMXModelObject_TU *added = unit(QStringLiteral("Print"), QStringLiteral("Drucken"));
        QCOMPARE(model.rowCount(), 3); // not before the store reports its changes
        m_store->processPendingChanges();
        QCOMPARE(model.rowCount(), 4);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        added->tuvForLanguage(QStringLiteral("de"))->setValue(u"segValue", QStringLiteral("Ausdrucken"));
        QCOMPARE(changed.count(), 1); // the variant's edit shows in its unit's row
        QCOMPARE(changed.first().first().toModelIndex().row(), model.rowOf(added));
        QCOMPARE(model.data(model.index(model.rowOf(added), 1)).toString(), QStringLiteral("Ausdrucken"));
        m_store->processPendingChanges();
        QCOMPARE(reset.count(), 0); // an edit is no reason to fetch again

        m_store->deleteRecord(added);
        m_store->processPendingChanges();
        QCOMPARE(model.rowCount(), 3);
        m_store->reset();
        QCOMPARE(model.rowCount(), 0);
    }
};

std::unique_ptr<QObject> makeRecordListControllerTest()
{
    return std::make_unique<tst_RecordListController>();
}

#include "tst_RecordListController.moc"
