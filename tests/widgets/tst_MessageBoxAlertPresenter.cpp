/*
 * Checks both the message box built from an alert request and the answer that comes back when an
 * alert is run. The first test only builds the box and reads its properties; the second installs
 * the presenter and presses a button from a timer while the alert waits.
 */
#include <TestRunner.h>

#include <widgets/MessageBoxAlertPresenter.h>

#include <foundation/Alert.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class tst_MessageBoxAlertPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxHasTitleTextsAndDefaultButton()
    {
        const AlertRequest request{QStringLiteral("Your memory could not be read."),
                                   QStringLiteral("Line 12 is not well-formed."),
                                   {QStringLiteral("OK"), QStringLiteral("Show file")},
                                   AlertRequest::Style::Critical};
        const auto box = MessageBoxAlertPresenter::messageBox(request);
        QCOMPARE(box->windowTitle(), QStringLiteral("Tarvel message"));
        QCOMPARE(box->text(), request.message);
        QCOMPARE(box->informativeText(), request.informativeText);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 2);
        // The first button text of the request becomes the default button.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
    }

    void presentReturnsThePositionOfTheChosenButton_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("default") << QStringLiteral("OK") << 0;
        QTest::newRow("second") << QStringLiteral("Open System preferences") << 1;
        QTest::newRow("third") << QStringLiteral("Later") << 2;
    }

    void presentReturnsThePositionOfTheChosenButton()
    {
        QFETCH(QString, press);
        QFETCH(int, expected);
        MessageBoxAlertPresenter::install();
        // Queued before the alert runs, because Alert::run does not return until a button is
        // chosen; the timer fires once events are being processed.
        QTimer::singleShot(0, this, [press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *b : box->buttons()) {
                // The button is found by its text, so the expected position does not depend on the
                // order in which the box lists its buttons.
                if (b->text() == press)
                    b->click();
            }
        });
        const int chosen = Alert::run(AlertRequest{QStringLiteral("Pick one"), {},
                                                   {QStringLiteral("OK"), QStringLiteral("Open System preferences"), QStringLiteral("Later")}});
        // The presenter is shared state. It is taken off before the comparison, since a failing
        // QCOMPARE leaves the function at once.
        Alert::setPresenter({});
        QCOMPARE(chosen, expected);
    }
};

TARVEL_TEST_CLASS(tst_MessageBoxAlertPresenter)

#include "tst_MessageBoxAlertPresenter.moc"
