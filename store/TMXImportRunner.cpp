#include "TMXImportRunner.h"

#include "TMXImportOwner.h"
#include "TMX_SimpleEventBasedXMLParser.h"

#include <QTimer>

#include <atomic>

// One read, and the owner its reader talks to.
class TMXImportRunner::Run final : public TMXImportOwner
{
public:
    Run(TMXImportRunner &runner, RecordStore *store, const QStringList &paths, qint64 startIndex,
        TMXLoad::Reader reader)
        : m_runner(runner)
        , m_store(store)
        , m_paths(paths)
    {
        // The reader asks for the existing header while it is made: the relay must be complete.
        if (reader == TMXLoad::Reader::Simple)
            m_reader = std::make_unique<TMX_SimpleEventBasedXMLParser>(this, paths, startIndex);
        else
            m_reader = std::make_unique<TMX_EventBasedXMLParser>(this, paths, startIndex);
    }
    // Waits for the reader's thread while this still answers it.
    ~Run() override { m_reader.reset(); }

    void start() { m_reader->start(); }
    void release() { m_released = true; }
    bool isReporting() const { return m_reportDepth > 0; }
    RecordStore *store() const { return m_store; }
    const TMX_EventBasedXMLParser &reader() const { return *m_reader; }
    QStringList filesAfterCurrent() const { return m_paths.mid(m_paths.indexOf(m_reader->filePath()) + 1); }

    RecordStore *managedObjectContext() override { return m_released ? nullptr : m_store; }
    bool cancelImport() const override { return m_released || m_runner.m_owner.cancelImport(); }
    TMXModelObject_Header *existingTMXheader() override
    {
        TMXImportOwner &owner = m_runner.m_owner;
        return !m_released && owner.managedObjectContext() == m_store ? owner.existingTMXheader() : nullptr;
    }
    void asyncTMXImportStarted() override
    {
        report([](TMXImportOwner &owner) { owner.asyncTMXImportStarted(); });
    }
    void asyncTMXImportDidReadHeader(TMXModelObject_Header *header) override
    {
        report([header](TMXImportOwner &owner) { owner.asyncTMXImportDidReadHeader(header); });
    }
    void asyncTMXImportError(const TMXParseError &error) override
    {
        report([&error](TMXImportOwner &owner) { owner.asyncTMXImportError(error); });
    }
    void asyncTMXImportEnded() override
    {
        report([](TMXImportOwner &owner) { owner.asyncTMXImportEnded(); });
    }
    void asyncTMXImportEndedForDocument(const QString &filePath) override
    {
        report([&filePath](TMXImportOwner &owner) { owner.asyncTMXImportEndedForDocument(filePath); });
    }

private:
    template<typename Report>
    void report(const Report &toOwner)
    {
        if (m_released)
            return;
        ++m_reportDepth;
        toOwner(m_runner.m_owner);
        --m_reportDepth;
        if (m_released && m_reportDepth == 0)
            m_runner.disposeEndedRunsLater();
    }

    TMXImportRunner &m_runner;
    RecordStore *m_store;
    QStringList m_paths;
    std::unique_ptr<TMX_EventBasedXMLParser> m_reader;
    // Read by the reader's thread through `cancelImport`.
    std::atomic<bool> m_released{false};
    int m_reportDepth = 0;
};

TMXImportRunner::TMXImportRunner(TMXImportOwner &owner)
    : m_owner(owner)
{
}

TMXImportRunner::~TMXImportRunner()
{
    release();
    const auto ended = std::move(m_endedRuns); // waiting for their readers may run events that look at the list
}

void TMXImportRunner::start(RecordStore *store, const QStringList &paths, qint64 startIndex, TMXLoad::Reader reader)
{
    release();
    m_run = std::make_unique<Run>(*this, store, paths, startIndex, reader);
    m_run->start();
}

// Stops the running reader and waits for it to end, unless it waits for one of its reports:
// then it goes when that report has returned.
void TMXImportRunner::release()
{
    if (!m_run)
        return;
    m_run->release();
    if (m_run->isReporting())
        m_endedRuns.push_back(std::move(m_run));
    else
        m_run.reset();
}

void TMXImportRunner::disposeEndedRunsLater()
{
    QTimer::singleShot(0, &m_context, [this] {
        // Taken out of the list before they go: waiting for their readers runs events.
        std::vector<std::unique_ptr<Run>> ended;
        for (std::unique_ptr<Run> &run : m_endedRuns) {
            if (!run->isReporting())
                ended.push_back(std::move(run));
        }
        std::erase(m_endedRuns, nullptr);
    });
}

RecordStore *TMXImportRunner::store() const
{
    return m_run ? m_run->store() : nullptr;
}

QString TMXImportRunner::filePath() const
{
    return m_run ? m_run->reader().filePath() : QString();
}

QStringList TMXImportRunner::filesAfterCurrent() const
{
    return m_run ? m_run->filesAfterCurrent() : QStringList();
}

qint64 TMXImportRunner::bytesRead() const
{
    return m_run ? m_run->reader().bytesRead() : 0;
}

QString TMXImportRunner::statusMessage() const
{
    return m_run ? m_run->reader().statusMessage() : QString();
}
