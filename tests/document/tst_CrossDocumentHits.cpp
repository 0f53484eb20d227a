/*
 * Searches one or more documents for a term and checks which variants come back, then what a hit
 * still answers once its document is saved, closed, reverted or edited. The documents are built in
 * memory by untitledDocument or read from a file in a temporary directory, and search() gets plain
 * pointers, so the tests keep the ownership. Hits are addressed by their position in the result.
 * Their texts stay readable after the records are gone, while variant() turns null, and
 * documentState() tells whether the document is current, closed or reverted.
 */
#include <TestRunner.h>

#include "DocumentFixtures.h"
#include "../support/RecordFixtures.h"

#include <document/CrossDocumentHits.h>
#include <store/TMXModelObject_Header.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QTemporaryDir>

#include <memory>

using namespace DocumentFixtures;
using State = TMXDocumentReference::State;

namespace {
// An untitled document holding one unit per entry of `variants`: {code, text} pairs.
std::unique_ptr<TMXDocument> untitledDocument(const QList<QList<std::pair<QString, QString>>> &units)
{
    // Units are numbered from 1, because index is raised before it is used. The pending changes
    // are processed once, after the last insertion, so a search finds the whole content settled.
    auto document = std::make_unique<TMXDocument>();
    RecordStore &store = *document->store();
    TMXModelObject_Header *header = document->TMXheader();
    qint64 index = 0;
    for (const auto &variants : units) {
        TMXModelObject_TU *tu = addUnit(store, header, ++index);
        for (const auto &[code, text] : variants)
            addVariant(store, tu, code, text);
    }
    store.processPendingChanges();
    return document;
}

QStringList textsOf(const CrossDocumentHits &hits)
{
    QStringList texts;
    for (qsizetype hit = 0; hit < hits.size(); ++hit)
        texts << hits.text(hit);
    return texts;
}
} // namespace

class tst_CrossDocumentHits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsVariantsBySpec_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // The search takes the language as a display name, not as a code, so the rows have the
        // transformer build it.
        const QString english = TMXLanguageCodeTransformer::languageCodeToDisplayName(QStringLiteral("en"), false, false);
        QTest::newRow("empty term") << QString() << false << QString() << QStringList();
        QTest::newRow("empty term with a language") << QString() << false << english << QStringList();
        QTest::newRow("case and diacritics ignored")
            << "cafe" << false << QString() << QStringList{"Café au lait", "un café", "CAFE noir", "cafe", "old cafe"};
        // The one flag governs case and accents together: with it on, "cafe" loses "Café au lait",
        // "un café" and "CAFE noir" and keeps two of the five hits.
        QTest::newRow("case and diacritics matter") << "cafe" << true << QString() << QStringList{"cafe", "old cafe"};
        QTest::newRow("exact") << "café" << true << QString() << QStringList{"un café"};
        // English takes in en, en-US and EN-us. The enm variant "old cafe" must stay out although
        // its code starts with the same two letters, so comparing code prefixes would fail here.
        QTest::newRow("a language with its regional forms, in any case")
            << "cafe" << false << english << QStringList{"Café au lait", "CAFE noir", "cafe"};
        QTest::newRow("a regional form alone")
            << "cafe" << false
            << TMXLanguageCodeTransformer::languageCodeToDisplayName(QStringLiteral("en-US"), false, false)
            << QStringList{"CAFE noir", "cafe"};
        QTest::newRow("a quote is text") << "\"x\"" << false << QString() << QStringList{"say \"x\" twice"};
        QTest::newRow("a backslash is text") << "a\\b" << false << QString() << QStringList{"path a\\b"};
        QTest::newRow("a wildcard is text") << "caf*" << false << QString() << QStringList();
    }
    void findsVariantsBySpec()
    {
        QFETCH(QString, term);
        QFETCH(bool, matchCase);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        const auto first = untitledDocument({{{"en", "Café au lait"}, {"fr", "un café"}}, {{"en-US", "CAFE noir"}}});
        const auto second = untitledDocument(
            {{{"EN-us", "cafe"}, {"de", "say \"x\" twice"}}, {{"en", "path a\\b"}}, {{"enm", "old cafe"}}});
        CrossDocumentHits hits;
        hits.search({first.get(), second.get()}, {term, matchCase, language});
        QCOMPARE(textsOf(hits), expected);
    }

    void hitsFollowTheOrderOfTheDocumentsAndNameThem()
    {
        const auto first = untitledDocument({{{"en", "one term"}}, {{"en", "two term"}}});
        const auto second = untitledDocument({{{"de", "drei term"}}});
        CrossDocumentHits hits;
        // The documents go in with the second one first, so hit 0 is the German one and hits 1 and
        // 2 are the units of the first in their own order.
        hits.search({second.get(), first.get()}, {"term", false, {}});
        QCOMPARE(textsOf(hits), (QStringList{"drei term", "one term", "two term"}));
        QCOMPARE(hits.language(0), QStringLiteral("de"));
        QCOMPARE(hits.documentName(0), QStringLiteral("Untitled"));
        QCOMPARE(hits.document(0), second.get());
        QCOMPARE(hits.document(1), first.get());
        QCOMPARE(hits.variant(1)->segValue(), QStringLiteral("one term"));
        QCOMPARE(hits.documentState(2), State::Current);
    }

    // The hits of a document stay its own after "Save As": they know the document, not its file.
    void anUntitledDocumentSavedUnderANameKeepsItsHits()
    {
        QTemporaryDir dir;
        const auto document = untitledDocument({{{"en", "a term"}, {"de", "ein Term"}}});
        CrossDocumentHits hits;
        hits.search({document.get()}, {"term", false, {}});
        QCOMPARE(hits.size(), 2);
        // Created after the search, so that it counts only what the save emits: one signal for
        // both hits.
        QSignalSpy changed(&hits, &CrossDocumentHits::hitsChanged);
        const QString path = dir.filePath(QStringLiteral("saved.tmx"));
        QVERIFY(document->saveDocumentAs(path));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(hits.documentPath(0), path);
        QCOMPARE(hits.documentName(1), QStringLiteral("saved.tmx"));
        QCOMPARE(hits.documentState(0), State::Current);
        QCOMPARE(hits.variant(1)->segValue(), QStringLiteral("ein Term"));
    }

    // The texts are kept while the records are still there; nothing reaches them afterwards
    // (a freed record would show under the address sanitizer).
    void aClosedDocumentsHitsKeepTheirTextsAndReachNoRecord()
    {
        auto closing = untitledDocument({{{"en", "closing term"}, {"de", "Term zu"}}});
        const auto staying = untitledDocument({{{"en", "staying term"}}});
        CrossDocumentHits hits;
        hits.search({closing.get(), staying.get()}, {"term", false, {}});
        QCOMPARE(hits.size(), 3);
        QSignalSpy changed(&hits, &CrossDocumentHits::hitsChanged);
        // Destroys the document with its store while the hits still refer to it. State and
        // pointers must be right at once, before the event loop runs.
        closing.reset();
        QCOMPARE(hits.documentState(0), State::Closed);
        QVERIFY(!hits.document(0));
        QVERIFY(!hits.variant(1));
        QCOMPARE(textsOf(hits), (QStringList{"closing term", "Term zu", "staying term"}));
        QCOMPARE(hits.language(1), QStringLiteral("de"));
        // QSignalSpy::wait() is satisfied only by a signal that arrives while it waits, so the
        // change has to be announced from the event loop and not inside reset(). The arguments are
        // the first and last hit concerned, 0 and 1; hit 2 belongs to the document that stays.
        QVERIFY(changed.wait(1000));
        QCOMPARE(changed.first().at(0).toLongLong(), 0);
        QCOMPARE(changed.first().at(1).toLongLong(), 1);
        QCOMPARE(hits.documentState(2), State::Current);
        QVERIFY(hits.variant(2));
    }

    void aRevertedDocumentsHitsBelongToNoStore()
    {
        QTemporaryDir dir;
        const QString path = writeFile(QDir(dir.path()), QStringLiteral("reverted.tmx"), tmx(3));
        TMXDocument document;
        QVERIFY(openWhole(document, path));
        CrossDocumentHits hits;
        hits.search({&document}, {"Ziel 2", true, {}});
        QCOMPARE(hits.size(), 1);
        TMXModelObject_TUV *before = hits.variant(0);
        QVERIFY(before);
        // Edited after the search, so the text checked below proves that the hit takes its copy
        // when the store goes and not when the search runs.
        before->setValue(u"segValue", QStringLiteral("Ziel 2 edited"));
        const quint64 generation = document.generation();
        QSignalSpy generationChanged(&document, &TMXDocument::generationChanged);
        QVERIFY(document.revertToContentsOfURL(path));
        QCOMPARE(waitForRead(document), TMXDocument::ReadOutcome::Read);
        QCOMPARE(generationChanged.size(), 1);
        QCOMPARE(document.generation(), generation + 1);
        QTest::qWait(0); // the store before goes
        QCOMPARE(hits.documentState(0), State::Reverted);
        QVERIFY(!hits.document(0));
        QVERIFY(!hits.variant(0));
        QCOMPARE(hits.text(0), QStringLiteral("Ziel 2 edited")); // as it was when its store went
        QCOMPARE(hits.documentPath(0), path);
        // Searching again binds the hits to the new store. The edit was not saved, so the file's
        // own "Ziel 2" comes back.
        hits.search({&document}, {"Ziel 2", true, {}});
        QCOMPARE(hits.documentState(0), State::Current);
        QCOMPARE(hits.variant(0)->segValue(), QStringLiteral("Ziel 2"));
    }

    void aFailedRevertKeepsTheHits()
    {
        QTemporaryDir dir;
        const QString path = writeFile(QDir(dir.path()), QStringLiteral("kept.tmx"), tmx(2));
        TMXDocument document;
        QVERIFY(openWhole(document, path));
        CrossDocumentHits hits;
        hits.search({&document}, {"Source", false, {}});
        // Leaves the elements open, so the XML cannot be read to its end. The revert still returns
        // true, because the failure comes to light only during the read, and the store from before
        // stays in use.
        writeFile(QDir(dir.path()), QStringLiteral("kept.tmx"), "<tmx><body><tu>");
        AlertRecorder alerts;
        QVERIFY(document.revertToContentsOfURL(path));
        waitForRead(document);
        QCOMPARE(hits.documentState(0), State::Current);
        QCOMPARE(hits.variant(1)->segValue(), QStringLiteral("Source 2"));
    }

    void aDeletedVariantIsNoLongerReached()
    {
        const auto document = untitledDocument({{{"en", "gone term"}}, {{"en", "kept term"}}});
        CrossDocumentHits hits;
        hits.search({document.get()}, {"term", false, {}});
        RecordStore &store = *document->store();
        // Deletes the whole unit, and the variant goes with it. The state stays Current because it
        // speaks of the document, not of the single record.
        store.deleteRecord(hits.variant(0)->tu());
        store.processPendingChanges();
        QCOMPARE(hits.documentState(0), State::Current);
        QVERIFY(!hits.variant(0));
        QCOMPARE(hits.text(0), QStringLiteral("gone term"));
        QVERIFY(hits.variant(1));
    }

    void aNewSearchForgetsTheDocumentsBefore()
    {
        auto document = untitledDocument({{{"en", "a term"}}});
        CrossDocumentHits hits;
        hits.search({document.get()}, {"term", false, {}});
        QSignalSpy reset(&hits, &CrossDocumentHits::reset);
        hits.clear();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(hits.size(), 0);
        QSignalSpy changed(&hits, &CrossDocumentHits::hitsChanged);
        document.reset();
        // Closing is reported from the event loop, as the test of closed documents shows, so the
        // loop has to run before the absence of a signal means anything.
        QTest::qWait(10);
        QVERIFY(changed.isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_CrossDocumentHits)

#include "tst_CrossDocumentHits.moc"
