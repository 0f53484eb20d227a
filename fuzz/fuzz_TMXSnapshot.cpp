// libFuzzer target of the snapshot reader: each input is opened as a whole snapshot, and its
// tail is opened again as the body of one with a sound head (the first four bytes give the unit
// count), so that the records' structure is fuzzed past the checksums. What opens is rebuilt in
// a store of its own. Built with TARVEL_FUZZ=ON; see README.md.

#include <store/RecordStore.h>
#include <store/TMXSnapshot.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
void openAndRebuild(QByteArrayView bytes)
{
    const std::optional<TMXSnapshot::Contents> contents = TMXSnapshot::open(bytes);
    if (!contents)
        return;
    RecordStore store;
    store.setUndoManager(nullptr);
    TMXSnapshot::Rebuilder rebuilder(*contents, store, QStringLiteral("input.tmx"));
    while (rebuilder.addUnits(64)) {
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarvel.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    openAndRebuild(bytes);
    if (bytes.size() < 4)
        return 0;
    uint32_t units;
    std::memcpy(&units, data, 4);
    openAndRebuild(TMXSnapshot::withHead(bytes.sliced(4), units, {}, 0));
    return 0;
}
