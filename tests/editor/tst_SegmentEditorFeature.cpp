/*
 * Tests the segment editor of a document window from both ends: what it shows for a given
 * selection, and what an edit in it does to the variant record and the saved file. Before each
 * test a file with one tagged unit is opened and its first variant selected, so the tests start
 * from the same displayed segment. Edits go from the text view to the record, undo and redo come
 * back from the record to the view, and saving writes the record to disk.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <foundation/ListController.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/SegmentTextView.h>
#include <widgets/SegmentTokenDelegate.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentFixtures;

namespace {
// One unit with a tagged English variant and a plain German one. Inside the bpt and ept elements
// the markup is escaped, as XML requires.
const QByteArray kTagged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header creationtool=\"t\" "
                           "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                           "datatype=\"plaintext\"/>\n<body>\n"
                           "<tu><tuv xml:lang=\"en\"><seg>Click <bpt i=\"1\">&lt;b&gt;</bpt>Save<ept i=\"1\">&lt;/b&gt;</ept>"
                           "</seg></tuv><tuv xml:lang=\"de\"><seg>Klicken</seg></tuv></tu>\n"
                           "</body>\n</tmx>\n";
// The same English segment as the record and the view give it: the element tags are kept and their
// content is unescaped, so "&lt;b&gt;" reads "<b>".
const QString kClickSave = QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save<ept i=\"1\"></b></ept>");
} // namespace

/*
 * The document window's editor of the selected variant: it shows the variant's segment with
 * tokens, and each change made there reaches the variant as one named undo step, and the file
 * when saved.
 */
class tst_SegmentEditorFeature : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentController> m_controller;
    QString m_path;
    // Used without ownership; it is valid only until the controller is reset, and is looked up
    // again for each test, as is the view inside it.
    DocumentWindow *m_window = nullptr;
    SegmentTextView *m_view = nullptr;

    // The list holds the variants of the selected unit, so a unit has to be selected; otherwise
    // there is no first element to take.
    TMXModelObject_TUV *firstVariant() const
    {
        return static_cast<TMXModelObject_TUV *>(m_window->variantsController()->arrangedObjects().first());
    }

    QString undoTitle() const { return m_window->findChild<QAction *>(QStringLiteral("undoAction"))->text(); }
    void trigger(const char *name) { m_window->findChild<QAction *>(QLatin1String(name))->trigger(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
        m_path = writeFile(QDir(m_dir.path()), QStringLiteral("tagged.tmx"), kTagged);
        m_window = m_controller->openDocument(m_path);
        QVERIFY(m_window);
        if (m_window->document()->isImporting())
            waitForRead(*m_window->document());
        m_view = m_window->findChild<SegmentTextView *>(QStringLiteral("segmentTextView"));
        QVERIFY(m_view);
        QVERIFY(m_view->isReadOnly()); // no variant selected yet
        // The unit comes first, since choosing it is what fills the variants list that the next
        // line selects from.
        m_window->unitsController()->setSelectionIndexes({0});
        m_window->variantsController()->setSelectionIndexes({0});
    }

    void cleanup()
    {
        m_controller.reset();
        m_window = nullptr;
    }

    void showsTheSelectedVariant()
    {
        QVERIFY(!m_view->isReadOnly());
        QCOMPARE(m_view->segment().text(), kClickSave);
        // Qt counts the final paragraph separator as a character, hence the minus one. A token
        // takes one position: 6 + 1 + 4 + 1 = 12.
        QCOMPARE(m_view->document()->characterCount() - 1, 12); // «Click », token, «Save», token
        m_window->variantsController()->setSelectionIndexes({1});
        QCOMPARE(m_view->segment().text(), QStringLiteral("Klicken"));
        m_window->variantsController()->setSelectionIndexes({});
        QCOMPARE(m_view->segment().text(), kClickSave); // the unit's source variant
        m_window->unitsController()->setSelectionIndexes({});
        QVERIFY(m_view->isReadOnly());
        QCOMPARE(m_view->segment().text(), QString());
    }

    // Every cell of both tables shows markup as tokens, whatever else a feature draws in it.
    void tablesShowTokens()
    {
        for (QTableView *table : {static_cast<QTableView *>(m_window->unitsTable()), static_cast<QTableView *>(m_window->variantsTable())}) {
            // The delegate is asked for by index, so one set for a single column is found too and
            // must itself be a token delegate.
            for (int column = 0; column < table->model()->columnCount(); ++column)
                QVERIFY(qobject_cast<SegmentTokenDelegate *>(table->itemDelegateForIndex(table->model()->index(0, column))));
        }
    }

    void followsAClickedUnit()
    {
        // Drops the selection made by init, so that what the editor shows afterwards can come only
        // from the click.
        m_window->unitsController()->setSelectionIndexes({});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QAbstractItemView *units = m_window->unitsTable();
        QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualRect(units->model()->index(0, 0)).center());
        QCOMPARE(m_window->unitsController()->selectedRecords().size(), 1);
        QCOMPARE(m_view->segment().text(), kClickSave);
    }

    void pasteIsOneUndoStep()
    {
        QTextCursor cursor = m_view->textCursor();
        // Position 6 is right after "Click " and before the first token.
        cursor.setPosition(6);
        m_view->setTextCursor(cursor);
        QApplication::clipboard()->setText(QStringLiteral("<ph x=\"1\"/>"));
        m_view->paste();
        const QString pasted = QStringLiteral("Click <ph x=\"1\"/><bpt i=\"1\"><b></bpt>Save<ept i=\"1\"></b></ept>");
        QCOMPARE(firstVariant()->segValue(), pasted);
        QCOMPARE(undoTitle(), QStringLiteral("Undo Paste"));
        trigger("undoAction");
        // A single undo takes the whole paste back, in the record and in the view.
        QCOMPARE(firstVariant()->segValue(), kClickSave);
        QCOMPARE(m_view->segment().text(), kClickSave);
        trigger("redoAction");
        QCOMPARE(m_view->segment().text(), pasted);
        trigger("saveAction");
        // In the file the pasted ph is a real element, while the content of bpt is escaped again.
        QVERIFY(contentOf(m_path).contains("<seg>Click <ph x=\"1\"/><bpt i=\"1\">&lt;b&gt;</bpt>"));
    }

    void typingReachesTheVariant()
    {
        m_view->setFocus();
        m_view->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_view, QStringLiteral("!?"));
        QCOMPARE(firstVariant()->segValue(), kClickSave + QStringLiteral("!?"));
        QCOMPARE(m_view->segment().text(), kClickSave + QStringLiteral("!?"));
        // The text was 12 positions long and two were typed, giving 14. Passing each key on to the
        // variant must not reset the cursor.
        QCOMPARE(m_view->textCursor().position(), 14); // where typing left it
        // These are counted differently from tokens: the view shows two tokens for this segment,
        // the text has four tags.
        QCOMPARE(firstVariant()->segText().tags().size(), 4);
        QCOMPARE(undoTitle(), QStringLiteral("Undo Typing"));
    }

    void editedTagsAreWrittenAsTheyRead_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QByteArray>("written");
        // Markup that still reads as an element is written as one, with just its content escaped.
        QTest::newRow("an element") << "<bpt i=\"2\"><i></bpt>" << QByteArray("<bpt i=\"2\">&lt;i&gt;</bpt>Save");
        // The quote is never closed, so this is no element; it is written as plain text with its
        // opening bracket escaped.
        QTest::newRow("no element any more") << "<bpt i=\"2>" << QByteArray("Click &lt;bpt i=\"2&gt;Save");
    }

    void editedTagsAreWrittenAsTheyRead()
    {
        QFETCH(QString, markup);
        QFETCH(QByteArray, written);
        // Stands in for the prompt that would ask the user, and answers at once with the markup of
        // the data row.
        m_view->setTagEditor([&](QWidget *, const QString &) { return std::optional<QString>(markup); });
        // The first token sits at position 6, behind the six characters of "Click ".
        QVERIFY(m_view->editTagAt(6));
        QCOMPARE(undoTitle(), QStringLiteral("Undo Edit Tag"));
        trigger("saveAction");
        QVERIFY2(contentOf(m_path).contains(written), contentOf(m_path).constData());
        // Saving must not clear the undo history: the edit can still be taken back afterwards.
        trigger("undoAction");
        QCOMPARE(firstVariant()->segValue(), kClickSave);
    }
};

TARVEL_TEST_CLASS(tst_SegmentEditorFeature)
#include "tst_SegmentEditorFeature.moc"
