// libFuzzer target of the TMX reader: each input is read as a file's content by the full reader
// and by the look-up agent's simple one, on this thread, into a store of its own. Built with
// TARVEL_FUZZ=ON; see README.md.

#include <store/RecordStore.h>
#include <store/TMXImportOwner.h>
#include <store/TMX_EventBasedXMLParser.h>
#include <store/TMX_SimpleEventBasedXMLParser.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

namespace {
// Keeps the records and nothing else: what the reader does with the input is what is fuzzed.
class FuzzOwner final : public TMXImportOwner
{
public:
    RecordStore *store() override { return &m_store; }
    bool cancelImport() const override { return false; }
    void asyncTMXImportStarted() override {}
    void asyncTMXImportError(const TMXParseError &) override {}
    void asyncTMXImportEnded() override {}

private:
    RecordStore m_store;
};

template<typename Reader>
void readWith(QByteArrayView bytes)
{
    FuzzOwner owner;
    Reader reader(&owner, {QStringLiteral("input.tmx")}, 0);
    reader.parseBytes(bytes);
    QCoreApplication::sendPostedEvents(); // the last batch and the end reports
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
    readWith<TMX_EventBasedXMLParser>(bytes);
    readWith<TMX_SimpleEventBasedXMLParser>(bytes);
    return 0;
}
