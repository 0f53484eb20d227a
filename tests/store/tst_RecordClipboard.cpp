/*
 * Exercises RecordClipboard in both directions against a store that init() fills with five units,
 * u0 to u4. The tests copy into a QMimeData, or build record data through a second, temporary
 * store, then paste it and compare the outcome as short strings that show each record with its
 * index. Tests that undo a paste open and close the undo group themselves, then check that the old
 * numbering is back. m_document plays the editor document; the store finds it only through the
 * static owner resolver, which a test sets and cleanup() clears.
 */
#include "FakeDocument.h"
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSegmentText.h>

#include <foundation/UndoManager.h>

#include <QDataStream>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using RecordList = TMXModelObject::RecordList;

namespace {
// Spelled out rather than asked of RecordClipboard, so that a change of the type names fails the
// tests. The last part is the entity name.
const QString s_unitType = QStringLiteral("application/x-org.tarvel.tu");
const QString s_variantType = QStringLiteral("application/x-org.tarvel.tuv");
} // namespace

/*
 * Units and variants on the clipboard: plain text for other programs and record data that the
 * editor pastes back as the same records, numbered into place; data that does not read back
 * pastes nothing.
 */
class tst_RecordClipboard : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // One object serves all tests, so init() resets its fields. As a member it outlives the
    // resolver's lambda being in use, which hands out its address.
    FakeDocument m_document;

    // Variants get the indexes 0, 1, 2 and so on in the order of the list, whatever their
    // languages. The unit's index is the caller's choice: init() takes 0 to 4, so the tests go on
    // from 5.
    TMXModelObject_TU *unit(const QString &tuid, qint64 index, const QList<std::pair<QString, QString>> &variants)
    {
        TMXModelObject_TU *tu = addUnit(*m_store, m_header, index, tuid);
        qint64 n = 0;
        for (const auto &[lang, text] : variants)
            addVariant(*m_store, tu, lang, text, n++);
        return tu;
    }

    // "u0:0 u1:1 ...": the live units in index order, pasted ones by their tuid too.
    QString numbering() const
    {
        // The stored index is printed, not the position in the list, so a gap or an index given
        // twice shows up in the comparison.
        const RecordList units = m_store->fetch(m_store->model().tu(), {}, {SortDescriptor(QStringLiteral("index"))});
        QStringList parts;
        for (const TMXModelObject *tu : units)
            parts.append(QStringLiteral("%1:%2").arg(tu->value(u"tuid").toString()).arg(tu->index()));
        return parts.join(QLatin1Char(' '));
    }

    // "en=Hello:0 ...": a unit's variants in index order.
    static QString numbering(const TMXModelObject_TU *tu)
    {
        QStringList parts;
        for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
            parts.append(QStringLiteral("%1=%2:%3").arg(tuv->xml__lang(), tuv->segValue()).arg(tuv->index()));
        return parts.join(QLatin1Char(' '));
    }

    // Pending changes are processed before the undo, so that nothing of the paste is still
    // waiting, and again after it, so that the checks see the settled result. Call it after
    // endUndoGroup(), as both callers do.
    void undo()
    {
        m_store->processPendingChanges();
        m_store->undoManager()->undo();
        m_store->processPendingChanges();
    }

    // Record data of the given entity made from `dictionaries`, as a copy from another document would leave it.
    std::unique_ptr<QMimeData> recordData(const QString &entityName, const QList<QVariantMap> &dictionaries)
    {
        // The records live only as long as this local store. The QMimeData holds their bytes, not
        // the records, so it stays usable after the function returns.
        RecordStore source;
        RecordList records;
        for (const QVariantMap &d : dictionaries) {
            TMXModelObject *r = source.insertNewRecord(entityName);
            r->initFromDictionaryRepresentation(d);
            records.append(r);
        }
        auto data = std::make_unique<QMimeData>();
        RecordClipboard::setDataForEntities(records, entityName, data.get());
        return data;
    }

    // The record data as the records' dictionary forms streamed by QDataStream, as a paste reads it.
    static QByteArray streamOfDictionaryForms(const RecordList &records)
    {
        QList<QVariantMap> forms;
        for (const TMXModelObject *r : records)
            forms.append(r->dictionaryRepresentation());
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixes the encoding before the first value is written, so the bytes do not depend on the
        // Qt version the test is built with.
        out.setVersion(QDataStream::Qt_6_0);
        // A magic number and format number 1 come before the list;
        // dataThatDoesNotReadBackPastesNothing_data() varies them to get data refused.
        out << quint32(0x54524543) << quint32(1) << forms;
        return bytes;
    }

    // A unit with a value of each kind a record holds, in variants, notes and props.
    TMXModelObject_TU *richUnit()
    {
        TMXModelObject_TU *tu =
            unit(QStringLiteral("rich"), 1234567890123, {{QStringLiteral("en"), QStringLiteral("Save")}});
        tu->setPrimitiveValue(u"usagecount", 7);
        // One date in UTC and one with an offset of 3600 seconds, so that both ways of giving a
        // time zone go through the stream.
        tu->setPrimitiveValue(u"creationdate", QDateTime(QDate(2009, 4, 1), QTime(12, 30), Qt::UTC));
        tu->setPrimitiveValue(u"changedate", QDateTime(QDate(2011, 2, 3), QTime(4, 5, 6), Qt::OffsetFromUTC, 3600));
        tu->setPrimitiveValue(u"creationid", QString());
        TMXModelObject_TUV *tagged = addVariant(*m_store, tu, QStringLiteral("de-CH"), {}, 1);
        const QString text = QStringLiteral("Öffnen <ph x=\"1\"/> \u2028\U0001F600");
        // The tag is given as start and length in the text: "Öffnen " takes positions 0 to 6, so
        // the tag starts at 7, and <ph x="1"/> is 11 characters long. The last character lies
        // outside the 16-bit range and takes two QChars.
        tagged->setPrimitiveSegText(TMXSegmentText(text, {{7, 11}}));
        tagged->setPrimitiveValue(u"changeid", QStringLiteral("\t\\"));
        // An empty text here and a null one in the next variant: QDataStream writes the two
        // differently, so a comparison of bytes can tell them apart.
        addVariant(*m_store, tu, QStringLiteral("fr"), QStringLiteral(""), 2);
        addVariant(*m_store, tu, QString(), {}, 3); // no language, no text
        // Both the unit and one of its variants get a note and a prop, so nested records occur at
        // two levels of the dictionary form.
        for (TMXModelObject *owner : RecordList{tu, tagged}) {
            TMXModelObject *note = m_store->insertNewRecord(u"note");
            note->setPrimitiveValue(u"nodeValue", QStringLiteral("checked"));
            note->setPrimitiveValue(u"xml__lang", QStringLiteral("en"));
            owner->addRecord(u"notes", note);
            TMXModelObject *prop = m_store->insertNewRecord(u"prop");
            prop->setPrimitiveValue(u"type", QStringLiteral("x-client"));
            prop->setPrimitiveValue(u"nodeValue", QStringLiteral("Acme"));
            owner->addRecord(u"props", prop);
        }
        return tu;
    }

    // The keys are the record's property names, as initFromDictionaryRepresentation() takes them.
    // There is no index among them: the paste has to number the variant.
    static QVariantMap variantForm(const QString &lang, const QString &text)
    {
        return {{QStringLiteral("xml__lang"), lang}, {QStringLiteral("segValue"), text}};
    }

    // Variants nest as a list of their own forms under "tuvs". The tuid doubles as the English
    // text, and here too the index is left to the paste.
    static QVariantMap unitForm(const QString &tuid)
    {
        return {{QStringLiteral("tuid"), tuid},
                {QStringLiteral("tuvs"), QVariantList{variantForm(QStringLiteral("en"), tuid)}}};
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
        for (int i = 0; i < 5; ++i)
            unit(QStringLiteral("u%1").arg(i), i, {{QStringLiteral("en"), QStringLiteral("Text %1").arg(i)}});
        // Making the units must not count as something to undo: with the actions removed, a test
        // starts with an empty undo stack, which pasteWithoutRecordTypeIsQuiet() relies on.
        m_store->processPendingChanges();
        m_store->undoManager()->removeAllActions();
        m_document.header = nullptr;
        m_document.insertedTus.clear();
        m_document.insertedFrom = -1;
    }

    void cleanup()
    {
        // The resolver is static and its lambda holds this test object, so it would otherwise
        // carry over into later tests. It goes before the store does, so that nothing looks up a
        // document while the store is torn down.
        RecordStore::setOwnerResolver({});
        m_store.reset();
    }

    // An empty clipboard answers with false and no bytes. After a copy the stored data equals the
    // bytes that setDataForEntities() returned, and it is found under its own entity only: a
    // header on the clipboard does not pass for a unit.
    void recordTypesAreNamedByEntity()
    {
        QCOMPARE(RecordClipboard::pasteboardDataNameForEntity(QStringLiteral("tu")), s_unitType);
        QCOMPARE(RecordClipboard::pasteboardDataName(*m_header), QStringLiteral("application/x-org.tarvel.header"));
        QMimeData data;
        QVERIFY(!RecordClipboard::pasteboardContainsDataForCreationOfEntity(&data, QStringLiteral("tu")));
        QVERIFY(RecordClipboard::pasteboardDataForCreationOfEntity(&data, QStringLiteral("tu")).isEmpty());
        const QByteArray bytes = RecordClipboard::setDataForEntities({m_header}, QStringLiteral("header"), &data);
        QVERIFY(RecordClipboard::pasteboardContainsDataForCreationOfEntity(&data, QStringLiteral("header")));
        QCOMPARE(RecordClipboard::pasteboardDataForCreationOfEntity(&data, QStringLiteral("header")), bytes);
        QVERIFY(!RecordClipboard::pasteboardContainsDataForCreationOfEntity(&data, QStringLiteral("tu")));
    }

    void copyUnitsAsTextAndRecords_data()
    {
        QTest::addColumn<bool>("allVariants");
        QTest::addColumn<QString>("text");
        // Both rows expect the same text, because the two units have no languages but en and fr,
        // and these sort into the order source, target. The second unit has no French variant, so
        // its line ends in a tab with an empty cell after it.
        QTest::newRow("source and target") << false << "EN\tFR\nHello\tBonjour\nYes\t";
        QTest::newRow("all variants") << true << "EN\tFR\nHello\tBonjour\nYes\t";
    }

    void copyUnitsAsTextAndRecords()
    {
        QFETCH(bool, allVariants);
        QFETCH(QString, text);
        const QList<TMXModelObject_TU *> units{
            unit(QStringLiteral("a"), 5, {{QStringLiteral("en"), QStringLiteral("Hello")}, {QStringLiteral("fr"), QStringLiteral("Bonjour")}}),
            unit(QStringLiteral("b"), 6, {{QStringLiteral("en"), QStringLiteral("Yes")}})};
        QMimeData data;
        // A copy has to replace the whole clipboard: this type must be gone from the formats
        // compared below.
        data.setData(QStringLiteral("application/x-other"), "left over");
        // With allVariants set neither source nor target text is asked for, though both languages
        // are still passed; the columns then come from the units themselves. The languages are
        // given in upper case while the units have "en" and "fr", so they must match regardless of
        // case.
        RecordClipboard::copyTUsFromArray(units, &data,
                                          {.allVariants = allVariants,
                                           .getSourceText = !allVariants,
                                           .sourceLanguage = QStringLiteral("EN"),
                                           .getTargetText = !allVariants,
                                           .targetLanguage = QStringLiteral("FR"),
                                           .addLineBreaks = true,
                                           .trimWhitespace = true});
        QCOMPARE(data.formats(), (QStringList{QStringLiteral("text/plain"), s_unitType}));
        QCOMPARE(data.text(), text);
        QCOMPARE(QString::fromUtf8(data.data(QStringLiteral("text/plain"))), text);
    }

    // Every kind of value a record holds comes back: texts, numbers, dates, variants, notes, props.
    void unitsRoundTripThroughTheClipboard()
    {
        TMXModelObject_TU *tu = unit(QStringLiteral("rich"), 5, {{QStringLiteral("en"), QStringLiteral("Save")},
                                                                 {QStringLiteral("de"), QStringLiteral("Sichern")}});
        tu->setPrimitiveValue(u"usagecount", 7);
        tu->setPrimitiveValue(u"creationdate", QDateTime(QDate(2009, 4, 1), QTime(12, 30), Qt::UTC));
        TMXModelObject *note = m_store->insertNewRecord(u"note");
        note->setPrimitiveValue(u"nodeValue", QStringLiteral("checked"));
        tu->addRecord(u"notes", note);
        TMXModelObject *prop = m_store->insertNewRecord(u"prop");
        prop->setPrimitiveValue(u"type", QStringLiteral("x-client"));
        prop->setPrimitiveValue(u"nodeValue", QStringLiteral("Acme"));
        tu->tuvs().first()->addRecord(u"props", prop);
        // Taken before the copy, so that the comparison would also notice a copy that changed the
        // unit.
        const QVariantMap original = tu->dictionaryRepresentation();

        QMimeData clipboard;
        RecordClipboard::copyTUsFromArray({tu}, &clipboard, {.allVariants = true});
        RecordStore other;
        // The other store needs a header of its own: without a document, pasted units become
        // children of the store's header.
        TMXModelObject_Header *otherHeader = other.insertNewHeader();
        const QList<TMXModelObject_TU *> pasted = RecordClipboard::pasteTusFromPasteboard(&clipboard, &other, 0);
        QCOMPARE(pasted.size(), 1);
        // The original is at index 5 and the paste starts at 0, so the two forms can be equal only
        // if a form leaves the unit's index out.
        QCOMPARE(pasted.first()->dictionaryRepresentation(), original);
        // A date that came back as text could still look right when printed, so the type is
        // checked as well.
        QCOMPARE(pasted.first()->value(u"creationdate").typeId(), QMetaType::QDateTime);
        QCOMPARE(pasted.first()->parent(), otherHeader);
        QCOMPARE(pasted.first()->tuvs().size(), 2);
    }

    // What paste reads, byte for byte, whatever the records hold: also another version of the
    // program reads it.
    void recordDataIsTheStreamOfTheDictionaryForms()
    {
        TMXModelObject_TU *rich = richUnit();
        // A unit with no tuid and no variants, the opposite of the rich one.
        TMXModelObject_TU *bare = addUnit(*m_store, m_header, 9);
        const RecordList units{rich, bare, m_store->fetch(m_store->model().tu()).first()};
        // With nullptr for the QMimeData the bytes are just returned. Both sides get the same
        // list, so it does not matter which unit the unsorted fetch puts first.
        QCOMPARE(RecordClipboard::setDataForEntities(units, QStringLiteral("tu"), nullptr), streamOfDictionaryForms(units));
        const RecordList variants(rich->tuvs().begin(), rich->tuvs().end());
        QCOMPARE(RecordClipboard::setDataForEntities(variants, QStringLiteral("tuv"), nullptr),
                 streamOfDictionaryForms(variants));
        m_header->setPrimitiveValue(u"srclang", QStringLiteral("en"));
        QCOMPARE(RecordClipboard::setDataForEntities({m_header}, QStringLiteral("header"), nullptr),
                 streamOfDictionaryForms({m_header}));
        // An empty list still gives a complete stream: magic number, format number and a list of
        // no forms.
        QCOMPARE(RecordClipboard::setDataForEntities({}, QStringLiteral("tu"), nullptr), streamOfDictionaryForms({}));
    }

    // The copy of a unit of every kind of value pastes back as the same unit, tags and all.
    void richUnitsPasteBackAsTheyWere()
    {
        TMXModelObject_TU *rich = richUnit();
        QMimeData clipboard;
        RecordClipboard::copyTUsFromArray({rich}, &clipboard, {.allVariants = true});
        RecordStore other;
        other.insertNewHeader();
        const QList<TMXModelObject_TU *> pasted = RecordClipboard::pasteTusFromPasteboard(&clipboard, &other, 0);
        QCOMPARE(pasted.size(), 1);
        QCOMPARE(pasted.first()->dictionaryRepresentation(), rich->dictionaryRepresentation());
        // The variant at 1 is the de-CH one from richUnit(). Its tag range is compared on its own,
        // so that a paste which kept the text but lost the tag would be noticed.
        QCOMPARE(pasted.first()->tuvs().at(1)->segText().tags(), (QList<TMXSegmentMarkup::Tag>{{7, 11}}));
    }

    // A column per language, whatever the case of its codes in the units; a unit without a
    // variant of the language has an empty cell.
    void allVariantsTextHasAColumnPerLanguage()
    {
        const QList<TMXModelObject_TU *> units{
            unit(QStringLiteral("a"), 5,
                 {{QStringLiteral("fr"), QStringLiteral(" Oui\t")}, {QStringLiteral("en"), QStringLiteral("Yes")}}),
            unit(QStringLiteral("b"), 6,
                 {{QStringLiteral("EN"), QStringLiteral("No\\")}, {QStringLiteral("de"), QStringLiteral("Nein")}})};
        // With trimming, " Oui" and its tab become "Oui". The first unit has no German variant and
        // the second no French one, so their lines begin and end with an empty cell. The single
        // backslash in the second unit's English text is written as two.
        QCOMPARE(TabSeparatedText::tabDelimitedStringRepresentationForAllVariants(units, true),
                 QStringLiteral("DE\tEN\tFR\n\tYes\tOui\nNein\tNo\\\\\t"));
        // Without trimming the leading space stays and the tab inside the text is written as a
        // backslash and a t, so that it cannot be taken for the end of the cell.
        QCOMPARE(TabSeparatedText::tabDelimitedStringRepresentationForAllVariants(units, false),
                 QStringLiteral("DE\tEN\tFR\n\tYes\t Oui\\t\nNein\tNo\\\\\t"));
    }

    void pasteUnits_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("expected");
        // The first pasted unit gets the index start, and units from there on move up by the
        // number pasted. With start 3, p0 and p1 take 3 and 4 and u3 goes from 3 to 5. The start 5
        // is one past the last unit, so nothing moves.
        QTest::newRow("at the top") << qint64(0) << true << "p0:0 p1:1 u0:2 u1:3 u2:4 u3:5 u4:6";
        QTest::newRow("in the middle") << qint64(3) << true << "u0:0 u1:1 u2:2 p0:3 p1:4 u3:5 u4:6";
        QTest::newRow("at the end") << qint64(5) << true << "u0:0 u1:1 u2:2 u3:3 u4:4 p0:5 p1:6";
        QTest::newRow("no document") << qint64(3) << false << "u0:0 u1:1 u2:2 p0:3 p1:4 u3:5 u4:6";
    }

    void pasteUnits()
    {
        QFETCH(qint64, start);
        QFETCH(bool, withDocument);
        QFETCH(QString, expected);
        // A second header beside m_header, so that the parent of the pasted units tells which one
        // the paste chose: the document's if there is a document, else m_header.
        TMXModelObject_Header *documentHeader = m_store->insertNewHeader();
        m_document.header = documentHeader;
        // Answers for this store only. The temporary store inside recordData() gets null and so
        // has no document.
        if (withDocument)
            RecordStore::setOwnerResolver([this](const RecordStore *s) { return s == m_store.get() ? &m_document : nullptr; });
        const auto data = recordData(QStringLiteral("tu"), {unitForm(QStringLiteral("p0")), unitForm(QStringLiteral("p1"))});

        m_store->beginUndoGroup(QStringLiteral("Paste translation units"));
        const QList<TMXModelObject_TU *> pasted = RecordClipboard::pasteTusFromPasteboard(data.get(), m_store.get(), start);
        m_store->endUndoGroup();
        QCOMPARE(pasted.size(), 2);
        QCOMPARE(numbering(), expected);
        for (TMXModelObject_TU *tu : pasted) {
            QCOMPARE(tu->parent(), withDocument ? documentHeader : m_header);
            QCOMPARE(tu->tuvs().size(), 1);
        }
        // The document is told of the new units and of the index they start at. Without a document
        // the fields keep what init() gave them, an empty list and -1.
        QCOMPARE(m_document.insertedTus, withDocument ? pasted : QList<TMXModelObject_TU *>());
        QCOMPARE(m_document.insertedFrom, withDocument ? start : -1);

        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        // Undoing an insertion marks the record as deleted and does not free it, so the pointer
        // can still be asked.
        QVERIFY(pasted.first()->isDeleted());
    }

    void dataThatDoesNotReadBackPastesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const auto stream = [](quint32 magic, quint32 version, const auto &content) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << magic << version << content;
            return bytes;
        };
        const quint32 magic = 0x54524543;
        // A stream that is sound in every part; the rows for cut and trailing bytes change nothing
        // but its end.
        const QByteArray good = stream(magic, 1, QList<QVariantMap>{QVariantMap{{QStringLiteral("tuid"), QStringLiteral("x")}}});
        QTest::newRow("not record data") << QByteArray("<tu tuid=\"x\"/>") << "not record data";
        QTest::newRow("empty") << QByteArray() << "not record data";
        // The list itself is well formed, so the format number alone has to get the data refused.
        QTest::newRow("another format") << stream(magic, 2, QList<QVariantMap>{}) << "of format 2";
        QTest::newRow("cut short") << good.first(good.size() - 3) << "cut short";
        // Here the list reads back whole, but two bytes are left over, which counts as damage just
        // as missing bytes do.
        QTest::newRow("trailing bytes") << good + QByteArray("xx") << "cut short";
        // QDataStream reads a byte array back without trouble, so this row needs a check of the
        // value types and not only of the stream's state.
        QTest::newRow("foreign value")
            << stream(magic, 1, QList<QVariantMap>{QVariantMap{{QStringLiteral("tuid"), QByteArray("x")}}}) << "values";
        QTest::newRow("a list of texts") << stream(magic, 1, QStringList{QStringLiteral("x")}) << "corrupt";
    }

    void dataThatDoesNotReadBackPastesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        auto *tu = static_cast<TMXModelObject_TU *>(m_store->fetch(m_store->model().tu()).first());
        QMimeData data;
        // The same bytes go under both types, so each row tests the paste of units and the paste
        // of variants.
        data.setData(s_unitType, bytes);
        data.setData(s_variantType, bytes);
        const QRegularExpression warning(QStringLiteral("nothing pasted from .* - .*%1").arg(reason));
        QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(RecordClipboard::pasteTusFromPasteboard(&data, m_store.get(), 0).isEmpty());
        // ignoreMessage() covers a single message, so the second paste needs its own call. A
        // message that is announced but does not come fails the test.
        QTest::ignoreMessage(QtWarningMsg, warning);
        // The lists start with an entry, so the check that they are empty proves that the paste
        // clears them even when it fails.
        QList<TMXModelObject_TUV *> updated{nullptr}, created{nullptr};
        QVERIFY(RecordClipboard::pasteTuvsFromPasteboard(&data, tu, 0, true, &updated, &created).isEmpty());
        QVERIFY(updated.isEmpty() && created.isEmpty());
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        QCOMPARE(numbering(tu), QStringLiteral("en=Text 0:0"));
    }

    void pasteWithoutRecordTypeIsQuiet()
    {
        QMimeData data;
        // Text that looks like a table of variants, but without a record type. Unlike damaged
        // record data this is no error: all three ways to paste return an empty list and leave
        // nothing to undo.
        data.setText(QStringLiteral("en\tfr\rHello\tBonjour"));
        auto *tu = static_cast<TMXModelObject_TU *>(m_store->fetch(m_store->model().tu()).first());
        QVERIFY(RecordClipboard::pasteTusFromPasteboard(&data, m_store.get(), 0).isEmpty());
        QVERIFY(RecordClipboard::pasteTuvsFromPasteboard(&data, tu, 0, false).isEmpty());
        QVERIFY(RecordOrdering::createIndexedEntitiesWithEntityName(QStringLiteral("note"), &data, tu, QStringLiteral("notes"),
                                                                    0, m_store.get()).isEmpty());
        QVERIFY(!m_store->undoManager()->canUndo());
    }

    void copyVariants_data()
    {
        QTest::addColumn<bool>("textOnly");
        QTest::addColumn<QString>("text");
        // The codes appear as the variants have them, in lower case, unlike the upper-case column
        // heads in a copy of units. The text-only row has no codes and one variant per line.
        QTest::newRow("codes and texts") << false << "en\tfr\nHello\tBonjour";
        QTest::newRow("text only") << true << "Hello\nBonjour";
    }

    void copyVariants()
    {
        QFETCH(bool, textOnly);
        QFETCH(QString, text);
        TMXModelObject_TU *tu = unit(QStringLiteral("a"), 5, {{QStringLiteral("en"), QStringLiteral("Hello")}, {QStringLiteral("fr"), QStringLiteral("Bonjour")}});
        RecordListController variants(m_store.get(), m_store->model().tuv());
        variants.setSelectedObjects({tu->tuvs().at(0), tu->tuvs().at(1)});
        QCOMPARE(variants.selectedRecords().size(), 2);
        QMimeData clipboard;
        RecordClipboard::copyTUVsFromSelectionOfArrayController(&variants, &clipboard, textOnly);
        const QMimeData *data = &clipboard;
        // The record type is there in both rows: textOnly changes just the plain text. That is why
        // the paste below gets the languages back even after a text-only copy.
        QCOMPARE(data->formats(), (QStringList{QStringLiteral("text/plain"), s_variantType}));
        QCOMPARE(data->text(), text);

        TMXModelObject_TU *target = unit(QStringLiteral("b"), 6, {});
        m_store->beginUndoGroup(QStringLiteral("Paste variants"));
        RecordClipboard::pasteTuvsFromPasteboard(data, target, 0, false);
        m_store->endUndoGroup();
        QCOMPARE(numbering(target), QStringLiteral("en=Hello:0 fr=Bonjour:1"));
    }

    void pasteVariants_data()
    {
        QTest::addColumn<QStringList>("pasted"); // "lang=text"
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("updated");
        QTest::addColumn<QStringList>("created");
        const QStringList itDe{"it=Ciao", "de=Hallo"};
        // The unit has en, fr and de at 0, 1 and 2. Pasting two variants at 1 gives them 1 and 2
        // and moves fr to 3 and de to 4; without replacing, the unit ends up with two German
        // variants.
        QTest::newRow("added") << itDe << qint64(1) << false << "en=Hi:0 it=Ciao:1 de=Hallo:2 fr=Salut:3 de=Tag:4"
                               << QStringList{} << QStringList{"it", "de"};
        // The unit's own German variant takes the new text and its place among the pasted ones, at
        // 2. Only the Italian one is new, so fr moves to 3 and no second German variant appears.
        QTest::newRow("replacing the same language")
            << itDe << qint64(1) << true << "en=Hi:0 it=Ciao:1 de=Hallo:2 fr=Salut:3" << QStringList{"de"} << QStringList{"it"};
        // The match ignores case, and the variant takes over the pasted code as well: de becomes
        // DE and moves to the start.
        QTest::newRow("replacing, codes differ in case")
            << QStringList{"DE=Hallo"} << qint64(0) << true << "DE=Hallo:0 en=Hi:1 fr=Salut:2" << QStringList{"DE"} << QStringList{};
        QTest::newRow("at the end") << QStringList{"it=Ciao"} << qint64(3) << false << "en=Hi:0 fr=Salut:1 de=Tag:2 it=Ciao:3"
                                    << QStringList{} << QStringList{"it"};
        // A language twice on the clipboard replaces the unit's variant once and adds the other.
        QTest::newRow("one language twice, replacing")
            << QStringList{"de=Hallo", "de=Servus"} << qint64(0) << true << "de=Hallo:0 de=Servus:1 en=Hi:2 fr=Salut:3"
            << QStringList{"de"} << QStringList{"de"};
    }

    void pasteVariants()
    {
        QFETCH(QStringList, pasted);
        QFETCH(qint64, start);
        QFETCH(bool, replace);
        QFETCH(QString, expected);
        QFETCH(QStringList, updated);
        QFETCH(QStringList, created);
        TMXModelObject_TU *tu = unit(QStringLiteral("a"), 5, {{QStringLiteral("en"), QStringLiteral("Hi")},
                                                              {QStringLiteral("fr"), QStringLiteral("Salut")},
                                                              {QStringLiteral("de"), QStringLiteral("Tag")}});
        // Kept to check that replacing changes this very record and does not put a new one in its
        // place.
        TMXModelObject_TUV *oldDe = tu->tuvs().at(2);
        // The unit's creation is settled before the paste's group opens, so that the undo below
        // takes back the paste and leaves the unit its three variants.
        m_store->processPendingChanges();
        QList<QVariantMap> forms;
        // The code is what stands before the first equals sign and the text is all that follows
        // it.
        for (const QString &p : pasted)
            forms.append(variantForm(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1)));
        const auto data = recordData(QStringLiteral("tuv"), forms);

        QList<TMXModelObject_TUV *> updatedTuvs, createdTuvs;
        m_store->beginUndoGroup(QStringLiteral("Paste variants"));
        const QList<TMXModelObject_TUV *> result =
            RecordClipboard::pasteTuvsFromPasteboard(data.get(), tu, start, replace, &updatedTuvs, &createdTuvs);
        m_store->endUndoGroup();
        QCOMPARE(numbering(tu), expected);
        const auto codes = [](const QList<TMXModelObject_TUV *> &tuvs) {
            QStringList list;
            for (const TMXModelObject_TUV *tuv : tuvs)
                list.append(tuv->xml__lang());
            return list;
        };
        QCOMPARE(codes(updatedTuvs), updated);
        QCOMPARE(codes(createdTuvs), created);
        // The result lists the updated variants before the created ones, not in the order pasted:
        // for it and de with de replaced, it is de, then it.
        QCOMPARE(result, updatedTuvs + createdTuvs);
        QCOMPARE(updatedTuvs.contains(oldDe), !updated.isEmpty());

        undo();
        // Text, code and place of a replaced variant must all come back, even where the paste
        // changed de to DE.
        QCOMPARE(numbering(tu), QStringLiteral("en=Hi:0 fr=Salut:1 de=Tag:2"));
        for (TMXModelObject_TUV *tuv : createdTuvs)
            QVERIFY(tuv->isDeleted());
    }

    void copyUnitsFromListSelection()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        // Selection indexes count rows of the sorted list, so the order by index is what makes 1
        // and 3 stand for u1 and u3.
        units.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
        units.setSelectionIndexes({1, 3});
        QMimeData data;
        RecordClipboard::copyTUsFromSelectionOfArrayController(
            &units, &data, {.getSourceText = true, .sourceLanguage = QStringLiteral("en")});
        // With only the source text asked for there is no line of language codes, just one text
        // per line.
        QCOMPARE(data.text(), QStringLiteral("Text 1\nText 3"));
        const RecordList pasted = RecordOrdering::createIndexedEntitiesWithEntityName(
            QStringLiteral("tu"), &data, m_header, QStringLiteral("tus"), 1, m_store.get());
        // The copies keep their tuids, so u1 and u3 appear twice. Pasted at 1 they take 1 and 2,
        // and the original u1 to u4 move up by two, to 3 to 6.
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u3:2 u1:3 u2:4 u3:5 u4:6"));
        QCOMPARE(pasted.first()->parent(), m_header);
    }
};

TARVEL_TEST_CLASS(tst_RecordClipboard)

#include "tst_RecordClipboard.moc"
