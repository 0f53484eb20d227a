/*
 * Exercises the segment text view through the clipboard, simulated mouse and key input, and its
 * edit signal. A segment is loaded from markup, and each tag then takes up a single character
 * position in the document, a token; nearly all the numbers in the tables count such positions.
 * Small helpers select a range, count the tokens and find the point on screen to click. Tests that
 * use mouse or typed keys first show the view and wait until it is exposed.
 */
#include <TestRunner.h>

#include <widgets/SegmentTextView.h>
#include <widgets/SegmentTokens.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

namespace {
// Positions count a token as one character. The anchor is left at from and the caret ends at to.
void select(SegmentTextView &view, int from, int to)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

int tokenCount(const SegmentTextView &view)
{
    int tokens = 0;
    // A QTextDocument counts the separator that ends its last paragraph as a character, so the
    // last position is left out.
    for (int at = 0; at < view.document()->characterCount() - 1; ++at)
        tokens += SegmentTokens::tokenAt(view.document(), at).has_value();
    return tokens;
}

// The middle of the token's character in the viewport.
QPoint tokenCentre(SegmentTextView &view, int position)
{
    // Takes the caret rectangles before and after the character and goes halfway between them.
    // This needs both on the same line; a line wrap in between would give a point elsewhere.
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    const QRect before = view.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = view.cursorRect(cursor);
    return QPoint((before.left() + after.left()) / 2, before.center().y());
}
} // namespace

/*
 * The segment text view: copy gives markup, paste makes tokens of markup, a token shows its
 * markup as tool tip, a click selects it and a double click edits it; every user change is told
 * once, named for undo.
 */
class tst_SegmentTextView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesTheSelectionAsMarkup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        // «Press », token, «OK», token, «.»
        const QString press = QStringLiteral("Press <g id=\"1\">OK</g>.");
        // "Press " fills positions 0 to 5, the tokens stand at 6 and 9 with OK between them, and
        // the full stop is at 10. Ending at 9 leaves out the closing tag.
        QTest::newRow("text, token, text") << press << 0 << 9 << "Press <g id=\"1\">OK";
        QTest::newRow("a token alone") << press << 6 << 7 << "<g id=\"1\">";
        QTest::newRow("all") << press << 0 << 11 << press;
        // The inner <b> is content of the bpt element, not a tag of its own, so the whole element
        // is one token at position 1.
        QTest::newRow("element with native code") << "a<bpt i=\"1\"><b></bpt>b" << 1 << 2 << "<bpt i=\"1\"><b></bpt>";
        // The line break takes one position although the markup writes it with two characters, so
        // four positions cover all; copying restores both characters.
        QTest::newRow("across a line break") << "a\r\nb<x>" << 0 << 4 << "a\r\nb<x>";
    }

    void copiesTheSelectionAsMarkup()
    {
        QFETCH(QString, markup);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        SegmentTextView view;
        view.setSegment(TMXSegmentText::fromMarkup(markup));
        select(view, from, to);
        view.copy();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        // Plain text must be the only format offered, so that no rich text form of the tokens
        // reaches another program.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), copied);
    }

    void pastesMarkupAsTokens_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("insertionPoint");
        QTest::newRow("empty element") << "ab" << 1 << 1 << "<ph/>" << "a<ph/>b" << 1 << 2;
        // The pasted text takes five positions: x, space, token, space, z. It replaces the
        // selected a at 0, so the caret ends at 5, before b.
        QTest::newRow("over a selection") << "ab" << 0 << 1 << "x <y> z" << "x <y> zb" << 1 << 5;
        QTest::newRow("text after a token") << "<x>" << 1 << 1 << "plain" << "<x>plain" << 1 << 6;
        QTest::newRow("element with native code") << "." << 0 << 0 << "<bpt i=\"1\"><b></bpt>Save"
                                                  << "<bpt i=\"1\"><b></bpt>Save." << 1 << 5;
        // One selected token gives way to two, which fill positions 1 and 2 and put the caret at
        // 3.
        QTest::newRow("replacing a token") << "a<x>b" << 1 << 2 << "<y><z>" << "a<y><z>b" << 2 << 3;
    }

    void pastesMarkupAsTokens()
    {
        QFETCH(QString, markup);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, pasted);
        QFETCH(QString, segment);
        QFETCH(int, tokens);
        QFETCH(int, insertionPoint);
        SegmentTextView view;
        view.setSegment(TMXSegmentText::fromMarkup(markup));
        QSignalSpy edits(&view, &SegmentTextView::segmentEdited);
        select(view, from, to);
        QApplication::clipboard()->setText(pasted);
        view.paste();
        QCOMPARE(view.segment().text(), segment);
        QCOMPARE(tokenCount(view), tokens);
        QCOMPARE(view.textCursor().position(), insertionPoint);
        QVERIFY(!view.textCursor().hasSelection());
        // Pasting over a selection removes and inserts, but must be told as a single edit.
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().first().toString(), QStringLiteral("Paste"));
    }

    void pastesNothingWithoutText()
    {
        SegmentTextView view;
        view.setSegment(TMXSegmentText::fromMarkup(QStringLiteral("a<x>")));
        QSignalSpy edits(&view, &SegmentTextView::segmentEdited);
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *image = new QMimeData;
        image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QApplication::clipboard()->setMimeData(image);
        view.paste();
        QCOMPARE(view.segment().text(), QStringLiteral("a<x>"));
        QCOMPARE(edits.size(), 0);
    }

    void editsATag_data()
    {
        // An empty optional stands for a cancelled editor.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("edits");
        QTest::newRow("confirmed") << std::optional<QString>(QStringLiteral("<ph x=\"2\"/>")) << "a<ph x=\"2\"/>b" << 1;
        QTest::newRow("cancelled") << std::optional<QString>() << "a<ph x=\"1\"/>b" << 0;
        // Confirming the same markup changes nothing and so must not be told as an edit.
        QTest::newRow("unchanged") << std::optional<QString>(QStringLiteral("<ph x=\"1\"/>")) << "a<ph x=\"1\"/>b" << 0;
        // Written as escaped text, so the file stays well-formed; still a token here.
        QTest::newRow("no element any more") << std::optional<QString>(QStringLiteral("<ph x=\"1>")) << "a<ph x=\"1>b" << 1;
    }

    // A double click on the token opens the editor with its markup.
    void editsATag()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, segment);
        QFETCH(int, edits);
        SegmentTextView view;
        view.resize(400, 100);
        view.show();
        // The click below needs a laid out, visible view to hit the token.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setSegment(TMXSegmentText::fromMarkup(QStringLiteral("a<ph x=\"1\"/>b")));
        QStringList asked;
        // Takes the place of the real tag editor: it records the markup it was given and returns
        // the row's answer at once, so no dialog waits for input.
        view.setTagEditor([&](QWidget *, const QString &markup) {
            asked << markup;
            return answer;
        });
        QSignalSpy edited(&view, &SegmentTextView::segmentEdited);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, tokenCentre(view, 1));
        QCOMPARE(asked, QStringList{QStringLiteral("<ph x=\"1\"/>")});
        QCOMPARE(view.segment().text(), segment);
        // Holds for all answers, even the one that is no longer an element.
        QCOMPARE(tokenCount(view), 1);
        QCOMPARE(edited.size(), edits);
        // The signal list is empty when nothing was edited, so its first entry is read only if
        // there is one.
        if (edits)
            QCOMPARE(edited.first().first().toString(), QStringLiteral("Edit Tag"));
    }

    void selectsATokenByAClick()
    {
        SegmentTextView view;
        view.resize(400, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setSegment(TMXSegmentText::fromMarkup(QStringLiteral("word <x> word")));
        // "word " fills positions 0 to 4, so the token is at 5 and a click on it must select 5 to
        // 6.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tokenCentre(view, 5));
        QCOMPARE(view.textCursor().selectionStart(), 5);
        QCOMPARE(view.textCursor().selectionEnd(), 6);
        QCOMPARE(view.tokenPositionAt(tokenCentre(view, 5)), 5);
        // Position 1 is an ordinary letter, for which the view answers -1.
        QCOMPARE(view.tokenPositionAt(tokenCentre(view, 1)), -1);
    }

    void showsTheMarkupAsToolTip()
    {
        SegmentTextView view;
        view.setSegment(TMXSegmentText::fromMarkup(QStringLiteral("a<bpt i=\"1\"><b></bpt>")));
        QCOMPARE(view.toolTipAt(1), QStringLiteral("<bpt i=\"1\"><b></bpt>"));
        // Plain text gives no tool tip; only the token at 1 does.
        QCOMPARE(view.toolTipAt(0), QString());
    }

    // Typed next to a token, text stays text; each key is one edit.
    void typesTextBesideTokens()
    {
        SegmentTextView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setSegment(TMXSegmentText::fromMarkup(QStringLiteral("<x>")));
        QSignalSpy edits(&view, &SegmentTextView::segmentEdited);
        // Puts the caret behind the token, where typed text could wrongly be taken into it.
        view.moveCursor(QTextCursor::End);
        QTest::keyClicks(&view, QStringLiteral("ab"));
        QCOMPARE(view.segment().text(), QStringLiteral("<x>ab"));
        QCOMPARE(view.segment().tags().size(), 1);
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits.last().first().toString(), QStringLiteral("Typing"));
        view.moveCursor(QTextCursor::Start);
        // One key press removes the whole tag, because the token is a single character in the
        // document.
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(view.segment().text(), QStringLiteral("ab"));
    }

    // Undo and redo are the window's commands, not the view's.
    void leavesUndoToTheWindow()
    {
        SegmentTextView view;
        for (const QKeySequence::StandardKey key : {QKeySequence::Undo, QKeySequence::Redo}) {
            const QKeyCombination combination = QKeySequence(key)[0];
            // Qt sends this event before it looks for a matching shortcut. A widget that accepts
            // it gets the key itself, and the window's command would not run.
            QKeyEvent override(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
            QApplication::sendEvent(&view, &override);
            QVERIFY(!override.isAccepted());
        }
    }
};

TARVEL_TEST_CLASS(tst_SegmentTextView)
#include "tst_SegmentTextView.moc"
