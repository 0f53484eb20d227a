/*
 * Runs the store's tests in one program. Each test class is reached through a factory function
 * that is only declared here; the table in main() pairs the factory with a name and hands both to
 * runTests(), whose result becomes the exit code. A new test class needs a declaration and a table
 * row, and without the row it does not run here.
 */
#include <TestRunner.h>

#include <QCoreApplication>

std::unique_ptr<QObject> makeTMXModelTest();
std::unique_ptr<QObject> makeRecordListControllerTest();
std::unique_ptr<QObject> makeTMXReaderTest();
std::unique_ptr<QObject> makeTMXCorpusTest();
std::unique_ptr<QObject> makeTMXWriterTest();
std::unique_ptr<QObject> makeRecordStoreTest();
std::unique_ptr<QObject> makeTMXModelObject_TUTest();
std::unique_ptr<QObject> makeTMXTextMungerTest();
std::unique_ptr<QObject> makeRecordOrderingTest();
std::unique_ptr<QObject> makeRecordClipboardTest();
std::unique_ptr<QObject> makeUnitTrackingTest();
std::unique_ptr<QObject> makeTUOperationsTest();
std::unique_ptr<QObject> makeTMXSegmentMarkupTest();
std::unique_ptr<QObject> makeTMXSegmentTextTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before runTests() starts, and to fixed values, so that code asking QCoreApplication for
    // the name or version gets the same answer in every run.
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    return runTests(argc, argv, {
        {QStringLiteral("TMXModel"), makeTMXModelTest},
        {QStringLiteral("RecordListController"), makeRecordListControllerTest},
        {QStringLiteral("RecordStore"), makeRecordStoreTest},
        {QStringLiteral("TMXModelObject_TU"), makeTMXModelObject_TUTest},
        {QStringLiteral("TMXTextMunger"), makeTMXTextMungerTest},
        {QStringLiteral("RecordOrdering"), makeRecordOrderingTest},
        {QStringLiteral("RecordClipboard"), makeRecordClipboardTest},
        {QStringLiteral("UnitTracking"), makeUnitTrackingTest},
        {QStringLiteral("TUOperations"), makeTUOperationsTest},
        {QStringLiteral("TMXReader"), makeTMXReaderTest},
        {QStringLiteral("TMXCorpus"), makeTMXCorpusTest},
        {QStringLiteral("TMXWriter"), makeTMXWriterTest},
        {QStringLiteral("TMXSegmentMarkup"), makeTMXSegmentMarkupTest},
        {QStringLiteral("TMXSegmentText"), makeTMXSegmentTextTest},
    });
}
