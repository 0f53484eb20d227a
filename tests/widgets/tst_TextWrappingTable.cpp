/*
 * Checks a table that wraps its text and gives each row the height its text needs. Heights are
 * measured later, from the event loop, and kept in a cache; a row not yet measured shows the base
 * height. So the tests either look at once, before events run, or poll until the calculator is
 * done. init() gives each test its own model and table, fill() replaces the model's rows, and
 * generation() tells heights measured for old rows from current ones.
 */
#include <TestRunner.h>

#include <widgets/TextWrappingTable.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

const QString kLongText = QStringLiteral(
    "A segment long enough to wrap over several lines in a narrow column of the results table, "
    "as translation units of real memories often are.");

// Every seventh row is long; nothing is stored, so a million rows cost nothing.
class GeneratedModel final : public QAbstractTableModel
{
public:
    explicit GeneratedModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.row() % 7 == 0 ? kLongText : QStringLiteral("short %1").arg(index.row());
    }

private:
    int m_rows;
};

} // namespace

class tst_TextWrappingTable : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<TextWrappingTable> m_table;

    // The second column is always one letter, so the first one decides a row's height. clear()
    // drops the columns too, hence the new column count.
    void fill(const QList<QVariant> &firstColumn)
    {
        m_model->clear();
        m_model->setColumnCount(2);
        for (const QVariant &value : firstColumn) {
            auto *cell = new QStandardItem;
            // Stored as a QVariant, so a number such as 42 stays a number and does not become
            // text.
            cell->setData(value, Qt::DisplayRole);
            m_model->appendRow({cell, new QStandardItem(QStringLiteral("x"))});
        }
    }

    int shownHeight(int row) const { return m_table->verticalHeader()->sectionSize(row); }
    // rowHeight() can be fractional, while a header section has whole pixels.
    int base() const { return qCeil(m_table->rowHeight()); }

    // Both conditions are needed: the calculator is also idle before it starts, and row 0 can be
    // done while later rows are still waiting. The model must have a row 0.
    void waitForMeasuring()
    {
        QTRY_VERIFY(m_table->hasCurrentHeightOfRow(0) && !m_table->rowHeightCalculator()->isRecalculating());
    }

private Q_SLOTS:
    void init()
    {
        m_model = std::make_unique<QStandardItemModel>();
        m_table = std::make_unique<TextWrappingTable>();
        m_table->resize(400, 300);
        m_table->show();
        fill({kLongText, QStringLiteral("one line")});
        m_table->setModel(m_model.get());
        m_table->setColumnWidth(0, 120);
        m_table->setColumnWidth(1, 120);
    }

    void cleanup()
    {
        // The table holds a bare pointer to the model, so it goes first.
        m_table.reset();
        m_model.reset();
    }

    void rowHeights_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("truncates");
        QTest::addColumn<bool>("taller");

        QTest::newRow("wrapped text") << QVariant(kLongText) << false << true;
        QTest::newRow("one line") << QVariant(QStringLiteral("one line")) << false << false;
        QTest::newRow("empty text") << QVariant(QString()) << false << false;
        QTest::newRow("no text") << QVariant(42) << false << false;
        QTest::newRow("truncating column") << QVariant(kLongText) << true << false;
        // Markup shows as one small token: measured so, not as its long text.
        QTest::newRow("markup as a token")
            << QVariant(QStringLiteral("a<ph x=\"1\" ctype=\"a-long-attribute-value-that-would-wrap-twice\"/>b")) << false
            << false;
    }

    void rowHeights()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, truncates);
        QFETCH(bool, taller);
        m_table->setColumnTruncates(0, truncates);
        fill({value});
        waitForMeasuring();
        // The exact height depends on the font, so wrapped text is only asked to be at least three
        // lines tall.
        if (taller)
            QVERIFY2(shownHeight(0) >= 3 * m_table->fontMetrics().height(), qPrintable(QString::number(shownHeight(0))));
        else
            QCOMPARE(shownHeight(0), base());
    }

    void allTruncatingColumnsNeverMeasure()
    {
        m_table->setWordWrap(false);
        fill({kLongText});
        QVERIFY(!m_table->useVariableRowHeights());
        // That nothing happens cannot be polled for; the wait gives a measurement time to show
        // itself in the counters.
        QTest::qWait(400);
        QCOMPARE(m_table->rowHeightCalculator()->rowsCollected(), 0);
        QCOMPARE(m_table->cachedHeightOfRow(0), 0.0);
        QCOMPARE(shownHeight(0), base());
    }

    void baseHeightBeforeMeasuring()
    {
        fill({kLongText, kLongText});
        // fill() runs no event loop, so nothing is measured yet; a cached height of 0.0 stands for
        // none, and the base height is used.
        QCOMPARE(m_table->cachedHeightOfRow(0), 0.0);
        QCOMPARE(shownHeight(0), base());
        QCOMPARE(m_table->variableHeightOfRow(1), m_table->rowHeight());
        waitForMeasuring();
        QVERIFY(shownHeight(0) > base());
    }

    void tooSmallCachedHeightShowsAsHundred()
    {
        // A cached 3.0 counts as a height, unlike 0.0, but is too small to show: 100.0 takes its
        // place.
        m_table->setCachedHeight(3.0, 0);
        QCOMPARE(m_table->variableHeightOfRow(0), 100.0);
    }

    void followsColumnWidth()
    {
        waitForMeasuring();
        const int narrow = shownHeight(0);
        // 3000 pixels hold the long text on one line, so the row shrinks to the base height once
        // it is measured.
        m_table->setColumnWidth(0, 3000);
        // Until measured again the row keeps the height it had.
        QCOMPARE(shownHeight(0), narrow);
        QTRY_COMPARE(shownHeight(0), base());
        m_table->setColumnWidth(0, 120);
        QTRY_COMPARE(shownHeight(0), narrow);
    }

    void followsDataChange()
    {
        waitForMeasuring();
        const int wrapped = shownHeight(0);
        QCOMPARE(shownHeight(1), base());
        m_model->setData(m_model->index(1, 0), kLongText);
        QTRY_COMPARE(shownHeight(1), wrapped);
        m_model->setData(m_model->index(0, 0), QStringLiteral("short now"));
        QTRY_COMPARE(shownHeight(0), base());
    }

    void notificationMeasuresAgain()
    {
        waitForMeasuring();
        const int wrapped = shownHeight(0);
        // The false height of 500 is there for the new measurement to replace. The notification is
        // static and names no table.
        m_table->setCachedHeight(500, 0);
        TextWrappingTable::postRowHeightChangeNotification();
        QTRY_COMPARE(shownHeight(0), wrapped);
        QCOMPARE(TextWrappingTable::rowHeightChangeNotificationName(),
                 QStringLiteral("org.tarvel.TextWrappingTable.RowHeightChange"));
    }

    void staleHeightsDropped()
    {
        waitForMeasuring();
        const quint32 before = m_table->generation();
        fill({QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(m_table->generation() != before);
        // Heights carry the generation they were measured for: those with the old number are
        // ignored, those with the current one take effect at once.
        m_table->setRowHeights(before, {{0, 500.0}});
        QCOMPARE(m_table->cachedHeightOfRow(0), 0.0);
        QCOMPARE(shownHeight(0), base());
        m_table->setRowHeights(m_table->generation(), {{0, 500.0}});
        QCOMPARE(shownHeight(0), 500);
    }

    void millionRowsMeasureInBoundedSteps()
    {
        GeneratedModel model(1000000);
        m_table->setModel(&model);
        QCoreApplication::processEvents(); // lets the view lay out the new rows
        // 7 * 71429 is 500003, a multiple of 7, so the model gives this row the long text and the
        // next one a short text.
        const int middle = 7 * 71429; // a long row, near the middle
        m_table->scrollTo(model.index(middle, 0), QAbstractItemView::PositionAtTop);
        TextWrappingTableRowHeightCalculator *calculator = m_table->rowHeightCalculator();
        // Nothing is measured or copied while the model is set and the view scrolls.
        QCOMPARE(calculator->rowsCollected(), 0);
        const int visible = m_table->rowAt(0);
        QVERIFY(visible >= middle - 1 && visible <= middle);
        QTRY_VERIFY(m_table->hasCurrentHeightOfRow(middle));
        QVERIFY(shownHeight(middle) > base());
        QCOMPARE(shownHeight(middle + 1), base());
        QVERIFY(calculator->largestCollectedBatch() <= calculator->batchSize());
        // The local model dies at the end of this function, before cleanup() destroys the table,
        // so the table gets the member model back.
        m_table->setModel(m_model.get());
    }
};

TARVEL_TEST_CLASS(tst_TextWrappingTable)

#include "tst_TextWrappingTable.moc"
