/*
 * Checks the value transformer that turns a number into a row height: 1.25 times the input, never
 * under 13.75, and an invalid QVariant for input that is not a number.
 */
#include <TestRunner.h>

#include <widgets/TMXRowHeightTransformer.h>

#include <QTest>

class tst_TMXRowHeightTransformer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowHeights_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("height");
        QTest::newRow("a large size") << QVariant(16) << QVariant(20.0);
        QTest::newRow("a fraction") << QVariant(12.4) << QVariant(15.5);
        // 11 times 1.25 is exactly the minimum, 13.75; 4 would give 5 and is raised to it.
        QTest::newRow("11 exactly") << QVariant(11.0) << QVariant(13.75);
        QTest::newRow("small: never below 13.75") << QVariant(4) << QVariant(13.75);
        QTest::newRow("negative") << QVariant(-3) << QVariant(13.75);
        QTest::newRow("text is no number") << QVariant(QStringLiteral("14")) << QVariant();
        QTest::newRow("nothing") << QVariant() << QVariant();
    }

    void rowHeights()
    {
        QFETCH(QVariant, input);
        QFETCH(QVariant, height);
        // Registration has to come before the lookup by name, and it runs again for each data row.
        TMXRowHeightTransformer::registerTransformer();
        const auto transformer = ValueTransformer::valueTransformerForName(QStringLiteral("TMXRowHeightTransformer"));
        QVERIFY(transformer);
        QCOMPARE(transformer->transformedValue(input), height);
        QVERIFY(!transformer->allowsReverseTransformation());
    }
};

TARVEL_TEST_CLASS(tst_TMXRowHeightTransformer)

#include "tst_TMXRowHeightTransformer.moc"
