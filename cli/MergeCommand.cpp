#include "CliCommands.h"

#include <document/TMXDocument.h>
#include <foundation/Alert.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

// Reads the file into the document as its content or after it; false when it did not read whole.
bool readWhole(TMXDocument &document, const QString &path, bool append)
{
    QEventLoop loop;
    TMXDocument::ReadOutcome outcome = TMXDocument::ReadOutcome::Failed;
    QObject::connect(&document, &TMXDocument::importFinished, &loop,
                     [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome o) {
                         outcome = o;
                         loop.quit();
                     });
    if (!(append ? document.appendTMXFile(path) : document.openTMXFromURL(path)))
        return false;
    loop.exec();
    return outcome == TMXDocument::ReadOutcome::Read;
}
} // namespace

namespace CliCommands {

// Opens the first file as the editor does and appends the others, then saves the document as
// OUT: the units of all files in order, under the last file's header. Nothing is written
// unless every file reads whole.
int merge(const QStringList &inputs, const QString &output)
{
    if (inputs.isEmpty() || !output.endsWith(QLatin1String(".tmx"), Qt::CaseInsensitive)) {
        err() << Tr::tr("tarvel-cli merge: give TMX files and -o OUT.tmx") << Qt::endl;
        return EXIT_FAILURE;
    }
    // The document tells a broken file in an alert: here, one line on stderr.
    const Alert::Presenter previous = Alert::setPresenter([](const AlertRequest &alert) {
        err() << "tarvel-cli: " << alert.message << ' ' << QString(alert.informativeText).replace(u'\n', u' ') << Qt::endl;
        return 0;
    });
    TMXDocument document;
    bool ok = true;
    for (qsizetype i = 0; ok && i < inputs.size(); ++i)
        ok = readWhole(document, inputs[i], i > 0);
    QString error;
    if (ok && !document.saveDocumentAs(output, &error)) {
        err() << "tarvel-cli: " << error << Qt::endl;
        ok = false;
    }
    Alert::setPresenter(previous);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace CliCommands
