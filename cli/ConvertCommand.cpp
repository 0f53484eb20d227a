#include "CliCommands.h"

#include <foundation/AtomicFileWriter.h>
#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXWriter.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

QList<TMXModelObject_TU *> unitsInFileOrder(const RecordStore &store)
{
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *r : store.fetch(store.model().tu()))
        units << static_cast<TMXModelObject_TU *>(r);
    std::stable_sort(units.begin(), units.end(), [](const TMXModelObject_TU *a, const TMXModelObject_TU *b) {
        return a->index() < b->index();
    });
    return units;
}

const TMXModelObject_Header &emptyHeader(RecordStore &store)
{
    return *static_cast<TMXModelObject_Header *>(store.insertNewRecord(store.model().header()));
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    AtomicFileWriter file(path);
    if (!file.open() || !file.write(text.toUtf8()) || !file.commit()) {
        *error = Tr::tr("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

namespace CliCommands {

// Reads a file with the full reader and writes it as TMX (.tmx) or as tab-separated text of
// all its variants (.txt). A file that does not read whole is not converted.
int convert(const QString &input, const QString &output)
{
    const bool toTmx = output.endsWith(QLatin1String(".tmx"), Qt::CaseInsensitive);
    const bool toText = output.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    if (input.isEmpty() || (!toTmx && !toText)) {
        err() << Tr::tr("tarvel-cli convert: give a TMX file and -o OUT.tmx or -o OUT.txt") << Qt::endl;
        return EXIT_FAILURE;
    }
    RecordStore store;
    store.setUndoManager(nullptr);
    const TMXLoadResult result = TMXLoad::loadFile(store, input);
    if (result.hasError) {
        err() << "tarvel-cli: " << result.error.description() << Qt::endl;
        return EXIT_FAILURE;
    }
    const QList<TMXModelObject_TU *> units = unitsInFileOrder(store);
    // A file without units may lack a header too; TMX needs one, so it gets an empty one.
    const TMXModelObject_Header &header = result.header ? *result.header : emptyHeader(store);
    QString error;
    const bool written = toTmx ? TMXWriter::writeFile(output, header, units, &error)
                               : writeText(output, TabSeparatedText::tabDelimitedStringRepresentationForAllVariants(units, false), &error);
    if (!written) {
        err() << "tarvel-cli: " << error << Qt::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

} // namespace CliCommands
