#include <TestRunner.h>

#include <QCoreApplication>

std::unique_ptr<QObject> makeAlertTest();
std::unique_ptr<QObject> makeDeferredCallsTest();
std::unique_ptr<QObject> makeFoldedTextsTest();
std::unique_ptr<QObject> makeListControllerTest();
std::unique_ptr<QObject> makeMainThreadTest();
std::unique_ptr<QObject> makeNotificationQueueTest();
std::unique_ptr<QObject> makePredicateTest();
std::unique_ptr<QObject> makeSettingsTest();
std::unique_ptr<QObject> makeSortDescriptorTest();
std::unique_ptr<QObject> makeTextCompareTest();
std::unique_ptr<QObject> makeUndoManagerTest();
std::unique_ptr<QObject> makeValueTransformerTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    return runTests(argc, argv, {
        {QStringLiteral("Alert"), makeAlertTest},
        {QStringLiteral("DeferredCalls"), makeDeferredCallsTest},
        {QStringLiteral("FoldedTexts"), makeFoldedTextsTest},
        {QStringLiteral("ListController"), makeListControllerTest},
        {QStringLiteral("MainThread"), makeMainThreadTest},
        {QStringLiteral("NotificationQueue"), makeNotificationQueueTest},
        {QStringLiteral("Predicate"), makePredicateTest},
        {QStringLiteral("Settings"), makeSettingsTest},
        {QStringLiteral("SortDescriptor"), makeSortDescriptorTest},
        {QStringLiteral("TextCompare"), makeTextCompareTest},
        {QStringLiteral("UndoManager"), makeUndoManagerTest},
        {QStringLiteral("ValueTransformer"), makeValueTransformerTest},
    });
}
