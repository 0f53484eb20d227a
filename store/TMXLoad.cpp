/*
 * Parses one file while its caller waits: a local event loop spins while the reader's reports come
 * in, and the end report quits it. Until then the owner gathers the error and the header in a
 * result, which is returned once the reader is gone.
 */
#include "TMXLoad.h"

#include "RecordStore.h"
#include "TMX_SimpleEventBasedXMLParser.h"

#include <QEventLoop>

namespace {
class BlockingOwner final : public TMXImportOwner
{
public:
    explicit BlockingOwner(RecordStore &store)
        : m_store(store)
    {
    }

    RecordStore *store() override { return &m_store; }
    bool cancelImport() const override { return false; }
    void asyncTMXImportStarted() override {}
    void asyncTMXImportError(const TMXParseError &error) override
    {
        result.hasError = true;
        result.error = error; // the end report follows
    }
    void asyncTMXImportEnded() override { loop.quit(); }
    void asyncTMXImportDidReadHeader(TMXModelObject_Header *header) override { result.header = header; }

    TMXLoadResult result;
    QEventLoop loop;

private:
    RecordStore &m_store;
};
} // namespace

namespace TMXLoad {

TMXLoadResult loadFile(RecordStore &store, const QString &path, qint64 startIndex, Reader kind)
{
    // Declared outside the inner block so that the owner and its loop outlive the reader that was
    // given the owner's address.
    BlockingOwner owner(store);
    {
        const std::unique_ptr<TMX_EventBasedXMLParser> reader = kind == Reader::Simple
            ? std::make_unique<TMX_SimpleEventBasedXMLParser>(&owner, QStringList{path}, startIndex)
            : std::make_unique<TMX_EventBasedXMLParser>(&owner, QStringList{path}, startIndex);
        reader->start();
        // Only the end report leaves this loop; an error report alone just fills in the result.
        owner.loop.exec();
    } // waits for the reader's thread
    return owner.result;
}

} // namespace TMXLoad
