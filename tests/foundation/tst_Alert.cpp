/*
 * Checks that alerts go to the installed presenter and that its answer, a button index, comes
 * back, and what happens when there is none.
 */
#include <TestRunner.h>

#include <foundation/Alert.h>

#include <QTest>

class tst_Alert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The presenter is shared by the process and refers to a test's local list, so it is
        // removed even after a failed check.
        Alert::setPresenter({});
    }

    void presenterReceivesRequestAndAnswers()
    {
        QList<AlertRequest> shown;
        Alert::setPresenter([&](const AlertRequest &r) {
            shown << r;
            // Index 1 stands for "Open folder".
            return 1;
        });
        const AlertRequest request{QStringLiteral("\"memory.tmx\" could not be found."),
                                   QStringLiteral("The file may have been moved or deleted."),
                                   {QStringLiteral("OK"), QStringLiteral("Open folder")},
                                   AlertRequest::Style::Warning};
        QCOMPARE(Alert::run(request), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().message, request.message);
        QCOMPARE(shown.first().buttonTitles(), request.buttons);

        // A request without buttons still offers OK.
        Alert::run(QStringLiteral("Only a message"));
        QCOMPARE(shown.last().buttonTitles(), QStringList{QStringLiteral("OK")});
    }

    void withoutPresenterTheDefaultAnswers()
    {
        // Must come before the call; the test also fails if this warning never appears.
        QTest::ignoreMessage(QtWarningMsg, "alert: Nothing to show with");
        QCOMPARE(Alert::run(AlertRequest{QStringLiteral("Nothing to show with"), {}, {QStringLiteral("Go"), QStringLiteral("Stop")}}), 0);
    }

    void titleNamesTheApplication()
    {
        QCOMPARE(Alert::windowTitle(QStringLiteral("Tarvel")), QStringLiteral("Tarvel message"));
    }
};

TARVEL_TEST_CLASS(tst_Alert)

#include "tst_Alert.moc"
