#pragma once

#include <document/TMXDocument.h>
#include <foundation/Alert.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace DocumentFixtures {

// A TMX file of `count` units in English and German ("Source N" / "Ziel N", tuid N, from
// `first`) under a header whose creationid is `creator`.
inline QByteArray tmx(int count, const QByteArray &creator = "fixture", int first = 1)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\" creationid=\""
        + creator + "\"/>\n<body>\n";
    for (int i = first; i < first + count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<tu tuid=\"" + n + "\"><tuv xml:lang=\"en\"><seg>Source " + n + "</seg></tuv><tuv xml:lang=\"de\"><seg>Ziel "
            + n + "</seg></tuv></tu>\n";
    }
    return text + "</body>\n</tmx>\n";
}

inline QString writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for the end of the running read.
inline TMXDocument::ReadOutcome waitForRead(TMXDocument &document)
{
    QSignalSpy finished(&document, &TMXDocument::importFinished);
    if (document.isImporting() && !finished.wait(20000))
        qFatal("the read did not end");
    return finished.isEmpty() ? TMXDocument::ReadOutcome::Failed
                              : finished.first().at(1).value<TMXDocument::ReadOutcome>();
}

inline bool openWhole(TMXDocument &document, const QString &path)
{
    return document.openTMXFromURL(path) && waitForRead(document) == TMXDocument::ReadOutcome::Read;
}

// Runs `then` once, when the first units of a read into the document's store are there
// (the read goes on after it).
inline void onFirstUnits(TMXDocument &document, std::function<void()> then)
{
    RecordStore *store = document.managedObjectContext();
    const qsizetype before = store->count(store->model().tu());
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(store, &RecordStore::objectsDidChange, &document, [store, before, connection, then] {
        if (store->count(store->model().tu()) == before)
            return; // the header comes first
        QObject::disconnect(*connection);
        then();
    });
}

inline qsizetype unitCount(TMXDocument &document)
{
    const RecordStore &store = *document.managedObjectContext();
    return store.count(store.model().tu());
}

// Answers every alert with its default button and keeps what it asked, for as long as it lives.
class AlertRecorder
{
public:
    AlertRecorder()
        : m_previous(Alert::setPresenter([this](const AlertRequest &request) {
            requests.append(request);
            return 0;
        }))
    {
    }
    ~AlertRecorder() { Alert::setPresenter(m_previous); }
    AlertRecorder(const AlertRecorder &) = delete;
    AlertRecorder &operator=(const AlertRecorder &) = delete;

    QList<AlertRequest> requests;

private:
    Alert::Presenter m_previous;
};

} // namespace DocumentFixtures
