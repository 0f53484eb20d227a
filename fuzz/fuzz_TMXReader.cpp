// libFuzzer target of the TMX reader: each input is read as a file's content by the full reader
// and by the look-up agent's simple one, on this thread, into a store of its own; then again
// with its body cut into small parts read on several threads, which must keep the same units
// and break at the same place. Built with TARVEL_FUZZ=ON; see README.md.

#include <store/RecordStore.h>
#include <store/TMXImportOwner.h>
#include <store/TMX_EventBasedXMLParser.h>
#include <store/TMX_SimpleEventBasedXMLParser.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace {
// Keeps the records and nothing else: what the reader does with the input is what is fuzzed.
class FuzzOwner final : public TMXImportOwner
{
public:
    RecordStore *store() override { return &m_store; }
    bool cancelImport() const override { return false; }
    void asyncTMXImportStarted() override {}
    void asyncTMXImportError(const TMXParseError &error) override
    {
        errorAt = {error.code, error.line, error.column};
    }
    void asyncTMXImportEnded() override {}

    qsizetype units() const { return m_store.count(m_store.model().tu()); }
    std::tuple<int, qint64, qint64> errorAt{0, 0, 0};

private:
    RecordStore m_store;
};

// The units kept and where the read broke.
template<typename Reader>
std::pair<qsizetype, std::tuple<int, qint64, qint64>> readWith(QByteArrayView bytes, int threads)
{
    FuzzOwner owner;
    {
        Reader reader(&owner, {QStringLiteral("input.tmx")}, 0);
        reader.setReadThreads(threads);
        reader.setPartSize(32); // most inputs are short
        reader.parseBytes(bytes);
        QCoreApplication::sendPostedEvents(); // the last batch and the end reports
    }
    return {owner.units(), owner.errorAt};
}

template<typename Reader>
void readInPartsAndWhole(QByteArrayView bytes)
{
    if (readWith<Reader>(bytes, 1) != readWith<Reader>(bytes, 3))
        std::abort(); // the parts read differently from the whole
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv); // its thread is the main thread the reader hands work to
    QLoggingCategory::setFilterRules(QStringLiteral("tarvel.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readInPartsAndWhole<TMX_EventBasedXMLParser>(bytes);
    readInPartsAndWhole<TMX_SimpleEventBasedXMLParser>(bytes);
    return 0;
}
