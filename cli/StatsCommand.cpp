/*
 * Counts what TMX files hold and prints it as text or JSON. Every file is loaded into the same
 * record store, so the units of one file are told from those of the others by the header they
 * point to. The tally of each file is taken right after its load, added to the running total and
 * then reported. Load errors go to stderr and into that file's JSON entry, while the loop moves on
 * to the next file.
 */
#include "CliCommands.h"

#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <map>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

struct Counts
{
    qint64 units = 0, variants = 0, notes = 0, props = 0;
    std::map<QString, qint64> languages; // variants per code as written

    void add(const Counts &other)
    {
        units += other.units;
        variants += other.variants;
        notes += other.notes;
        props += other.props;
        // A code the total has not met starts at zero: {en: 2} plus {en: 3, de: 1} gives {en: 5,
        // de: 1}.
        for (const auto &[code, n] : other.languages)
            languages[code] += n;
    }

    QJsonObject json() const
    {
        QJsonObject langs;
        for (const auto &[code, n] : languages)
            langs.insert(code, n);
        return {{QStringLiteral("units"), units}, {QStringLiteral("variants"), variants}, {QStringLiteral("notes"), notes},
                {QStringLiteral("props"), props}, {QStringLiteral("languages"), langs}};
    }

    QString text() const
    {
        QStringList langs;
        // A variant without a code is shown under a readable label here, while the JSON keeps the
        // empty string as its key.
        for (const auto &[code, n] : languages)
            langs << QStringLiteral("%1 %2").arg(code.isEmpty() ? Tr::tr("(no code)") : code).arg(n);
        return Tr::tr("%1 units, %2 variants, %3 notes, %4 props; languages: %5")
            .arg(units).arg(variants).arg(notes).arg(props).arg(langs.isEmpty() ? Tr::tr("none") : langs.join(QStringLiteral(", ")));
    }
};

// Notes and props are summed over three levels: the header, its units and their variants. A null
// header adds none of its own.
Counts countUnitsOf(const RecordStore &store, const TMXModelObject_Header *header)
{
    Counts c;
    c.notes += header ? header->records(u"notes").size() : 0;
    c.props += header ? header->records(u"props").size() : 0;
    for (TMXModelObject *r : store.fetch(store.model().tu())) {
        const auto *tu = static_cast<const TMXModelObject_TU *>(r);
        // The store still holds the units of the files loaded before, which would otherwise be
        // counted again.
        if (tu->header() != header)
            continue;
        ++c.units;
        c.notes += tu->records(u"notes").size();
        c.props += tu->records(u"props").size();
        for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
            ++c.variants;
            // Codes are not normalised, so "en" and "EN" make two entries.
            ++c.languages[tuv->xml__lang()];
            c.notes += tuv->records(u"notes").size();
            c.props += tuv->records(u"props").size();
        }
    }
    return c;
}
} // namespace

namespace CliCommands {

// Units, variants, notes, props and languages per file and in total; a broken file still
// counts the units before the break, and makes the exit status non-zero.
int stats(const QStringList &files, bool asJson)
{
    if (files.isEmpty()) {
        err() << Tr::tr("tarvel-cli stats: name at least one TMX file") << Qt::endl;
        return EXIT_FAILURE;
    }
    RecordStore store;
    // The store lives only for this call, so nothing in it will be undone.
    store.setUndoManager(nullptr);
    Counts total;
    QJsonArray perFile;
    int status = EXIT_SUCCESS;
    for (const QString &path : files) {
        const TMXLoadResult result = TMXLoad::loadFile(store, path);
        const Counts counts = countUnitsOf(store, result.header);
        total.add(counts);
        QJsonObject json = counts.json();
        json.insert(QStringLiteral("path"), path);
        if (result.hasError) {
            status = EXIT_FAILURE;
            err() << "tarvel-cli: " << result.error.description() << Qt::endl;
            json.insert(QStringLiteral("error"), result.error.description());
        }
        perFile.append(json);
        if (!asJson)
            out() << path << ": " << counts.text() << '\n';
    }
    // JSON has a total even for one file; the text leaves it out there, as it would repeat the
    // line above.
    if (asJson)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("files"), perFile}, {QStringLiteral("total"), total.json()}}).toJson();
    else if (files.size() > 1)
        out() << Tr::tr("total: %1").arg(total.text()) << '\n';
    out().flush();
    return status;
}

} // namespace CliCommands
