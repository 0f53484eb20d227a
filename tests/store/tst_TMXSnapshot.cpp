/*
 * Checks that the binary snapshot of a loaded TMX file gives back the records the file gave, and
 * that damaged or outdated snapshots are refused. Most tests load a file into one store, encode it
 * to bytes, open those bytes and rebuild a second store, then compare both stores as lists of
 * strings. The damage tests change the bytes in between, and some mend the checksums so that the
 * structure itself has to be found wrong. The last tests run the asynchronous save and load on a
 * temporary copy, with the file's identity taken before the read.
 */
#include <TestRunner.h>

#include <store/EntityDescription.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModel.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSnapshot.h>
#include <store/TMXSnapshotLoad.h>
#include <store/TMXSnapshotSave.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
const QString kMarkupFile = QStringLiteral(TEST_DATA_DIR "/inline-markup.tmx");

// Where a snapshot's head keeps what the structural cases change.
constexpr qsizetype kUnitCountAt = 56;
// These three fields are the ones sealed() rewrites. The head checksum comes last: it covers bytes
// 0 to 79, and after its own 8 bytes the body begins at 88.
constexpr qsizetype kBodySizeAt = 64;
constexpr qsizetype kBodyChecksumAt = 72;
constexpr qsizetype kHeadChecksumAt = 80;
constexpr qsizetype kHeadSize = 88;

// Goes through memcpy, so the offset need not be aligned. The caller keeps at + 8 within the
// array, and data() detaches shared bytes, so the array this one was copied from does not change.
void put64(QByteArray &bytes, qsizetype at, quint64 value)
{
    std::memcpy(bytes.data() + at, &value, 8);
}

quint64 get64(const QByteArray &bytes, qsizetype at)
{
    quint64 value;
    std::memcpy(&value, bytes.constData() + at, 8);
    return value;
}

void put32(QByteArray &bytes, qsizetype at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// The checksums made right again after a change, so that only the structure is wrong.
QByteArray sealed(QByteArray bytes)
{
    // The order matters: the body's size and checksum lie inside the 80 bytes that the head
    // checksum covers, so they have to be final before it is computed.
    put64(bytes, kBodySizeAt, quint64(bytes.size() - kHeadSize));
    put64(bytes, kBodyChecksumAt, TMXSnapshot::checksumOf(QByteArrayView(bytes).sliced(kHeadSize)));
    put64(bytes, kHeadChecksumAt, TMXSnapshot::checksumOf(QByteArrayView(bytes).first(kHeadChecksumAt)));
    return bytes;
}

bool loadSimple(RecordStore &store, const QString &path)
{
    store.setUndoManager(nullptr);
    return !TMXLoad::loadFile(store, path, 0, TMXLoad::Reader::Simple).hasError;
}

// The encoder takes the store's first header, then the units in store order, and finish() adds the
// source file's identity and checksum. The store must therefore hold a header, and the path must
// name a file that can be read.
QByteArray snapshotOf(const RecordStore &store, const QString &path)
{
    TMXSnapshot::Encoder encoder(*TMXModelObject::headersInStore(&store).first());
    for (const TMXModelObject_TU *unit : TMXModelObject::unitsInStore(store))
        encoder.addUnit(*unit);
    return encoder.finish(*TMXSnapshot::identityOf(path), *TMXSnapshot::checksumOfFile(path));
}

// An unset value turns into an empty string, so the comparison does not tell unset from empty.
QString attributesOf(const TMXModelObject &record)
{
    QStringList values;
    for (const PropertyDescription &p : record.entity().properties()) {
        if (p.isAttribute())
            values << p.name + u'=' + record.primitiveValue(p).toString();
    }
    return values.join(u'|');
}

// Every record with every attribute, in the store's order; variants with their tags.
QStringList recordsOf(const RecordStore &store)
{
    QStringList records;
    for (const TMXModelObject_Header *header : TMXModelObject::headersInStore(&store))
        records << QStringLiteral("header ") + attributesOf(*header);
    for (const TMXModelObject_TU *unit : TMXModelObject::unitsInStore(store)) {
        records << QStringLiteral("unit ") + attributesOf(*unit);
        for (const TMXModelObject_TUV *tuv : unit->tuvs()) {
            QStringList tags;
            for (const TMXSegmentMarkup::Tag &tag : tuv->recordedSegTags())
                tags << QStringLiteral("%1+%2").arg(tag.start).arg(tag.length);
            // Tags and text go in through one arg() call, which replaces both markers in a single
            // pass, so a marker-like %3 within them is not replaced in turn.
            records << QStringLiteral("variant %1 known=%2 tags=%3 text=%4")
                           .arg(attributesOf(*tuv))
                           .arg(tuv->segTagsKnown())
                           .arg(tags.join(u','), tuv->segValue());
        }
    }
    return records;
}

// False means that open() refused the bytes, before anything touched the store. Once open()
// accepts, the result is true whatever follows, so a test that expects a refusal needs open()
// itself to find the fault.
bool rebuild(RecordStore &store, const QByteArray &bytes, const QString &path)
{
    const std::optional<TMXSnapshot::Contents> contents = TMXSnapshot::open(bytes);
    if (!contents)
        return false;
    TMXSnapshot::Rebuilder rebuilder(*contents, store, path);
    while (rebuilder.addUnits(7)) {
    }
    return true;
}

// Lets a case change a file and then put its old time back, to the nanosecond. A failing QVERIFY
// leaves only this function, not the test that called it.
void setModified(const QString &path, const timespec &time)
{
    const timespec times[2] = {time, time};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

timespec modifiedOf(const QString &path)
{
    struct stat st;
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}
} // namespace

class tst_TMXSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rebuildsTheRecordsTheReaderMade_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("inline-markup.tmx") << kMarkupFile;
        QFile expected(QStringLiteral(TARVEL_CORPUS_DIR "/expected.tsv"));
        if (!expected.open(QIODevice::ReadOnly))
            return; // the corpus is not there: the small file alone
        // The first cell is the path below the corpus folder, and a 1 in the second selects the
        // file. The empty piece after a final line break has one cell and drops out.
        for (const QByteArray &line : expected.readAll().split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (!line.startsWith('#') && cells.size() >= 4 && cells[1] == "1")
                QTest::newRow(cells[0].constData()) << QStringLiteral(TARVEL_CORPUS_DIR "/") + QString::fromUtf8(cells[0]);
        }
    }
    void rebuildsTheRecordsTheReaderMade()
    {
        QFETCH(QString, path);
        RecordStore read;
        QVERIFY(loadSimple(read, path));
        RecordStore rebuilt;
        rebuilt.setUndoManager(nullptr);
        QVERIFY(rebuild(rebuilt, snapshotOf(read, path), path));
        QCOMPARE(recordsOf(rebuilt), recordsOf(read));
    }

    void refusesWhatIsNotASoundSnapshot_data()
    {
        // The lambdas are wrapped in D because QTest compares the type of a cell with that of its
        // column, and a bare lambda has a type of its own.
        QTest::addColumn<std::function<QByteArray(QByteArray)>>("damage");
        using D = std::function<QByteArray(QByteArray)>;
        QTest::newRow("empty") << D([](QByteArray) { return QByteArray(); });
        QTest::newRow("head only") << D([](QByteArray b) { return b.first(kHeadSize); });
        QTest::newRow("cut in the head") << D([](QByteArray b) { return b.first(kHeadSize - 1); });
        QTest::newRow("cut in half") << D([](QByteArray b) { return b.first(b.size() / 2); });
        QTest::newRow("last byte gone") << D([](QByteArray b) { return b.chopped(1); });
        QTest::newRow("a byte more") << D([](QByteArray b) { return b + '\0'; });
        QTest::newRow("foreign magic") << D([](QByteArray b) { b[0] = 'X'; return b; });
        QTest::newRow("another version") << D([](QByteArray b) { b[8] = char(b[8] + 1); return b; });
        QTest::newRow("flipped in the head") << D([](QByteArray b) { b[20] = char(b[20] ^ 1); return b; });
        QTest::newRow("flipped in the body") << D([](QByteArray b) { b[kHeadSize + 9] = char(b[kHeadSize + 9] ^ 0x40); return b; });
        QTest::newRow("flipped last byte") << D([](QByteArray b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 1); return b; });
        // Checksums that hold over contents that do not.
        QTest::newRow("text past the end, sealed") << D([](QByteArray b) { put32(b, kHeadSize + 8, 0x7fffffff); return sealed(b); });
        // The body begins with the header record: its attribute count at +0, the position of its
        // first attribute's property at +4 and the length of that attribute's text at +8. These
        // cases overwrite one of the three and seal again.
        QTest::newRow("attribute of no property, sealed") << D([](QByteArray b) { put32(b, kHeadSize + 4, 999); return sealed(b); });
        // The position comes from the model, so it names a real property and a range check alone
        // would let it pass. It has to be refused for the kind of property it is.
        QTest::newRow("attribute of the program's own, sealed") << D([](QByteArray b) {
            put32(b, kHeadSize + 4, TMXModel::shared().header().attribute(u"filePath")->position);
            return sealed(b);
        });
        QTest::newRow("more attributes than properties, sealed") << D([](QByteArray b) { put32(b, kHeadSize, 5000); return sealed(b); });
        // Count and body have to agree in both directions: with one more the bytes run out before
        // the units do, with one less bytes are left over.
        QTest::newRow("a unit more, sealed") << D([](QByteArray b) { put64(b, kUnitCountAt, get64(b, kUnitCountAt) + 1); return sealed(b); });
        QTest::newRow("a unit less, sealed") << D([](QByteArray b) { put64(b, kUnitCountAt, get64(b, kUnitCountAt) - 1); return sealed(b); });
        QTest::newRow("units beyond counting, sealed") << D([](QByteArray b) { put64(b, kUnitCountAt, quint64(1) << 40); return sealed(b); });
        QTest::newRow("bytes after the last unit, sealed") << D([](QByteArray b) { return sealed(b + QByteArray(4, '\0')); });
        // Sealing makes the size field fit the shortened body, so only the last record, now 4
        // bytes short, can give the cut away.
        QTest::newRow("cut, sealed") << D([](QByteArray b) { return sealed(b.chopped(4)); });
    }
    void refusesWhatIsNotASoundSnapshot()
    {
        QFETCH(std::function<QByteArray(QByteArray)>, damage);
        RecordStore read;
        QVERIFY(loadSimple(read, kMarkupFile));
        const QByteArray bytes = snapshotOf(read, kMarkupFile);
        QVERIFY(TMXSnapshot::open(bytes)); // the sound one is taken
        // The header has an attribute first, which the structural cases change.
        QVERIFY(!TMXModelObject::headersInStore(&read).first()->primitiveValue(u"srclang").isNull());
        RecordStore rebuilt;
        QVERIFY(!rebuild(rebuilt, damage(bytes), kMarkupFile));
        QCOMPARE(rebuilt.count(rebuilt.model().tu()), 0);
    }

    // Any byte changed or any end cut off: the snapshot is refused.
    void refusesEveryFlippedByteAndEveryCut()
    {
        RecordStore read;
        QVERIFY(loadSimple(read, kMarkupFile));
        const QByteArray bytes = snapshotOf(read, kMarkupFile);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            QByteArray flipped = bytes;
            // The flipped bit moves with the position: bit 0 in byte 0, bit 1 in byte 9, bit 7 in
            // byte 15. With the cut to i bytes this opens two damaged snapshots per byte, so the
            // source file should stay small.
            flipped[i] = char(flipped[i] ^ (1 << (i % 8)));
            QVERIFY2(!TMXSnapshot::open(flipped), qPrintable(QString::number(i)));
            QVERIFY2(!TMXSnapshot::open(bytes.first(i)), qPrintable(QString::number(i)));
        }
    }

    void checksumDoesNotDependOnThePieces()
    {
        QByteArray bytes;
        // i * 7 alone would repeat every 256 bytes; i / 13 shifts the pattern, so byte 256 is 19
        // while byte 0 is 0.
        for (int i = 0; i < 1000; ++i)
            bytes.append(char(i * 7 + i / 13));
        const quint64 whole = TMXSnapshot::checksumOf(bytes);
        // 31, 32 and 33 lie around a 32-byte boundary. The last piece may be shorter: after 30
        // pieces of 33 bytes, std::min leaves one of 10.
        for (const qsizetype piece : {1, 3, 31, 32, 33, 100}) {
            TMXSnapshot::Checksum sum;
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                sum.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            QCOMPARE(sum.value(), whole);
        }
        QVERIFY(TMXSnapshot::checksumOf(bytes.chopped(1)) != whole);
        // Equal bytes of different number must differ as well, so the length has to count.
        QVERIFY(TMXSnapshot::checksumOf(QByteArray(64, '\0')) != TMXSnapshot::checksumOf(QByteArray(65, '\0')));
    }

    // A snapshot written after a read is taken for the file as it was, and for nothing else.
    void takesTheSnapshotOnlyForTheSameFile_data()
    {
        QTest::addColumn<std::function<void(const QString &)>>("change");
        QTest::addColumn<bool>("taken");
        using C = std::function<void(const QString &)>;
        QTest::newRow("unchanged") << C([](const QString &) {}) << true;
        QTest::newRow("one byte longer") << C([](const QString &path) {
            const timespec time = modifiedOf(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("\n");
            file.close();
            setModified(path, time);
        }) << false;
        QTest::newRow("a newer time") << C([](const QString &path) {
            timespec time = modifiedOf(path);
            // One nanosecond makes it another time. At 999999999 the remainder wraps to 0, which
            // is earlier but still different and still a valid value.
            time.tv_nsec = (time.tv_nsec + 1) % 1'000'000'000;
            setModified(path, time);
        }) << false;
        QTest::newRow("other bytes, same size and time") << C([](const QString &path) {
            const timespec time = modifiedOf(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Both words have 11 characters and the time is put back, so size and time do not tell
            // and the content has to. The word must occur in the markup file, or this row would
            // change nothing.
            bytes.replace("look-alikes", "look-alikeZ");
            file.seek(0);
            file.write(bytes);
            file.close();
            setModified(path, time);
        }) << false;
        QTest::newRow("another file with the same bytes and time") << C([](const QString &path) {
            const timespec time = modifiedOf(path);
            const QString copy = path + QStringLiteral(".copy");
            QVERIFY(QFile::copy(path, copy));
            setModified(copy, time);
            // A different file now stands at the same path with equal bytes, size and time, so the
            // identity has to hold more than these.
            QVERIFY(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);
        }) << false;
        QTest::newRow("snapshot cut") << C([](const QString &path) {
            QFile snapshot(TMXSnapshot::snapshotPathFor(path));
            QVERIFY(snapshot.resize(snapshot.size() - 1));
        }) << false;
        QTest::newRow("snapshot gone") << C([](const QString &path) {
            QVERIFY(QFile::remove(TMXSnapshot::snapshotPathFor(path)));
        }) << false;
    }
    void takesTheSnapshotOnlyForTheSameFile()
    {
        QFETCH(std::function<void(const QString &)>, change);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memory.tmx"));
        QVERIFY(QFile::copy(kMarkupFile, path));
        // The snapshot lies where snapshotPathFor() says, whether or not that is inside the
        // temporary folder, so it is removed separately on every way out.
        const auto removeSnapshot = qScopeGuard([&] { QFile::remove(TMXSnapshot::snapshotPathFor(path)); });

        RecordStore read;
        // Taken before the read, so that a change made during the read shows as a difference
        // afterwards.
        const std::optional<TMXSnapshot::FileIdentity> identity = TMXSnapshot::identityOf(path);
        QVERIFY(identity && loadSimple(read, path));
        TMXSnapshotSave save(&read, TMXModelObject::headersInStore(&read).first(), path, *identity);
        QSignalSpy saved(&save, &TMXSnapshotSave::finished);
        save.start();
        // wait() counts only signals that arrive while it runs, so finished has to come from the
        // event loop after start() has returned.
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().first().toBool(), true);

        change(path);
        // A QVERIFY that fails inside the change returns from the lambda alone; without this check
        // the test would go on with a half-made change.
        if (QTest::currentTestFailed())
            return;
        RecordStore rebuilt;
        TMXSnapshotLoad load(&rebuilt, path);
        QSignalSpy loaded(&load, &TMXSnapshotLoad::finished);
        load.start();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().first().toBool(), taken);
        // After a refusal the store has to be wholly empty, as recordsOf() would list even a lone
        // header.
        QCOMPARE(recordsOf(rebuilt), taken ? recordsOf(read) : QStringList());
    }

    // A file changed after its read began gets no snapshot: it would stand for other bytes.
    void writesNoSnapshotOfAFileChangedSinceItsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memory.tmx"));
        QVERIFY(QFile::copy(kMarkupFile, path));
        const auto removeSnapshot = qScopeGuard([&] { QFile::remove(TMXSnapshot::snapshotPathFor(path)); });
        const std::optional<TMXSnapshot::FileIdentity> before = TMXSnapshot::identityOf(path);
        RecordStore read;
        QVERIFY(before && loadSimple(read, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n");
        file.close();

        // The save gets the identity from before the append. The added byte changes the size, so
        // the difference shows even where file times move in coarse steps.
        TMXSnapshotSave save(&read, TMXModelObject::headersInStore(&read).first(), path, *before);
        QSignalSpy saved(&save, &TMXSnapshotSave::finished);
        save.start();
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().first().toBool(), false);
        QVERIFY(!QFile::exists(TMXSnapshot::snapshotPathFor(path)));
    }
};

TARVEL_TEST_CLASS(tst_TMXSnapshot)
#include "tst_TMXSnapshot.moc"
