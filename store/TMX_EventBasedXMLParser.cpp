#include "TMX_EventBasedXMLParser.h"

#include "EntityDescription.h"
#include "LanguageCodes_p.h"
#include "TMXAttributeText_p.h"
#include "TMXBodyParts_p.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "TMXDate.h"
#include "TMXElementBatch_p.h"
#include "TMXImportOwner.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/MainThread.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <expat.h>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TMX_EventBasedXMLParser)
};

constexpr int kReadBufferSize = 1 << 20;

enum class Element { Tmx, Header, Body, Tu, Tuv, Seg, Note, Prop, Ude, Map, Other };

struct KnownElement
{
    const char *name;
    Element element;
};
constexpr KnownElement knownElements[] = {
    {"tu", Element::Tu},     {"tuv", Element::Tuv},       {"seg", Element::Seg},   {"note", Element::Note},
    {"prop", Element::Prop}, {"header", Element::Header}, {"body", Element::Body}, {"tmx", Element::Tmx},
    {"ude", Element::Ude},   {"map", Element::Map},
};

// Element names match in any case; inline tags keep the case they have in the file. Asked for
// every start and end tag of a file, so the name is lower-cased once and compared whole.
Element elementOf(const char *name)
{
    constexpr size_t longest = 6; // "header"
    char lower[longest];
    size_t length = 0;
    for (; name[length]; ++length) {
        if (length == longest)
            return Element::Other;
        const char c = name[length];
        lower[length] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
    for (const KnownElement &k : knownElements) {
        if (std::strlen(k.name) == length && std::memcmp(k.name, lower, length) == 0)
            return k.element;
    }
    return Element::Other;
}

enum State { Outside = 0, InTmx = 1, InHeader = 2, InUde = 3, InMap = 4, InBody = 5, InTu = 6, InTuv = 7, InSeg = 8,
             InNote = 9, InProp = 10, AfterNoteOrProp = -1 };

// windows-1252, which expat does not know, for files that declare it.
bool isWindows1252(const char *name)
{
    return qstricmp(name, "windows-1252") == 0 || qstricmp(name, "cp1252") == 0;
}

void describeWindows1252(XML_Encoding *info)
{
    static constexpr int high[32] = {0x20AC, -1, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, -1, 0x017D, -1, -1, 0x2018, 0x2019, 0x201C, 0x201D,
                                     0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1, 0x017E, 0x0178};
    for (int i = 0; i < 256; ++i)
        info->map[i] = i >= 0x80 && i < 0xA0 ? high[i - 0x80] : i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
}

// Expat would take a UTF-32 file for UTF-16 and stop at its first zero byte as an invalid
// token. Known by its byte order mark, or by "<" as its first character.
const char *utf32EncodingOf(QByteArrayView start)
{
    using namespace Qt::StringLiterals;
    if (start.startsWith("\0\0\xFE\xFF"_ba) || start.startsWith("\0\0\0<"_ba))
        return "UTF-32BE";
    if (start.startsWith("\xFF\xFE\0\0"_ba) || start.startsWith("<\0\0\0"_ba))
        return "UTF-32LE";
    return nullptr;
}

// Whether the document may be UTF-8: the parts' parsers read nothing else.
bool isUtf8Start(QByteArrayView start)
{
    using namespace Qt::StringLiterals;
    return !utf32EncodingOf(start) && !start.startsWith("\xFE\xFF"_ba) && !start.startsWith("\xFF\xFE"_ba)
        && !start.startsWith("\0<"_ba) && !start.startsWith("<\0"_ba);
}

// Opens the file without waiting: opening a named pipe that has no writer blocks until one
// comes, so the file is opened non-blocking (which means nothing to a regular file) and must
// then be a regular file, or a link to one. The reason it cannot be read, or nothing.
QString openRegularFile(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const QString error = qt_error_string(errno);
        ::close(fd);
        return error;
    }
    if (!S_ISREG(status.st_mode)) {
        const QString kind = S_ISDIR(status.st_mode)    ? Tr::tr("a folder")
                             : S_ISFIFO(status.st_mode) ? Tr::tr("a named pipe")
                             : S_ISSOCK(status.st_mode) ? Tr::tr("a socket")
                                                        : Tr::tr("a device");
        ::close(fd);
        return Tr::tr("%1, not a regular file").arg(kind);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

// The bytes of a document: its file, read a buffer at a time, or bytes already in memory.
struct DocumentSource
{
    QFile file;
    std::optional<QByteArrayView> memory;
    qint64 position = 0;

    qint64 size() const { return memory ? memory->size() : file.size(); }
    int nextReadSize() const
    {
        return memory ? int(std::min<qint64>(memory->size() - position, kReadBufferSize)) : kReadBufferSize;
    }
    // Bytes read into `to`, 0 at the end, -1 on an error.
    qint64 read(char *to, int size)
    {
        const qint64 read = memory ? readAt(position, to, size) : file.read(to, size);
        position += std::max<qint64>(read, 0);
        return read;
    }
    bool seek(qint64 to)
    {
        position = to;
        return memory || file.seek(to);
    }
    // As `read`, at `from`, from any thread.
    qint64 readAt(qint64 from, char *to, qint64 size) const
    {
        if (!memory) {
            qint64 done = 0;
            while (done < size) {
                const ssize_t read = ::pread(file.handle(), to + done, size_t(size - done), off_t(from + done));
                if (read < 0 && errno == EINTR)
                    continue;
                if (read <= 0)
                    return read < 0 && done == 0 ? -1 : done;
                done += read;
            }
            return done;
        }
        const qint64 available = std::clamp<qint64>(memory->size() - from, 0, size);
        std::memcpy(to, memory->data() + from, size_t(available));
        return available;
    }
};
} // namespace

using Kind = TMXElementBatch::Kind;

// An element whose end tag has not been read yet.
struct OpenElement
{
    int32_t position; // in the batch
    std::array<uint32_t, TMXElementBatch::KindCount> children{}; // how many of each kind it holds so far
};

struct TMXPartBatch;

// Where a hand-over of a part's units may end, at the end of a unit outside any other element.
struct TMXPartCut
{
    uint32_t elementEnd; // elements of the batch before it
    int32_t units;       // units of the batch completed before it
    qint64 line;         // where the parser stood, from the part's first line
    qint64 column;
};

// Elements [begin, end) of a batch, to be stored in one hand-over.
struct TMXBatchPiece
{
    std::shared_ptr<TMXPartBatch> owner; // none for the reader's own batch
    const TMXElementBatch *batch;
    size_t begin;
    size_t end;
};

// What one event parser builds: of a whole document, or of one part of its body read beside others.
struct TMXParseState
{
    TMX_EventBasedXMLParser *reader = nullptr;
    XML_Parser parser = nullptr;
    int state = Outside;
    qint64 indexBase = 0; // the number of the first unit
    qint64 currentTuIndex = 0;
    qint64 totalTuIndex = 0;
    qint64 lineOffset = 0; // from the parser's lines to the file's
    std::string accumulatingText; // UTF-8, as the parser delivers it
    // Where the tags of inline elements stand in `accumulatingText`: start and end byte.
    std::vector<std::pair<size_t, size_t>> segmentTags;
    // Complete texts from expat: no state between them, and a leading U+FEFF is text, not a mark.
    QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::vector<OpenElement> objectStack;
    TMXElementBatch batch; // the units since the last hand-over, and the header being read
    QHash<QByteArray, uint32_t> attributeNames; // name -> position in `names`
    QStringList names;
    bool aborted = false; // by the reader, for its owner: nothing to report
    int depth = 0; // elements open
    bool inCdata = false; // whose text expat hands over as it goes, as if it were outside
    // Of the current file:
    bool rootSeen = false;
    bool warnedOfEntities = false;
    std::optional<TMXParseError> refusal; // why the reader stopped the parser, to report
    // Of a part: its batches and where a hand-over may end in each, and why it must be read
    // in the document after all.
    bool isPart = false;
    bool needsWholeDocument = false;
    const std::atomic<bool> *abandoned = nullptr;
    std::vector<TMXPartCut> cuts;
    std::vector<std::shared_ptr<TMXPartBatch>> partBatches;

    const QString *path = nullptr; // the file being read
    const QString &filePath() const { return *path; }
    qint64 line() const { return qint64(XML_GetCurrentLineNumber(parser)) + lineOffset; }
    qint64 column() const { return qint64(XML_GetCurrentColumnNumber(parser)) + 1; }
    // Whether nothing read so far carries over into what follows.
    bool isClean() const
    {
        return objectStack.empty() && accumulatingText.empty() && segmentTags.empty() && !refusal && !aborted;
    }
};

// A part's batch, ready to be handed over in pieces that end at its cuts.
struct TMXPartBatch
{
    TMXElementBatch batch;
    std::vector<TMXPartCut> cuts;
};

struct TMX_EventBasedXMLParser::Private : TMXParseState
{
    TMXImportOwner *owner = nullptr;
    QStringList filePaths; // still to read after the current one
    QString filePath;
    mutable QMutex statusMutex;
    QString statusMessage;
    std::atomic<qint64> bytesRead{0}; // written by the reader thread alone
    std::atomic<qint64> unitsStored{0}; // written on the main thread alone
    qint64 startIndex = 0;
    int chunkSize = 100;
    int readThreads = TMX_EventBasedXMLParser::defaultReadThreads();
    qint64 partSize = TMX_EventBasedXMLParser::DefaultPartSize;
    // Pieces of parts' batches that the next hand-over stores before the batch.
    std::vector<TMXBatchPiece> pendingPieces;
    TMXModelObject_Header *header = nullptr; // main thread
    // Main thread, per entity: attribute name position -> property (resolved, property).
    std::vector<std::pair<bool, const PropertyDescription *>> propertyCache[5];
    std::vector<TMXModelObject *> batchRecords; // main thread: the record made of each element of a batch
    // What each entity's records take from element data, found once.
    struct EntityShape
    {
        const PropertyDescription *text = nullptr; // segValue or nodeValue
        bool hasVariants = false;
        bool hasNotesAndProps = false;
    } shapes[5];
    std::array<bool, size_t(Element::Other)> processedElements{}; // reader thread, per file
    bool languageCodesRefused = false; // main thread, read by the reader after each hand-over
    std::unique_ptr<QThread> thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> stopping{false}; // the reader is being deleted: no more records, no reports
    // Outlives the reader in the work it queued without waiting, which may run after it is gone.
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>>(false);

    // Runs `work` on the main thread and waits; false when it did not run and reading must end.
    bool onMainThread(std::function<void()> work)
    {
        return !stopping && MainThread::invokeAndWait([this, work = std::move(work)] {
            if (!stopping)
                work();
        });
    }

    void setStatus(const QString &text)
    {
        QMutexLocker locker(&statusMutex);
        statusMessage = text;
    }
};

// The parser's events, forwarded to the reader.
struct TMXReaderCallbacks
{
    static void XMLCALL start(void *data, const XML_Char *name, const XML_Char **atts);
    static void XMLCALL end(void *data, const XML_Char *name);
    static void XMLCALL characters(void *data, const XML_Char *s, int len);
    static int XMLCALL unknownEncoding(void *data, const XML_Char *name, XML_Encoding *info);
    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char *context, const XML_Char *base,
                                      const XML_Char *systemId, const XML_Char *publicId);
    static void XMLCALL skippedEntity(void *data, const XML_Char *name, int isParameterEntity);
    static void warnOfUnresolvedEntity(TMXParseState &d, const QString &what);
    static bool acceptsRoot(TMXParseState &d, Element element, const char *name);
    static bool attributesWithinBounds(TMXParseState &d, const char **atts);
    static void checkTextSize(TMXParseState &d, size_t adding = 0);
    static bool markupWithinBounds(TMXParseState &d, qint64 bytesGiven);
    static void refuse(TMXParseState &d, int code, const QString &reason);
    static void startElement(TMXParseState &d, Element element, const char *name, const char **atts);
    static void endElement(TMXParseState &d, Element element, const char *name);
    static bool processed(const TMX_EventBasedXMLParser *reader, Element element, const char *name);
    static bool processedName(const TMX_EventBasedXMLParser *reader, const char *name);
    static void push(TMXParseState &d, Kind kind, const char **atts);
    static TMXElementBatch::Span appendText(TMXParseState &d, QByteArrayView utf8);
    static uint32_t attributeName(TMXParseState &d, const char *name);
    static void takeText(TMXParseState &d);
    static TMXElementBatch::Span appendTags(TMXParseState &d);
    static void pop(TMXParseState &d);
    static void finishUnit(TMXParseState &d);
    static void endPartUnit(TMXParseState &d);
    static void setPartBatchAside(TMXParseState &d);
    static void needWholeDocument(TMXParseState &d);
    static void showImportingUnits(TMX_EventBasedXMLParser::Private &d);
    static void handOver(TMX_EventBasedXMLParser *reader);
    static void handOverHeader(TMX_EventBasedXMLParser *reader);
    static bool storePieces(TMX_EventBasedXMLParser *reader, const std::vector<TMXBatchPiece> &pieces, qint64 line,
                            qint64 column);
    static void emptyTusIntoMainStore(TMX_EventBasedXMLParser *reader, const std::vector<TMXBatchPiece> &pieces);
    static void initializeHeader(TMX_EventBasedXMLParser *reader, const TMXElementBatch *batch, size_t position);
    static TMXModelObject *createRecords(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                         const TMXElementBatch &batch, size_t first, size_t end, Kind rootKind);
    static TMXModelObject *createRecord(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                        const EntityDescription &entity, const TMXElementBatch &batch,
                                        const TMXElementBatch::Element &element);
    static const EntityDescription *entityFor(TMX_EventBasedXMLParser::Private &d, const TMXModelObject *container,
                                              Kind kind);
    static const PropertyDescription *propertyFor(TMX_EventBasedXMLParser::Private &d, const EntityDescription &entity,
                                                  const TMXElementBatch &batch, uint32_t name);
    static void readFiles(TMX_EventBasedXMLParser *reader, const QByteArrayView *firstBytes);
    static bool parseFile(TMX_EventBasedXMLParser *reader, const QByteArrayView *bytes);
    static bool parseDocument(TMX_EventBasedXMLParser *reader, DocumentSource &source);
    static XML_Parser createParser(TMXParseState &d);
    static bool feed(TMX_EventBasedXMLParser *reader, DocumentSource &source, qint64 &given, qint64 until,
                     qint64 *lineEnds = nullptr);
    static qint64 bodyInParts(TMX_EventBasedXMLParser *reader, const DocumentSource &source);
    static bool readInParts(TMX_EventBasedXMLParser *reader, DocumentSource &source, qint64 &given, qint64 bodyStart);
    static bool betweenUnits(const TMX_EventBasedXMLParser::Private &d, qint64 given);
    // Where the document's parser has come to in the file, and its own count of lines there.
    struct ParserPlace
    {
        qint64 position;
        qint64 line;
        bool atLineStart;
    };
    // A part of a body as read on its own.
    struct PartRead
    {
        bool ok = false; // it reads as content on its own
        qint64 lines = 0; // line ends in it
        qint64 units = 0;
        std::vector<std::shared_ptr<TMXPartBatch>> batches;
        QStringList names; // its attribute names
    };
    // Units of parts not handed over yet.
    struct PartHandOver
    {
        int units = 0;
        std::vector<TMXBatchPiece> pending = {};
    };
    static bool moveParser(TMX_EventBasedXMLParser::Private &d, DocumentSource &source, qint64 &given,
                           ParserPlace &parser, qint64 position, qint64 line);
    static void takeParserUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver);
    static void giveParserUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver);
    static void readPart(TMX_EventBasedXMLParser *reader, const DocumentSource &source, qint64 begin, qint64 end,
                         const std::atomic<bool> &abandoned, PartRead &result);
    static bool handOverPart(TMX_EventBasedXMLParser *reader, PartRead &part, qint64 line, PartHandOver &handOver);
    static void countUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver, int units);
    static bool handOverBatch(TMX_EventBasedXMLParser *reader, const std::shared_ptr<TMXPartBatch> &aside, qint64 line,
                              PartHandOver &handOver);
    static void reportError(TMX_EventBasedXMLParser *reader, TMXParseError error);
    static TMXParseError tooManyLanguageCodes(const TMX_EventBasedXMLParser::Private &d, qint64 line, qint64 column);
};

TMX_EventBasedXMLParser::TMX_EventBasedXMLParser(TMXImportOwner *owner, const QStringList &filePaths, qint64 startIndex)
    : d(std::make_unique<Private>())
{
    d->reader = this;
    d->path = &d->filePath;
    d->owner = owner;
    d->filePath = filePaths.value(0);
    d->filePaths = filePaths.mid(1);
    d->startIndex = startIndex;
    d->header = owner ? owner->existingTMXheader() : nullptr;
    for (const EntityDescription *entity : TMXModel::shared().entities()) {
        auto &shape = d->shapes[entity->modelPosition()];
        shape.text = entity->attribute(entity == &TMXModel::shared().tuv() ? u"segValue" : u"nodeValue");
        shape.hasVariants = entity->relationship(u"tuvs") != nullptr;
        shape.hasNotesAndProps = entity->relationship(u"notes") != nullptr;
    }
    const QFileInfo first(d->filePath);
    d->chunkSize = first.exists() && first.size() > LargeFileSize ? 500 : 100;
}

TMX_EventBasedXMLParser::~TMX_EventBasedXMLParser()
{
    *d->gone = true; // what it queued does nothing now, even if it runs in the wait below
    if (!d->thread)
        return;
    // The thread may be waiting for the main thread, which is here: let it through, doing nothing.
    // Its hand-overs are calls queued to the application object, delivered here by name: inside
    // the delivery of another queued event, the event loop may already have taken the wake-up
    // of a hand-over queued behind it, and would never deliver it.
    d->stopping = true;
    while (!d->thread->wait(20))
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void TMX_EventBasedXMLParser::start()
{
    d->thread.reset(QThread::create([this] { parse(); }));
    d->thread->setObjectName(QStringLiteral("TMX reader"));
    d->thread->start();
}

bool TMX_EventBasedXMLParser::isFinished() const
{
    return d->finished;
}

QString TMX_EventBasedXMLParser::statusMessage() const
{
    QMutexLocker locker(&d->statusMutex);
    return d->statusMessage;
}

qint64 TMX_EventBasedXMLParser::bytesRead() const
{
    return d->bytesRead.load(std::memory_order_relaxed);
}

qint64 TMX_EventBasedXMLParser::unitsStored() const
{
    return d->unitsStored.load(std::memory_order_relaxed);
}

QString TMX_EventBasedXMLParser::filePath() const
{
    return d->filePath;
}

int TMX_EventBasedXMLParser::chunkSize() const
{
    return d->chunkSize;
}

namespace {
std::atomic<int> s_defaultReadThreads{0};
constexpr int kMostReadThreads = 16; // beyond it the main thread, which stores the units, cannot keep up
} // namespace

int TMX_EventBasedXMLParser::defaultReadThreads()
{
    const int set = s_defaultReadThreads.load(std::memory_order_relaxed);
    return set > 0 ? set : std::clamp(QThread::idealThreadCount(), 1, kMostReadThreads);
}

void TMX_EventBasedXMLParser::setDefaultReadThreads(int threads)
{
    s_defaultReadThreads = std::clamp(threads, 0, kMostReadThreads);
}

void TMX_EventBasedXMLParser::setReadThreads(int threads)
{
    d->readThreads = std::clamp(threads, 1, kMostReadThreads);
}

void TMX_EventBasedXMLParser::setPartSize(qint64 bytes)
{
    d->partSize = std::clamp<qint64>(bytes, 1, MaxMarkupSize / 4); // a part is at most twice as long
}

bool TMX_EventBasedXMLParser::processElement(QStringView) const
{
    return true;
}

bool TMX_EventBasedXMLParser::readsAttribute(const PropertyDescription &) const
{
    return true;
}

void TMX_EventBasedXMLParser::setAttribute(const PropertyDescription &property, TMXModelObject *record,
                                           QStringView text) const
{
    using Type = PropertyDescription::Type;
    switch (property.type) {
    case Type::Integer16:
    case Type::Integer32:
    case Type::Integer64:
        record->setPrimitiveValue(property, TMXAttributeText::leadingInteger(text));
        return;
    case Type::Float:
        record->setValue(property.name, TMXAttributeText::leadingNumber(text));
        return;
    case Type::String:
        record->setPrimitiveText(property, text);
        return;
    case Type::Date: {
        const QDateTime date = TMXDate::fromString(text);
        record->setPrimitiveValue(property, date.isValid() ? QVariant(date) : QVariant());
        return;
    }
    case Type::Boolean:
    case Type::Object:
    case Type::None:
        break;
    }
    qCDebug(lcStore) << "attr" << property.name << "unknown attribute";
}

void TMX_EventBasedXMLParser::setAttribute(const PropertyDescription &property, TMXModelObject *record,
                                           qint64 number) const
{
    record->setPrimitiveValue(property, number);
}

void TMX_EventBasedXMLParser::parse()
{
    TMXReaderCallbacks::readFiles(this, nullptr);
}

void TMX_EventBasedXMLParser::parseBytes(QByteArrayView bytes)
{
    TMXReaderCallbacks::readFiles(this, &bytes);
}

void TMXReaderCallbacks::readFiles(TMX_EventBasedXMLParser *reader, const QByteArrayView *firstBytes)
{
    auto &d = *reader->d;
    for (const QByteArrayView *bytes = firstBytes; parseFile(reader, bytes); bytes = nullptr) {
        // The next file: the same thread, the same batch size.
        d.filePath = d.filePaths.takeFirst();
        d.currentTuIndex = 0;
    }
    d.finished = true;
}

// Reads `filePath`, or `bytes` in its place; true when another file follows.
bool TMXReaderCallbacks::parseFile(TMX_EventBasedXMLParser *reader, const QByteArrayView *bytes)
{
    auto &d = *reader->d;
    d.setStatus(Tr::tr("Preparing XML parser..."));
    if (!d.onMainThread([&d] { d.owner->asyncTMXImportStarted(); }))
        return false;

    for (const auto &[name, element] : knownElements)
        d.processedElements[size_t(element)] = reader->processElement(QString::fromLatin1(name));

    DocumentSource source;
    if (bytes) {
        source.memory = *bytes;
    } else if (const QString error = openRegularFile(source.file, d.filePath); !error.isEmpty()) {
        reportError(reader, {TMXParseError::FileError, d.filePath, 0, 0,
                             Tr::tr("cannot open %1: %2").arg(d.filePath, error)});
        return false;
    }
    if (!parseDocument(reader, source))
        return false; // an error or a stop ends the run: no end reports, no further files

    // End of the document. The last batch is waited for, so that codes it brings that cannot
    // be kept make this file's error.
    handOver(reader);
    if (d.languageCodesRefused) {
        reportError(reader, tooManyLanguageCodes(d, 0, 0));
        return false;
    }
    const QString path = d.filePath;
    MainThread::post([&d, gone = d.gone, path] {
        if (!*gone)
            d.owner->asyncTMXImportEndedForDocument(path);
    });
    if (!d.filePaths.isEmpty())
        return true;
    d.setStatus(Tr::tr("Fetching %1 units").arg(d.currentTuIndex));
    MainThread::post([owner = d.owner, gone = d.gone] {
        if (!*gone)
            owner->asyncTMXImportEnded(); // the owner may delete the reader here
    });
    return false;
}

XML_Parser TMXReaderCallbacks::createParser(TMXParseState &d)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &d);
    XML_SetElementHandler(parser, &TMXReaderCallbacks::start, &TMXReaderCallbacks::end);
    XML_SetCharacterDataHandler(parser, &TMXReaderCallbacks::characters);
    XML_SetCdataSectionHandler(
        parser, [](void *data) { static_cast<TMXParseState *>(data)->inCdata = true; },
        [](void *data) { static_cast<TMXParseState *>(data)->inCdata = false; });
    XML_SetUnknownEncodingHandler(parser, &TMXReaderCallbacks::unknownEncoding, &d);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER); // no external DTD, no external entities
    // Both only tell that an entity's text is left out; nothing is ever fetched.
    XML_SetExternalEntityRefHandler(parser, &TMXReaderCallbacks::externalEntity);
    XML_SetSkippedEntityHandler(parser, &TMXReaderCallbacks::skippedEntity);
    return parser;
}

// Runs a new event parser over the document; false when it ended early, with an error that
// has been reported, or stopped by the reader.
bool TMXReaderCallbacks::parseDocument(TMX_EventBasedXMLParser *reader, DocumentSource &source)
{
    auto &d = *reader->d;
    XML_Parser parser = createParser(d);
    d.parser = parser;
    d.aborted = false;
    d.rootSeen = false;
    d.warnedOfEntities = false;
    d.refusal.reset();
    d.languageCodesRefused = false;
    d.totalTuIndex = 0;
    d.depth = 0;
    d.inCdata = false;
    d.indexBase = d.startIndex;
    d.lineOffset = 0;
    d.pendingPieces.clear();

    qint64 given = 0; // bytes handed to the parser
    const qint64 bodyStart = bodyInParts(reader, source);
    const bool ok = bodyStart < 0 ? feed(reader, source, given, -1) : readInParts(reader, source, given, bodyStart);
    if (!ok && !d.aborted) {
        if (d.refusal) {
            reportError(reader, *d.refusal);
        } else if (const XML_Error code = XML_GetErrorCode(parser); code != XML_ERROR_NONE) {
            reportError(reader, {int(code), d.filePath, d.line(), d.column(), QString::fromUtf8(XML_ErrorString(code))});
        }
    }
    d.parser = nullptr;
    XML_ParserFree(parser);
    return ok;
}

// Hands the parser the source's bytes up to `until`, or to the end for a negative one; false
// when parsing ended early.
bool TMXReaderCallbacks::feed(TMX_EventBasedXMLParser *reader, DocumentSource &source, qint64 &given, qint64 until,
                              qint64 *lineEnds)
{
    auto &d = *reader->d;
    for (;;) {
        const qint64 left = until < 0 ? kReadBufferSize : until - source.position;
        if (left <= 0)
            return true; // more follows
        const int size = int(std::min<qint64>(left, source.nextReadSize()));
        void *buffer = size > 0 ? XML_GetBuffer(d.parser, size) : nullptr;
        if (size > 0 && !buffer)
            return false; // out of memory, or the parser's own error
        const qint64 read = size > 0 ? source.read(static_cast<char *>(buffer), size) : 0;
        if (read < 0) {
            d.refusal = {TMXParseError::FileError, d.filePath, 0, 0,
                         Tr::tr("cannot read %1: %2").arg(d.filePath, source.file.errorString())};
            return false;
        }
        if (given == 0 && read > 0) {
            if (const char *encoding = utf32EncodingOf(QByteArrayView(static_cast<const char *>(buffer), read))) {
                refuse(d, TMXParseError::UnsupportedEncoding, Tr::tr("unsupported encoding %1").arg(QLatin1String(encoding)));
                return false;
            }
        }
        given += read;
        d.bytesRead.fetch_add(read, std::memory_order_relaxed);
        if (lineEnds)
            *lineEnds += TMXBodyParts::lineEnds(static_cast<const char *>(buffer), read);
        const bool last = read == 0;
        if (XML_ParseBuffer(d.parser, int(read), last) != XML_STATUS_OK || !(last || markupWithinBounds(d, given)))
            return false;
        if (last)
            return true;
    }
}

namespace {
// What a first look at a document finds out about reading its body in parts.
struct BodyScout
{
    int depth = 0;
    bool refused = false;
    qint64 bodyStart = -1; // the byte after the body's start tag
    XML_Parser parser = nullptr;

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

bool isUtf8Name(const char *encoding)
{
    return qstricmp(encoding, "UTF-8") == 0;
}

void XMLCALL scoutDeclaration(void *data, const XML_Char *, const XML_Char *encoding, int)
{
    if (encoding && !isUtf8Name(encoding))
        static_cast<BodyScout *>(data)->refuse(); // the parts' parsers read UTF-8
}

void XMLCALL scoutDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int hasInternalSubset)
{
    if (hasInternalSubset)
        static_cast<BodyScout *>(data)->refuse(); // its entities and defaults hold for the whole body
}

void XMLCALL scoutStart(void *data, const XML_Char *name, const XML_Char **)
{
    auto &scout = *static_cast<BodyScout *>(data);
    ++scout.depth;
    if (scout.depth == 1 && elementOf(name) != Element::Tmx)
        scout.refuse();
    else if (elementOf(name) == Element::Body) {
        if (scout.depth != 2) {
            scout.refuse();
            return;
        }
        scout.bodyStart = qint64(XML_GetCurrentByteIndex(scout.parser)) + XML_GetCurrentByteCount(scout.parser);
        XML_StopParser(scout.parser, XML_FALSE);
    }
}

void XMLCALL scoutEnd(void *data, const XML_Char *)
{
    --static_cast<BodyScout *>(data)->depth;
}

constexpr qint64 kLongestScout = qint64(64) << 20; // a header beyond it is no memory worth reading in parts
} // namespace

// Where the body's content begins when its parts can be read side by side, or -1: a file of
// one or two parts, or one whose body does not read the same in parts (not UTF-8, a DTD in the
// file, a document that is not well-formed up to its body).
qint64 TMXReaderCallbacks::bodyInParts(TMX_EventBasedXMLParser *reader, const DocumentSource &source)
{
    const auto &d = *reader->d;
    if (d.readThreads < 2 || source.size() < 2 * d.partSize)
        return -1;
    BodyScout scout;
    XML_Parser parser = XML_ParserCreate(nullptr);
    scout.parser = parser;
    XML_SetUserData(parser, &scout);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetXmlDeclHandler(parser, scoutDeclaration);
    XML_SetStartDoctypeDeclHandler(parser, scoutDoctype);
    XML_SetElementHandler(parser, scoutStart, scoutEnd);
    std::vector<char> buffer(kReadBufferSize);
    for (qint64 position = 0; scout.bodyStart < 0 && !scout.refused && position < kLongestScout;) {
        const qint64 read = source.readAt(position, buffer.data(), kReadBufferSize);
        if (read <= 0 || (position == 0 && !isUtf8Start(QByteArrayView(buffer.data(), read))))
            break;
        position += read;
        if (XML_Parse(parser, buffer.data(), int(read), XML_FALSE) != XML_STATUS_OK)
            break;
    }
    XML_ParserFree(parser);
    return scout.refused ? -1 : scout.bodyStart;
}

// Whether the parser stands between units of the body, with everything before taken in and
// nothing read that carries over: what follows reads the same on its own.
bool TMXReaderCallbacks::betweenUnits(const TMX_EventBasedXMLParser::Private &d, qint64 given)
{
    return d.depth == 2 && !d.inCdata && d.state != InSeg && d.state != InNote && d.state != InProp && d.isClean()
        && qint64(XML_GetCurrentByteIndex(d.parser)) == given;
}

// Reads the document to the start of its body's content, then the body's parts beside each
// other. A part that does not read on its own is read by the document's parser, which hands
// back to the parts where it stands between units again; the tail after the parts is its own.
bool TMXReaderCallbacks::readInParts(TMX_EventBasedXMLParser *reader, DocumentSource &source, qint64 &given,
                                     qint64 bodyStart)
{
    auto &d = *reader->d;
    if (!feed(reader, source, given, bodyStart))
        return false;
    std::vector<char> head(static_cast<size_t>(bodyStart));
    if (!betweenUnits(d, given) || source.readAt(0, head.data(), bodyStart) != bodyStart)
        return feed(reader, source, given, -1); // what came before the body reaches into it
    const auto readAt = [&source](qint64 from, char *to, qint64 size) { return source.readAt(from, to, size); };
    const std::vector<qint64> starts = TMXBodyParts::partStarts(readAt, bodyStart, source.size(), d.partSize,
                                                                TMX_EventBasedXMLParser::MaxMarkupSize / 2);
    const int partCount = int(starts.size()) - 1;
    if (partCount < 1)
        return feed(reader, source, given, -1);

    std::atomic<bool> abandoned{false};
    std::vector<PartRead> parts(static_cast<size_t>(partCount));
    const int threads = std::min(d.readThreads, partCount);
    TMXBodyParts::Pool pool(threads, partCount, threads + 2, [&](int part) {
        readPart(reader, source, starts[size_t(part)], starts[size_t(part) + 1], abandoned, parts[size_t(part)]);
    });
    ParserPlace parser{bodyStart, 1 + TMXBodyParts::lineEnds(head.data(), bodyStart), false};
    PartHandOver handOver;
    bool inParts = false; // the units since the last hand-over are the parts' (or the parser's)
    qint64 line = parser.line; // of the part's start
    qint64 inPartsBytes = 0;
    bool ok = true;
    int part = 0;
    for (; ok && part < partCount; ++part) {
        pool.take(part);
        PartRead read = std::move(parts[size_t(part)]);
        const qint64 begin = starts[size_t(part)];
        const qint64 end = starts[size_t(part) + 1];
        if (read.ok && (inParts || betweenUnits(d, given))) {
            if (!inParts)
                takeParserUnits(d, handOver);
            inParts = true;
            ok = handOverPart(reader, read, line, handOver);
            d.bytesRead.fetch_add(end - begin, std::memory_order_relaxed);
            inPartsBytes += end - begin;
            line += read.lines;
            continue;
        }
        if (inParts)
            giveParserUnits(d, handOver);
        inParts = false;
        qint64 lines = 0;
        ok = moveParser(d, source, given, parser, begin, line) && feed(reader, source, given, end, &lines);
        parser = {end, parser.line + lines, true};
        line += lines;
        if (ok && !betweenUnits(d, given))
            break; // the rest is the parser's
    }
    abandoned = true;
    pool.stop();
    qCDebug(lcStore).noquote() << QStringLiteral("%1: %2 of the body's %3 bytes read in parts on %4 threads")
                                      .arg(d.filePath)
                                      .arg(inPartsBytes)
                                      .arg(source.size() - bodyStart)
                                      .arg(threads);
    if (!ok)
        return false;
    if (inParts)
        giveParserUnits(d, handOver);
    if (part < partCount)
        return feed(reader, source, given, -1); // the parser goes on where it stands
    return moveParser(d, source, given, parser, starts.back(), line) && feed(reader, source, given, -1);
}

// Lets the parser go on at `position` of the file, whose line is `line`.
bool TMXReaderCallbacks::moveParser(TMX_EventBasedXMLParser::Private &d, DocumentSource &source, qint64 &given,
                                    ParserPlace &parser, qint64 position, qint64 line)
{
    if (parser.position == position)
        return true;
    if (!parser.atLineStart) {
        // A line of its own, so that columns count as in the file.
        if (XML_Parse(d.parser, "\n", 1, XML_FALSE) != XML_STATUS_OK)
            return false;
        ++given;
        ++parser.line;
        parser.atLineStart = true;
    }
    d.lineOffset = line - parser.line;
    parser.position = position;
    return source.seek(position);
}

// The parser's units since the last hand-over go with the parts' next one.
void TMXReaderCallbacks::takeParserUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver)
{
    auto aside = std::make_shared<TMXPartBatch>();
    aside->batch = std::move(d.batch);
    aside->batch.names = d.names;
    d.batch = TMXElementBatch();
    handOver.pending = std::move(d.pendingPieces);
    d.pendingPieces.clear();
    handOver.pending.push_back({aside, &aside->batch, 0, aside->batch.elements.size()});
    handOver.units = aside->batch.unitCount;
}

// The parts' units since the last hand-over go with the parser's next one.
void TMXReaderCallbacks::giveParserUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver)
{
    d.pendingPieces = std::move(handOver.pending);
    handOver.pending.clear();
    d.batch.unitCount = handOver.units;
    handOver.units = 0;
}

// Reads the body's bytes [begin, end) on their own, as content of a body element.
void TMXReaderCallbacks::readPart(TMX_EventBasedXMLParser *reader, const DocumentSource &source, qint64 begin,
                                  qint64 end, const std::atomic<bool> &abandoned, PartRead &result)
{
    if (abandoned)
        return;
    TMXParseState part;
    part.reader = reader;
    part.path = &reader->d->filePath;
    part.isPart = true;
    part.abandoned = &abandoned;
    part.rootSeen = true;
    part.lineOffset = -2; // lines counted from the part's first, after the wrapping tag's line
    part.parser = createParser(part);
    static constexpr char opening[] = "<body>\n";
    static constexpr char closing[] = "</body>";
    const qint64 size = end - begin;
    bool ok = XML_Parse(part.parser, opening, int(sizeof opening - 1), XML_FALSE) == XML_STATUS_OK;
    auto *buffer = ok ? static_cast<char *>(XML_GetBuffer(part.parser, int(size))) : nullptr;
    ok = buffer && source.readAt(begin, buffer, size) == size;
    if (ok) {
        result.lines = TMXBodyParts::lineEnds(buffer, size);
        ok = XML_ParseBuffer(part.parser, int(size), XML_FALSE) == XML_STATUS_OK
            && XML_Parse(part.parser, closing, int(sizeof closing - 1), XML_TRUE) == XML_STATUS_OK;
    }
    XML_ParserFree(part.parser);
    part.parser = nullptr;
    if (!ok || part.needsWholeDocument || !part.isClean())
        return;
    if (!part.batch.elements.empty())
        setPartBatchAside(part);
    result.batches = std::move(part.partBatches);
    result.names = std::move(part.names);
    result.units = part.totalTuIndex;
    result.ok = true;
}

// Hands over the units of a part read beside others, whose first line is `line`.
bool TMXReaderCallbacks::handOverPart(TMX_EventBasedXMLParser *reader, PartRead &part, qint64 line,
                                      PartHandOver &handOver)
{
    auto &d = *reader->d;
    // The part's attribute names by their place in the reader's list, and its units by their place in the file.
    std::vector<uint32_t> names;
    names.reserve(size_t(part.names.size()));
    for (const QString &name : std::as_const(part.names))
        names.push_back(attributeName(d, name.toUtf8().constData()));
    const qint64 firstIndex = d.indexBase + d.totalTuIndex;
    for (const std::shared_ptr<TMXPartBatch> &aside : part.batches) {
        TMXElementBatch &batch = aside->batch;
        for (TMXElementBatch::Attribute &attribute : batch.attributes)
            attribute.name = names[attribute.name];
        for (TMXElementBatch::Element &element : batch.elements) {
            if (element.kind == Kind::Tu)
                element.index += firstIndex;
        }
        batch.names = d.names;
    }
    for (const std::shared_ptr<TMXPartBatch> &aside : part.batches) {
        if (!handOverBatch(reader, aside, line, handOver))
            return false;
    }
    d.totalTuIndex += part.units;
    return true;
}

// Counts units that go with the next hand-over; the status names the units of a hand-over
// when its first one starts, as the reader of the whole document does.
void TMXReaderCallbacks::countUnits(TMX_EventBasedXMLParser::Private &d, PartHandOver &handOver, int units)
{
    if (units == 0)
        return;
    if (handOver.units == 0)
        showImportingUnits(d);
    handOver.units += units;
    d.currentTuIndex += units;
}

// Hands over a part's batch in pieces that end where the reader of the whole document would hand over.
bool TMXReaderCallbacks::handOverBatch(TMX_EventBasedXMLParser *reader, const std::shared_ptr<TMXPartBatch> &aside,
                                       qint64 line, PartHandOver &handOver)
{
    auto &d = *reader->d;
    const TMXElementBatch &batch = aside->batch;
    size_t begin = 0;
    int unitsBefore = 0;
    for (const TMXPartCut &cut : aside->cuts) {
        countUnits(d, handOver, cut.units - unitsBefore);
        unitsBefore = cut.units;
        if (handOver.units < d.chunkSize)
            continue;
        handOver.pending.push_back({aside, &batch, begin, cut.elementEnd});
        begin = cut.elementEnd;
        const bool stored = storePieces(reader, handOver.pending, line + cut.line, cut.column);
        handOver.pending.clear();
        handOver.units = 0;
        if (!stored)
            return false;
        if (d.stopping || d.owner->cancelImport()) {
            d.aborted = true;
            return false;
        }
    }
    countUnits(d, handOver, batch.unitCount - unitsBefore);
    if (begin < batch.elements.size())
        handOver.pending.push_back({aside, &batch, begin, batch.elements.size()});
    return true;
}
// Expat keeps the piece of markup that a buffer ended in, and scans it again from its start
// with the next buffer: the bytes given since that start must stay within the bound.
bool TMXReaderCallbacks::markupWithinBounds(TMXParseState &d, qint64 bytesGiven)
{
    const XML_Index pieceStart = XML_GetCurrentByteIndex(d.parser);
    if (pieceStart < 0 || bytesGiven - pieceStart <= TMX_EventBasedXMLParser::MaxMarkupSize)
        return true;
    refuse(d, TMXParseError::TooLarge,
           Tr::tr("a tag, comment or declaration longer than %1 MiB").arg(TMX_EventBasedXMLParser::MaxMarkupSize >> 20));
    return false;
}

// Stops the parser with an error of the reader's own at the parser's position.
void TMXReaderCallbacks::refuse(TMXParseState &d, int code, const QString &reason)
{
    if (d.refusal)
        return;
    d.refusal = TMXParseError{code, d.filePath(), d.line(), d.column(), reason};
    XML_StopParser(d.parser, XML_FALSE);
}

int XMLCALL TMXReaderCallbacks::unknownEncoding(void *data, const XML_Char *name, XML_Encoding *info)
{
    if (isWindows1252(name)) {
        describeWindows1252(info);
        return XML_STATUS_OK;
    }
    refuse(*static_cast<TMXParseState *>(data), TMXParseError::UnsupportedEncoding,
           Tr::tr("unsupported encoding %1").arg(QString::fromUtf8(name)));
    return XML_STATUS_ERROR;
}

int XMLCALL TMXReaderCallbacks::externalEntity(XML_Parser parser, const XML_Char *, const XML_Char *,
                                               const XML_Char *systemId, const XML_Char *)
{
    auto &d = *static_cast<TMXParseState *>(XML_GetUserData(parser));
    warnOfUnresolvedEntity(d, QStringLiteral("the external entity \"%1\" is not read").arg(QString::fromUtf8(systemId)));
    return XML_STATUS_OK;
}

// An entity that is declared nowhere in the document, which has a DTD outside it that is not read.
void XMLCALL TMXReaderCallbacks::skippedEntity(void *data, const XML_Char *name, int isParameterEntity)
{
    if (isParameterEntity)
        return; // what its declarations would have defined shows up where it is used
    auto &d = *static_cast<TMXParseState *>(data);
    warnOfUnresolvedEntity(d, QStringLiteral("the entity &%1; is not declared in the file, and its DTD is not read")
                                  .arg(QString::fromUtf8(name)));
}

// Once a file: its text is lost, which the user should hear of, but a file may hold thousands.
void TMXReaderCallbacks::warnOfUnresolvedEntity(TMXParseState &d, const QString &what)
{
    if (std::exchange(d.warnedOfEntities, true))
        return;
    qCWarning(lcStore).noquote() << QStringLiteral("%1:%2: %3: its text is left out, as is that of any further such entity")
                                        .arg(d.filePath())
                                        .arg(d.line())
                                        .arg(what);
}

// Only a tmx document is read: other XML would read as a memory without units.
bool TMXReaderCallbacks::acceptsRoot(TMXParseState &d, Element element, const char *name)
{
    d.rootSeen = true;
    if (element == Element::Tmx)
        return true;
    refuse(d, TMXParseError::NotTMX,
           Tr::tr("not a TMX document: its root element is <%1>, not <tmx>").arg(QString::fromUtf8(name)));
    return false;
}

bool TMXReaderCallbacks::attributesWithinBounds(TMXParseState &d, const char **atts)
{
    for (const char **a = atts; *a; a += 2) {
        if (qint64(std::strlen(a[1])) > TMX_EventBasedXMLParser::MaxTextSize) {
            refuse(d, TMXParseError::TooLarge,
                   Tr::tr("the value of the attribute %1 is longer than %2 MiB")
                       .arg(QString::fromUtf8(a[0]))
                       .arg(TMX_EventBasedXMLParser::MaxTextSize >> 20));
            return false;
        }
    }
    return true;
}

// The text being collected, with `adding` bytes more, must stay within the bound.
void TMXReaderCallbacks::checkTextSize(TMXParseState &d, size_t adding)
{
    if (qint64(d.accumulatingText.size() + adding) <= TMX_EventBasedXMLParser::MaxTextSize)
        return;
    const QString what = d.state == InNote ? Tr::tr("a note") : d.state == InProp ? Tr::tr("a prop") : Tr::tr("a segment");
    refuse(d, TMXParseError::TooLarge,
           Tr::tr("the text of %1 is longer than %2 MiB").arg(what).arg(TMX_EventBasedXMLParser::MaxTextSize >> 20));
}

void TMXReaderCallbacks::reportError(TMX_EventBasedXMLParser *reader, TMXParseError error)
{
    auto &d = *reader->d;
    // Every owner shows the error itself: as a warning here, it would be told twice.
    qCInfo(lcStore).noquote() << "got an error" << error.description();
    if (d.owner->cancelImport())
        return;
    handOver(reader); // the units read before the error are kept
    d.onMainThread([&d, &error] { d.owner->asyncTMXImportError(error); });
    // No further file is read; the owner ends the load on this report as on any end.
    MainThread::post([owner = d.owner, gone = d.gone] {
        if (!*gone)
            owner->asyncTMXImportEnded(); // the owner may delete the reader here
    });
}

TMXParseError TMXReaderCallbacks::tooManyLanguageCodes(const TMX_EventBasedXMLParser::Private &d, qint64 line,
                                                       qint64 column)
{
    return {TMXParseError::TooManyLanguageCodes, d.filePath, line, column,
            Tr::tr("more distinct language codes than the %1 that can be kept").arg(LanguageCodes::capacity())};
}

// After a refusal expat may still deliver the rest of the current token's events; they are dropped.

void XMLCALL TMXReaderCallbacks::start(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto &d = *static_cast<TMXParseState *>(data);
    ++d.depth;
    const Element element = elementOf(name);
    if (d.refusal || (!d.rootSeen && !acceptsRoot(d, element, name)) || !attributesWithinBounds(d, atts))
        return;
    if (processed(d.reader, element, name))
        startElement(d, element, name, atts);
    checkTextSize(d); // an inline tag is text of its segment
}

void XMLCALL TMXReaderCallbacks::end(void *data, const XML_Char *name)
{
    auto &d = *static_cast<TMXParseState *>(data);
    --d.depth;
    if (d.refusal)
        return;
    const Element element = elementOf(name);
    if (processed(d.reader, element, name))
        endElement(d, element, name);
    checkTextSize(d);
}

void XMLCALL TMXReaderCallbacks::characters(void *data, const XML_Char *s, int len)
{
    auto &d = *static_cast<TMXParseState *>(data);
    if (d.refusal || (d.state != InSeg && d.state != InNote && d.state != InProp))
        return;
    checkTextSize(d, size_t(len));
    if (!d.refusal)
        d.accumulatingText.append(s, len);
}

// The reader's answer for the elements it knows is asked once per file; their events are most of a file.
bool TMXReaderCallbacks::processed(const TMX_EventBasedXMLParser *reader, Element element, const char *name)
{
    return element == Element::Other ? processedName(reader, name) : reader->d->processedElements[size_t(element)];
}

bool TMXReaderCallbacks::processedName(const TMX_EventBasedXMLParser *reader, const char *name)
{
    char16_t lower[16];
    const size_t length = std::strlen(name);
    if (length > std::size(lower))
        return reader->processElement(QString::fromUtf8(name).toLower());
    for (size_t i = 0; i < length; ++i) // names the reader knows are ASCII
        lower[i] = char16_t(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i]);
    return reader->processElement(QStringView(lower, qsizetype(length)));
}

// A new element of the batch, enclosed by the innermost open one; units and headers stand alone.
void TMXReaderCallbacks::push(TMXParseState &d, Kind kind, const char **atts)
{
    TMXElementBatch &b = d.batch;
    TMXElementBatch::Element element;
    element.kind = kind;
    if (!d.objectStack.empty() && kind != Kind::Tu && kind != Kind::Header) {
        OpenElement &container = d.objectStack.back();
        element.parent = container.position;
        element.index = container.children[size_t(kind)]++;
    }
    element.firstAttribute = uint32_t(b.attributes.size());
    for (const char **a = atts; *a; a += 2) {
        const uint32_t name = attributeName(d, a[0]);
        b.attributes.push_back({name, appendText(d, QByteArrayView(a[1], qsizetype(std::strlen(a[1]))))});
    }
    element.attributeCount = uint32_t(b.attributes.size()) - element.firstAttribute;
    d.objectStack.push_back({int32_t(b.elements.size())});
    b.elements.push_back(element);
}

// The text, decoded, at the end of the batch's texts. Most attribute values and much of the
// text are ASCII, which is widened here; the decoder takes over at the first other byte.
TMXElementBatch::Span TMXReaderCallbacks::appendText(TMXParseState &d, QByteArrayView utf8)
{
    TMXElementBatch &b = d.batch;
    const size_t start = b.textSize;
    char16_t *out = b.textRoom(size_t(utf8.size())); // UTF-16 never takes more units than UTF-8 takes bytes
    qsizetype i = 0;
    for (; i < utf8.size() && uchar(utf8[i]) < 0x80; ++i)
        *out++ = char16_t(uchar(utf8[i]));
    if (i < utf8.size())
        out = reinterpret_cast<char16_t *>(d.decoder.appendToBuffer(reinterpret_cast<QChar *>(out), utf8.sliced(i)));
    b.textSize = size_t(out - b.texts.get());
    return {uint32_t(start), uint32_t(b.textSize - start)};
}

uint32_t TMXReaderCallbacks::attributeName(TMXParseState &d, const char *name)
{
    const QByteArray key = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    auto it = d.attributeNames.constFind(key);
    if (it == d.attributeNames.cend()) {
        it = d.attributeNames.insert(QByteArray(name), uint32_t(d.names.size()));
        d.names.append(QString::fromUtf8(name));
    }
    return *it;
}

// The collected text becomes the text of the innermost open element, with the tags in it.
void TMXReaderCallbacks::takeText(TMXParseState &d)
{
    if (!d.objectStack.empty()) {
        TMXElementBatch::Element &element = d.batch.elements[size_t(d.objectStack.back().position)];
        element.text = appendText(d, QByteArrayView(d.accumulatingText.data(), qsizetype(d.accumulatingText.size())));
        element.tags = appendTags(d);
        element.hasText = true;
    }
    d.accumulatingText.clear(); // keeps its capacity for the next text
    d.segmentTags.clear();
}

// The tags of the collected text in UTF-16 units of the decoded text, counted off the UTF-8
// that expat delivers (always well-formed): one unit per character, two from four bytes on.
TMXElementBatch::Span TMXReaderCallbacks::appendTags(TMXParseState &d)
{
    std::vector<TMXSegmentMarkup::Tag> &tags = d.batch.tags;
    const size_t first = tags.size();
    const std::string &text = d.accumulatingText;
    size_t byte = 0;
    uint32_t unit = 0;
    const auto unitAt = [&](size_t to) {
        for (; byte < to; ++byte) {
            const auto c = uchar(text[byte]);
            unit += uint32_t((c & 0xC0) != 0x80) + uint32_t(c >= 0xF0);
        }
        return unit;
    };
    for (const auto &[begin, end] : d.segmentTags) {
        if (end > text.size())
            break; // the text was cut short under them
        const uint32_t start = unitAt(begin);
        tags.push_back({start, unitAt(end) - start});
    }
    return {uint32_t(first), uint32_t(tags.size() - first)};
}

// The innermost open element is complete.
void TMXReaderCallbacks::pop(TMXParseState &d)
{
    if (d.objectStack.empty())
        return;
    d.batch.elements[size_t(d.objectStack.back().position)].complete = true;
    d.objectStack.pop_back();
}

void TMXReaderCallbacks::startElement(TMXParseState &d, Element element, const char *name, const char **atts)
{
    switch (element) {
    case Element::Tuv:
        d.state = InTuv;
        push(d, Kind::Tuv, atts);
        return;
    case Element::Seg:
        d.state = InSeg;
        return;
    case Element::Ude:
        d.state = InUde;
        push(d, Kind::Ude, atts);
        return;
    case Element::Map:
        d.state = InMap;
        push(d, Kind::Map, atts);
        return;
    case Element::Tu:
        d.state = InTu;
        push(d, Kind::Tu, atts);
        if (d.batch.unitCount == 0 && !d.isPart)
            showImportingUnits(*d.reader->d);
        return;
    case Element::Prop:
        d.state = InProp;
        push(d, Kind::Prop, atts);
        return;
    case Element::Note:
        d.state = InNote;
        push(d, Kind::Note, atts);
        return;
    case Element::Tmx:
        d.state = InTmx;
        return;
    case Element::Header:
        d.state = InHeader;
        push(d, Kind::Header, atts);
        return;
    case Element::Body:
        d.state = InBody;
        return;
    case Element::Other:
        break;
    }
    if (d.state != InSeg) {
        qCDebug(lcStore) << "started element" << name;
        return;
    }
    // An inline tag becomes text of the segment, "<name a=\"v\" b=\"w\">", recorded as a tag.
    const size_t begin = d.accumulatingText.size();
    d.accumulatingText.append(1, '<').append(name).append(1, ' ');
    for (const char **a = atts; *a; a += 2) {
        if (a != atts)
            d.accumulatingText.append(1, ' ');
        d.accumulatingText.append(a[0]).append("=\"").append(a[1]).append(1, '"');
    }
    d.accumulatingText.append(1, '>');
    d.segmentTags.push_back({begin, d.accumulatingText.size()});
}

void TMXReaderCallbacks::endElement(TMXParseState &d, Element element, const char *name)
{
    switch (element) {
    case Element::Seg:
        if (d.state == InSeg)
            takeText(d);
        d.state = InTuv;
        return;
    case Element::Tuv:
        d.state = InTu;
        pop(d);
        return;
    case Element::Tu:
        d.state = InBody;
        finishUnit(d);
        return;
    case Element::Prop:
    case Element::Note:
        d.state = AfterNoteOrProp;
        takeText(d);
        pop(d);
        return;
    case Element::Ude:
    case Element::Map:
        d.state = element == Element::Ude ? InHeader : InUde;
        d.accumulatingText.clear();
        d.segmentTags.clear();
        pop(d);
        return;
    case Element::Tmx:
        d.state = Outside;
        return;
    case Element::Header:
        d.state = InTmx;
        if (d.isPart)
            needWholeDocument(d); // a header goes to the store at once
        else
            handOverHeader(d.reader);
        return;
    case Element::Body:
        d.state = InTmx;
        return;
    case Element::Other:
        break;
    }
    if (d.state == InSeg) {
        const size_t begin = d.accumulatingText.size();
        d.accumulatingText.append("</").append(name).append(1, '>');
        d.segmentTags.push_back({begin, d.accumulatingText.size()});
    } else
        qCDebug(lcStore) << "ended element" << name;
}

void TMXReaderCallbacks::finishUnit(TMXParseState &d)
{
    if (d.objectStack.empty())
        return;
    d.batch.elements[size_t(d.objectStack.back().position)].index = d.indexBase + d.totalTuIndex;
    pop(d);
    ++d.currentTuIndex;
    ++d.totalTuIndex;
    ++d.batch.unitCount;
    if (d.isPart) {
        endPartUnit(d);
        return;
    }
    TMX_EventBasedXMLParser::Private &main = *d.reader->d;
    // A unit inside another open element (malformed, but well-formed XML) waits for it to end.
    if (main.batch.unitCount >= main.chunkSize && main.objectStack.empty())
        handOver(d.reader);
    if (main.stopping || main.owner->cancelImport()) {
        main.aborted = true;
        XML_StopParser(main.parser, XML_FALSE);
    }
}

// A part records where a hand-over may end, and sets aside a batch of enough units there.
void TMXReaderCallbacks::endPartUnit(TMXParseState &d)
{
    if (d.objectStack.empty()) {
        d.cuts.push_back({uint32_t(d.batch.elements.size()), d.batch.unitCount, d.line(), d.column()});
        if (d.batch.unitCount >= d.reader->d->chunkSize)
            setPartBatchAside(d);
    }
    if (d.abandoned->load(std::memory_order_relaxed)) {
        d.aborted = true;
        XML_StopParser(d.parser, XML_FALSE);
    }
}

void TMXReaderCallbacks::setPartBatchAside(TMXParseState &d)
{
    auto aside = std::make_shared<TMXPartBatch>();
    aside->batch = std::move(d.batch);
    aside->cuts = std::move(d.cuts);
    d.partBatches.push_back(std::move(aside));
    d.batch = TMXElementBatch();
    d.cuts.clear();
}

// Stops a part's parser: what comes next needs the reader of the whole document.
void TMXReaderCallbacks::needWholeDocument(TMXParseState &d)
{
    d.needsWholeDocument = true;
    XML_StopParser(d.parser, XML_FALSE);
}

void TMXReaderCallbacks::showImportingUnits(TMX_EventBasedXMLParser::Private &d)
{
    d.setStatus(Tr::tr("Importing unit %1-%2").arg(d.currentTuIndex).arg(d.currentTuIndex + d.chunkSize));
}

void TMXReaderCallbacks::handOver(TMX_EventBasedXMLParser *reader)
{
    auto &d = *reader->d;
    if (d.batch.unitCount == 0)
        return;
    d.batch.names = d.names;
    std::vector<TMXBatchPiece> pieces = std::exchange(d.pendingPieces, {});
    pieces.push_back({nullptr, &d.batch, 0, d.batch.elements.size()});
    if (!storePieces(reader, pieces, d.parser ? d.line() : 0, d.parser ? d.column() : 0) && d.parser)
        XML_StopParser(d.parser, XML_FALSE);
    if (d.objectStack.empty()) {
        d.batch.clear();
        return;
    }
    // Still inside an element (an error in the middle of a unit): keep the open elements in
    // place and only retire the units handed over.
    for (TMXElementBatch::Element &element : d.batch.elements) {
        if (element.kind == Kind::Tu && element.complete)
            element.complete = false;
    }
    d.batch.unitCount = 0;
}

void TMXReaderCallbacks::handOverHeader(TMX_EventBasedXMLParser *reader)
{
    auto &d = *reader->d;
    if (d.objectStack.empty())
        return;
    const size_t position = size_t(d.objectStack.back().position);
    pop(d);
    d.batch.names = d.names;
    if (!d.onMainThread([reader, position] { initializeHeader(reader, &reader->d->batch, position); }) && d.parser) {
        d.aborted = true;
        XML_StopParser(d.parser, XML_FALSE);
    }
}

// Stores the units of `pieces` on the main thread; false when reading must end, aborted or
// refused for the language codes, at `line` and `column`, that the store could not keep.
bool TMXReaderCallbacks::storePieces(TMX_EventBasedXMLParser *reader, const std::vector<TMXBatchPiece> &pieces,
                                     qint64 line, qint64 column)
{
    auto &d = *reader->d;
    if (!d.onMainThread([reader, &pieces] { emptyTusIntoMainStore(reader, pieces); })) {
        d.aborted = true; // nobody takes the units any more
        return false;
    }
    if (d.languageCodesRefused && !d.refusal) {
        d.refusal = tooManyLanguageCodes(d, line, column);
        return false;
    }
    return true;
}

void TMXReaderCallbacks::emptyTusIntoMainStore(TMX_EventBasedXMLParser *reader, const std::vector<TMXBatchPiece> &pieces)
{
    auto &d = *reader->d;
    RecordStore *store = d.owner->store();
    if (!store)
        return;
    UndoManager *undo = store->undoManager();
    store->setUndoManager(nullptr); // loading is never undoable
    if (!d.header)
        initializeHeader(reader, nullptr, 0);
    const qint64 refusedBefore = store->refusedLanguageCodes();
    for (const TMXBatchPiece &piece : pieces)
        createRecords(reader, store, *piece.batch, piece.begin, piece.end, Kind::Tu);
    d.languageCodesRefused = d.languageCodesRefused || store->refusedLanguageCodes() != refusedBefore;
    store->setUndoManager(undo);
}

void TMXReaderCallbacks::initializeHeader(TMX_EventBasedXMLParser *reader, const TMXElementBatch *batch,
                                          size_t position)
{
    auto &d = *reader->d;
    RecordStore *store = d.owner->store();
    if (!store)
        return;
    auto *header = static_cast<TMXModelObject_Header *>(
        batch ? createRecords(reader, store, *batch, position, batch->elements.size(), Kind::Header) : store->insertNewRecord(store->model().header()));
    header->setFilePath(d.filePath);
    d.header = header;
    d.owner->asyncTMXImportDidReadHeader(header);
}

// Records of the complete elements of `rootKind` in [first, end) that stand alone, with what
// they hold; the first of them. Units join the reader's header.
TMXModelObject *TMXReaderCallbacks::createRecords(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                                  const TMXElementBatch &batch, size_t first, size_t end, Kind rootKind)
{
    auto &d = *reader->d;
    std::vector<TMXModelObject *> &records = d.batchRecords;
    records.assign(end - first, nullptr);
    const QVariant header = QVariant::fromValue<TMXModelObject *>(d.header);
    const PropertyDescription &unitParent = *store->model().tu().parentRelationship();
    TMXModelObject *firstRoot = nullptr;
    qint64 units = 0;
    for (size_t i = first; i < end; ++i) {
        const TMXElementBatch::Element &element = batch.elements[i];
        if (!element.complete)
            continue;
        const bool isRoot = element.parent < int32_t(first);
        TMXModelObject *container = isRoot ? nullptr : records[size_t(element.parent) - first];
        const EntityDescription *entity = isRoot ? (element.kind == rootKind ? entityFor(d, nullptr, rootKind) : nullptr)
                                                 : container ? entityFor(d, container, element.kind) : nullptr;
        if (!entity)
            continue; // not a record here, nor is anything inside it
        TMXModelObject *record = createRecord(reader, store, *entity, batch, element);
        records[i - first] = record;
        if (container)
            record->setPrimitiveParent(container);
        else if (rootKind == Kind::Tu) {
            record->setValue(unitParent.name, header);
            ++units;
        }
        if (!firstRoot)
            firstRoot = record;
    }
    d.unitsStored.fetch_add(units, std::memory_order_relaxed);
    return firstRoot;
}

// The entity of a record made of an element of `kind` inside `container` (none: standing alone),
// or none when such an element does not become a record there.
const EntityDescription *TMXReaderCallbacks::entityFor(TMX_EventBasedXMLParser::Private &d,
                                                       const TMXModelObject *container, Kind kind)
{
    const TMXModel &model = TMXModel::shared();
    if (!container)
        return kind == Kind::Tu ? &model.tu() : kind == Kind::Header ? &model.header() : nullptr;
    const auto &shape = d.shapes[container->entity().modelPosition()];
    switch (kind) {
    case Kind::Tuv:
        return shape.hasVariants ? &model.tuv() : nullptr;
    case Kind::Note:
        return shape.hasNotesAndProps ? &model.note() : nullptr;
    case Kind::Prop:
        return shape.hasNotesAndProps ? &model.prop() : nullptr;
    case Kind::Header:
    case Kind::Tu:
    case Kind::Ude:
    case Kind::Map:
        break;
    }
    return nullptr;
}

const PropertyDescription *TMXReaderCallbacks::propertyFor(TMX_EventBasedXMLParser::Private &d,
                                                           const EntityDescription &entity,
                                                           const TMXElementBatch &batch, uint32_t name)
{
    auto &cache = d.propertyCache[entity.modelPosition()];
    if (cache.size() <= name)
        cache.resize(name + 1);
    auto &[resolved, property] = cache[name];
    if (!resolved) {
        property = entity.property(TMXModel::recordAttributeName(batch.names.at(name)));
        resolved = true;
    }
    return property;
}

TMXModelObject *TMXReaderCallbacks::createRecord(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                                 const EntityDescription &entity, const TMXElementBatch &batch,
                                                 const TMXElementBatch::Element &element)
{
    auto &d = *reader->d;
    TMXModelObject *record = store->insertNewRecord(entity);
    const auto *attributes = batch.attributes.data() + element.firstAttribute;
    const auto *attributesEnd = attributes + element.attributeCount;
    const auto kept = [&](const PropertyDescription *p) { return p && p->isAttribute() && reader->readsAttribute(*p); };
    const auto isSparse = [](const PropertyDescription *p) { return p->storage == PropertyDescription::Storage::Sparse; };
    int sparse = 0; // values that go into the record's table: make its room at once
    for (const auto *a = attributes; a != attributesEnd; ++a) {
        const PropertyDescription *p = propertyFor(d, entity, batch, a->name);
        sparse += kept(p) && isSparse(p);
    }
    const auto &shape = d.shapes[entity.modelPosition()];
    const bool text = element.hasText && kept(shape.text);
    sparse += text && isSparse(shape.text);
    record->reservePrimitiveValues(sparse);

    for (const auto *a = attributes; a != attributesEnd; ++a) {
        const PropertyDescription *p = propertyFor(d, entity, batch, a->name);
        if (kept(p))
            reader->setAttribute(*p, record, batch.view(a->value));
    }
    if (text && shape.text->storage == PropertyDescription::Storage::Segment)
        static_cast<TMXModelObject_TUV *>(record)->setPrimitiveSegText(batch.view(element.text), batch.tagsOf(element));
    else if (text)
        reader->setAttribute(*shape.text, record, batch.view(element.text));
    if (const PropertyDescription *p = entity.indexAttribute(); kept(p))
        reader->setAttribute(*p, record, element.index);
    return record;
}
