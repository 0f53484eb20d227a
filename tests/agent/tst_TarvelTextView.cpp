/*
 * Exercises TarvelTextView through its document, its cursor and the clipboard. A styled string
 * goes in, either built by highlightedText() or made from markup by
 * HighlightedSearchTermTransformer; the checks then read the formats and characters shown, or
 * select a stretch and read what copy() put on the clipboard. Positions count characters of the
 * shown document, where a line break and a markup token take one each. The clipboard outlives a
 * test, so what one copies is still there for the next.
 */
#include <TestRunner.h>

#include <agent/TarvelTextView.h>

#include <lookup/StyledString.h>
#include <widgets/HighlightedSearchTermTransformer.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// "Le chat\u00a0noir" with "chat" marked as a match would be.
StyledString highlightedText()
{
    QTextCharFormat plain;
    plain.setForeground(Qt::white);
    StyledString text(u(u"Le chat\u00a0noir\nest là"), plain);
    QTextCharFormat match;
    match.setForeground(QColor(0xff, 0xc8, 0x3c));
    match.setFontWeight(QFont::Bold);
    // Start 3 and length 4 mark characters 3 to 6, «chat»; the no-break space at 7 stays plain.
    text.mergeFormat(TextRange{3, 4}, match);
    return text;
}

const QString kClickSave = QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save<ept i=\"1\"></b></ept> now");

// textCursor() returns a copy, so the selection takes effect when the moved cursor is set back.
// The end is exclusive: 3 and 7 select «chat».
void select(TarvelTextView &view, int from, int to)
{
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}
} // namespace

class tst_TarvelTextView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheHighlightFormats()
    {
        TarvelTextView view;
        view.setStyledString(highlightedText());
        // toRawText() keeps the no-break space and gives the line break as U+2029; toPlainText()
        // would turn the no-break space into an ordinary one and hide its loss.
        QCOMPARE(view.document()->toRawText(), u(u"Le chat\u00a0noir\u2029est là"));
        QTextCursor cursor(view.document());
        cursor.setPosition(4); // the format of the character before
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0xff, 0xc8, 0x3c));
        // Position 8 looks back at the no-break space at 7, the first character after the match.
        cursor.setPosition(8);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
        QVERIFY(view.isReadOnly());
    }

    void copyPutsPlainTextOnly_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        QTest::newRow("the marked word") << 3 << 7 << QStringLiteral("chat");
        QTest::newRow("no-break space kept") << 3 << 12 << u(u"chat\u00a0noir");
        QTest::newRow("across the line break") << 8 << 16 << QStringLiteral("noir\nest");
    }

    void copyPutsPlainTextOnly()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        TarvelTextView view;
        view.setStyledString(highlightedText());
        select(view, from, to);
        view.copy();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // The whole list is compared, since a further format such as text/html would let a paste
        // bring the colours along.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), copied);
        QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("text/plain"))), copied);
    }

    // The lower section shows markup as tokens, one character each, and copies it as markup.
    void showsTokensAndCopiesTheirMarkup_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        // «Click », token, «Save», token, « now»: 16 characters.
        QTest::newRow("all") << 0 << 16 << kClickSave;
        QTest::newRow("a token alone") << 6 << 7 << QStringLiteral("<bpt i=\"1\"><b></bpt>");
        QTest::newRow("words across a token") << 0 << 11 << QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save");
    }

    void showsTokensAndCopiesTheirMarkup()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        // The range counts characters of the raw markup: 30 reach the end of «Save» (6 + 20 + 4),
        // so the highlight runs over the opening tag.
        const SearchTermHighlighter highlighter{[](const QString &) { return QList<TextRange>{{0, 30}}; }, {}, {}, {}};
        TarvelTextView view;
        view.setStyledString(HighlightedSearchTermTransformer(highlighter).highlightedString(kClickSave));
        // characterCount() includes the final paragraph separator, hence the one taken off.
        QCOMPARE(view.document()->characterCount() - 1, 16);
        select(view, from, to);
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void copyWithNothingSelectedLeavesTheClipboard()
    {
        // A known text beforehand shows both a clipboard that was emptied and one that was
        // overwritten.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        TarvelTextView view;
        view.setStyledString(highlightedText());
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

TARVEL_TEST_CLASS(tst_TarvelTextView)

#include "tst_TarvelTextView.moc"
