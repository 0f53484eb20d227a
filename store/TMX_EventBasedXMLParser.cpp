#include "TMX_EventBasedXMLParser.h"

#include "EntityDescription.h"
#include "TMXAttributeText_p.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "TMXDate.h"
#include "TMXElementData.h"
#include "TMXImportOwner.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"

#include <foundation/MainThread.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

#include <expat.h>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TMX_EventBasedXMLParser)
};

constexpr int kReadBufferSize = 1 << 20;

enum class Element { Tmx, Header, Body, Tu, Tuv, Seg, Note, Prop, Ude, Map, Other };

// Element names match in any case; inline tags keep the case they have in the file.
Element elementOf(const char *name)
{
    struct Known
    {
        const char *name;
        Element element;
    };
    static constexpr Known known[] = {
        {"tu", Element::Tu},         {"tuv", Element::Tuv},   {"seg", Element::Seg},
        {"note", Element::Note},     {"prop", Element::Prop}, {"header", Element::Header},
        {"body", Element::Body},     {"tmx", Element::Tmx},   {"ude", Element::Ude},
        {"map", Element::Map},
    };
    for (const Known &k : known) {
        if (qstricmp(name, k.name) == 0)
            return k.element;
    }
    return Element::Other;
}

enum State { Outside = 0, InTmx = 1, InHeader = 2, InUde = 3, InMap = 4, InBody = 5, InTu = 6, InTuv = 7, InSeg = 8,
             InNote = 9, InProp = 10, AfterNoteOrProp = -1 };

// windows-1252, which expat does not know, for files that declare it.
int XMLCALL unknownEncoding(void *, const XML_Char *name, XML_Encoding *info)
{
    if (qstricmp(name, "windows-1252") != 0 && qstricmp(name, "cp1252") != 0)
        return XML_STATUS_ERROR;
    static constexpr int high[32] = {0x20AC, -1, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, -1, 0x017D, -1, -1, 0x2018, 0x2019, 0x201C, 0x201D,
                                     0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1, 0x017E, 0x0178};
    for (int i = 0; i < 256; ++i)
        info->map[i] = i >= 0x80 && i < 0xA0 ? high[i - 0x80] : i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

struct TMX_EventBasedXMLParser::Private
{
    TMXImportOwner *owner = nullptr;
    QStringList filePaths; // still to read after the current one
    QString filePath;
    mutable QMutex statusMutex;
    QString statusMessage;
    int state = Outside;
    qint64 startIndex = 0;
    int chunkSize = 100;
    qint64 currentTuIndex = 0;
    qint64 totalTuIndex = 0;
    TMXModelObject_Header *header = nullptr; // main thread
    QByteArray accumulatingText;             // UTF-8, as the parser delivers it
    QList<QChar> decodeBuffer;               // reader thread: scratch space for decoding it
    std::vector<std::pair<Element, TMXElementData>> objectStack;
    QList<TMXElementData> tuDictionaries;
    QHash<QByteArray, QString> attributeNames; // reader thread: one string per name
    QHash<QString, const PropertyDescription *> propertyCache[5]; // main thread, per entity: TMX name -> property
    // What each entity's records take from element data, found once.
    struct EntityShape
    {
        const PropertyDescription *text = nullptr; // segValue or nodeValue
        bool hasVariants = false;
        bool hasNotesAndProps = false;
    } shapes[5];
    XML_Parser parser = nullptr;
    bool aborted = false;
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
    static void startElement(TMX_EventBasedXMLParser *reader, const char *name, const char **atts);
    static void endElement(TMX_EventBasedXMLParser *reader, const char *name);
    static bool processed(const TMX_EventBasedXMLParser *reader, const char *name);
    static void push(TMX_EventBasedXMLParser::Private &d, Element element, const char **atts);
    static void appendChild(TMX_EventBasedXMLParser::Private &d, QList<TMXElementData> TMXElementData::*list);
    static void finishUnit(TMX_EventBasedXMLParser *reader);
    static void handOver(TMX_EventBasedXMLParser *reader, bool wait);
    static void handOverHeader(TMX_EventBasedXMLParser *reader);
    static void emptyTusIntoMainMoc(TMX_EventBasedXMLParser *reader, const QList<TMXElementData> &units);
    static void initializeHeader(TMX_EventBasedXMLParser *reader, const TMXElementData *header);
    static TMXModelObject *createRecord(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                        const EntityDescription &entity, const TMXElementData &data);
    static const PropertyDescription *propertyFor(TMX_EventBasedXMLParser::Private &d, const EntityDescription &entity,
                                                  const QString &tmxName);
    static bool parseFile(TMX_EventBasedXMLParser *reader);
    static void reportError(TMX_EventBasedXMLParser *reader, TMXParseError error);
};

TMX_EventBasedXMLParser::TMX_EventBasedXMLParser(TMXImportOwner *owner, const QStringList &filePaths, qint64 startIndex)
    : d(std::make_unique<Private>())
{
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
    if (!d->thread)
        return;
    // The thread may be waiting for the main thread, which is here: let it through, doing nothing.
    d->stopping = true;
    *d->gone = true; // what it queued does nothing now, even if it runs in the wait below
    while (!d->thread->wait(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

QString TMX_EventBasedXMLParser::filePath() const
{
    return d->filePath;
}

int TMX_EventBasedXMLParser::chunkSize() const
{
    return d->chunkSize;
}

bool TMX_EventBasedXMLParser::processElement(QStringView) const
{
    return true;
}

void TMX_EventBasedXMLParser::setAttribute(const PropertyDescription &property, TMXModelObject *record,
                                           const QVariant &value) const
{
    using Type = PropertyDescription::Type;
    const bool isNumber = value.metaType() != QMetaType::fromType<QString>();
    switch (property.type) {
    case Type::Integer16:
    case Type::Integer32:
    case Type::Integer64:
        record->setPrimitiveValue(property, isNumber ? value.toLongLong() : TMXAttributeText::leadingInteger(value.toString()));
        return;
    case Type::Float:
        record->setValue(property.name, isNumber ? value.toDouble() : TMXAttributeText::leadingNumber(value.toString()));
        return;
    case Type::String:
        record->setPrimitiveValue(property, value);
        return;
    case Type::Date:
        if (!value.toString().isNull()) {
            const QDateTime date = TMXDate::fromString(value.toString());
            record->setPrimitiveValue(property, date.isValid() ? QVariant(date) : QVariant());
        }
        return;
    case Type::Boolean:
    case Type::Object:
    case Type::None:
        break;
    }
    qCDebug(lcStore) << "attr" << property.name << "unknown attribute";
}

void TMX_EventBasedXMLParser::parse()
{
    while (TMXReaderCallbacks::parseFile(this)) {
        // The next file: the same thread, the same batch size.
        d->filePath = d->filePaths.takeFirst();
        d->currentTuIndex = 0;
    }
    d->finished = true;
}

// Reads `filePath`; true when another file follows.
bool TMXReaderCallbacks::parseFile(TMX_EventBasedXMLParser *reader)
{
    auto &d = *reader->d;
    d.setStatus(Tr::tr("Preparing XML parser..."));
    if (!d.onMainThread([&d] { d.owner->asyncTMXImportStarted(); }))
        return false;

    QFile file(d.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(reader, {TMXParseError::FileError, d.filePath, 0, 0,
                             Tr::tr("cannot open %1: %2").arg(d.filePath, file.errorString())});
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    d.parser = parser;
    d.aborted = false;
    XML_SetUserData(parser, reader);
    XML_SetElementHandler(parser, &TMXReaderCallbacks::start, &TMXReaderCallbacks::end);
    XML_SetCharacterDataHandler(parser, &TMXReaderCallbacks::characters);
    XML_SetUnknownEncodingHandler(parser, unknownEncoding, nullptr);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER); // no external DTD, no external entities
    d.totalTuIndex = 0;

    bool ok = true;
    for (bool last = false; ok && !last;) {
        void *buffer = XML_GetBuffer(parser, kReadBufferSize);
        const qint64 read = buffer ? file.read(static_cast<char *>(buffer), kReadBufferSize) : -1;
        if (read < 0) {
            reportError(reader, {TMXParseError::FileError, d.filePath, 0, 0,
                                 Tr::tr("cannot read %1: %2").arg(d.filePath, file.errorString())});
            ok = false;
            break;
        }
        last = read == 0;
        ok = XML_ParseBuffer(parser, int(read), last) == XML_STATUS_OK;
    }
    if (!ok && !d.aborted && XML_GetErrorCode(parser) != XML_ERROR_NONE) {
        reportError(reader, {int(XML_GetErrorCode(parser)), d.filePath, qint64(XML_GetCurrentLineNumber(parser)),
                             qint64(XML_GetCurrentColumnNumber(parser)) + 1,
                             QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser)))});
    }
    d.parser = nullptr;
    XML_ParserFree(parser);
    if (!ok)
        return false; // an error or a stop ends the run: no end reports, no further files

    // End of the document.
    handOver(reader, false);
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

void TMXReaderCallbacks::reportError(TMX_EventBasedXMLParser *reader, TMXParseError error)
{
    auto &d = *reader->d;
    qCWarning(lcStore).noquote() << "got an error" << error.description();
    if (d.owner->cancelImport())
        return;
    handOver(reader, true); // the units read before the error are kept
    d.onMainThread([&d, &error] { d.owner->asyncTMXImportError(error); });
}

void XMLCALL TMXReaderCallbacks::start(void *data, const XML_Char *name, const XML_Char **atts)
{
    startElement(static_cast<TMX_EventBasedXMLParser *>(data), name, atts);
}

void XMLCALL TMXReaderCallbacks::end(void *data, const XML_Char *name)
{
    endElement(static_cast<TMX_EventBasedXMLParser *>(data), name);
}

void XMLCALL TMXReaderCallbacks::characters(void *data, const XML_Char *s, int len)
{
    auto &d = *static_cast<TMX_EventBasedXMLParser *>(data)->d;
    if (d.state == InSeg || d.state == InNote || d.state == InProp)
        d.accumulatingText.append(s, len);
}

bool TMXReaderCallbacks::processed(const TMX_EventBasedXMLParser *reader, const char *name)
{
    char16_t lower[16];
    const size_t length = std::strlen(name);
    if (length > std::size(lower))
        return reader->processElement(QString::fromUtf8(name).toLower());
    for (size_t i = 0; i < length; ++i) // names the reader knows are ASCII
        lower[i] = char16_t(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i]);
    return reader->processElement(QStringView(lower, qsizetype(length)));
}

void TMXReaderCallbacks::push(TMX_EventBasedXMLParser::Private &d, Element element, const char **atts)
{
    TMXElementData data;
    qsizetype count = 0;
    for (const char **a = atts; *a; a += 2)
        ++count;
    data.attributes.reserve(count);
    for (const char **a = atts; *a; a += 2) {
        const QByteArray name = QByteArray::fromRawData(a[0], qsizetype(std::strlen(a[0])));
        auto it = d.attributeNames.constFind(name);
        if (it == d.attributeNames.cend())
            it = d.attributeNames.insert(QByteArray(a[0]), QString::fromUtf8(a[0]));
        data.attributes.append({*it, QString::fromUtf8(a[1])});
    }
    d.objectStack.emplace_back(element, std::move(data));
}

void TMXReaderCallbacks::startElement(TMX_EventBasedXMLParser *reader, const char *name, const char **atts)
{
    if (!processed(reader, name))
        return;
    auto &d = *reader->d;
    switch (elementOf(name)) {
    case Element::Tuv:
        d.state = InTuv;
        push(d, Element::Tuv, atts);
        return;
    case Element::Seg:
        d.state = InSeg;
        return;
    case Element::Ude:
        d.state = InUde;
        push(d, Element::Ude, atts);
        return;
    case Element::Map:
        d.state = InMap;
        push(d, Element::Map, atts);
        return;
    case Element::Tu:
        d.state = InTu;
        push(d, Element::Tu, atts);
        if (d.tuDictionaries.isEmpty())
            d.setStatus(Tr::tr("Importing unit %1-%2").arg(d.currentTuIndex).arg(d.currentTuIndex + d.chunkSize));
        return;
    case Element::Prop:
        d.state = InProp;
        push(d, Element::Prop, atts);
        return;
    case Element::Note:
        d.state = InNote;
        push(d, Element::Note, atts);
        return;
    case Element::Tmx:
        d.state = InTmx;
        return;
    case Element::Header:
        d.state = InHeader;
        push(d, Element::Header, atts);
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
    // An inline tag becomes text of the segment: "<name a=\"v\" b=\"w\">".
    d.accumulatingText.append('<').append(name).append(' ');
    for (const char **a = atts; *a; a += 2) {
        if (a != atts)
            d.accumulatingText.append(' ');
        d.accumulatingText.append(a[0]).append("=\"").append(a[1]).append('"');
    }
    d.accumulatingText.append('>');
}

// Pops the innermost element into a list of the one that encloses it, numbering it there.
void TMXReaderCallbacks::appendChild(TMX_EventBasedXMLParser::Private &d, QList<TMXElementData> TMXElementData::*list)
{
    if (d.objectStack.empty())
        return;
    TMXElementData child = std::move(d.objectStack.back().second);
    d.objectStack.pop_back();
    if (d.objectStack.empty())
        return; // nothing encloses it (a variant outside any unit): dropped
    QList<TMXElementData> &siblings = d.objectStack.back().second.*list;
    if (siblings.isEmpty())
        siblings.reserve(4); // a unit's variants: growing one at a time moves them all again
    child.index = siblings.size();
    siblings.append(std::move(child));
}

void TMXReaderCallbacks::endElement(TMX_EventBasedXMLParser *reader, const char *name)
{
    if (!processed(reader, name))
        return;
    auto &d = *reader->d;
    const auto takeText = [&d] {
        // Decoded into a scratch buffer, then copied at its exact size: a memory keeps millions
        // of these texts, and decoding straight into a string reserves a unit per UTF-8 byte.
        d.decodeBuffer.resize(d.accumulatingText.size());
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QChar *end = decoder.appendToBuffer(d.decodeBuffer.data(), d.accumulatingText);
        QString text(d.decodeBuffer.constData(), end - d.decodeBuffer.constData());
        d.accumulatingText.truncate(0); // keeps its capacity for the next text
        return text;
    };
    switch (elementOf(name)) {
    case Element::Seg:
        if (d.state == InSeg && !d.objectStack.empty()) {
            d.objectStack.back().second.text = takeText();
            d.objectStack.back().second.hasText = true;
        }
        d.state = InTuv;
        return;
    case Element::Tuv:
        d.state = InTu;
        appendChild(d, &TMXElementData::tuvs);
        return;
    case Element::Tu:
        d.state = InBody;
        finishUnit(reader);
        return;
    case Element::Prop:
    case Element::Note:
        d.state = AfterNoteOrProp;
        if (!d.objectStack.empty()) {
            d.objectStack.back().second.text = takeText();
            d.objectStack.back().second.hasText = true;
        }
        appendChild(d, elementOf(name) == Element::Note ? &TMXElementData::notes : &TMXElementData::props);
        return;
    case Element::Ude:
    case Element::Map:
        d.state = elementOf(name) == Element::Ude ? InHeader : InUde;
        d.accumulatingText.truncate(0);
        appendChild(d, elementOf(name) == Element::Ude ? &TMXElementData::udes : &TMXElementData::maps);
        return;
    case Element::Tmx:
        d.state = Outside;
        return;
    case Element::Header:
        d.state = InTmx;
        handOverHeader(reader);
        return;
    case Element::Body:
        d.state = InTmx;
        return;
    case Element::Other:
        break;
    }
    if (d.state == InSeg)
        d.accumulatingText.append("</").append(name).append('>');
    else
        qCDebug(lcStore) << "ended element" << name;
}

void TMXReaderCallbacks::finishUnit(TMX_EventBasedXMLParser *reader)
{
    auto &d = *reader->d;
    if (d.objectStack.empty())
        return;
    TMXElementData unit = std::move(d.objectStack.back().second);
    d.objectStack.pop_back();
    unit.index = d.startIndex + d.totalTuIndex;
    ++d.currentTuIndex;
    ++d.totalTuIndex;
    d.tuDictionaries.append(std::move(unit));
    if (d.tuDictionaries.size() >= d.chunkSize)
        handOver(reader, true);
    if (d.stopping || d.owner->cancelImport()) {
        d.aborted = true;
        XML_StopParser(d.parser, XML_FALSE);
    }
}

void TMXReaderCallbacks::handOver(TMX_EventBasedXMLParser *reader, bool wait)
{
    auto &d = *reader->d;
    if (d.tuDictionaries.isEmpty())
        return;
    QList<TMXElementData> batch;
    batch.swap(d.tuDictionaries);
    if (wait) {
        if (!d.onMainThread([reader, &batch] { emptyTusIntoMainMoc(reader, batch); }) && d.parser) {
            d.aborted = true; // nobody takes the units any more
            XML_StopParser(d.parser, XML_FALSE);
        }
    } else {
        MainThread::post([reader, gone = d.gone, batch = std::move(batch)] {
            if (!*gone)
                emptyTusIntoMainMoc(reader, batch);
        });
    }
}

void TMXReaderCallbacks::handOverHeader(TMX_EventBasedXMLParser *reader)
{
    auto &d = *reader->d;
    if (d.objectStack.empty())
        return;
    const TMXElementData header = std::move(d.objectStack.back().second);
    d.objectStack.pop_back();
    if (!d.onMainThread([reader, &header] { initializeHeader(reader, &header); }) && d.parser) {
        d.aborted = true;
        XML_StopParser(d.parser, XML_FALSE);
    }
}

void TMXReaderCallbacks::emptyTusIntoMainMoc(TMX_EventBasedXMLParser *reader, const QList<TMXElementData> &units)
{
    auto &d = *reader->d;
    RecordStore *store = d.owner->managedObjectContext();
    if (!store)
        return;
    UndoManager *undo = store->undoManager();
    store->setUndoManager(nullptr); // loading is never undoable
    if (!d.header)
        initializeHeader(reader, nullptr);
    const QVariant header = QVariant::fromValue<TMXModelObject *>(d.header);
    const PropertyDescription &parent = *store->model().tu().parentRelationship();
    for (const TMXElementData &unit : units) {
        TMXModelObject *tu = createRecord(reader, store, store->model().tu(), unit);
        tu->setValue(parent.name, header);
    }
    store->setUndoManager(undo);
}

void TMXReaderCallbacks::initializeHeader(TMX_EventBasedXMLParser *reader, const TMXElementData *data)
{
    auto &d = *reader->d;
    RecordStore *store = d.owner->managedObjectContext();
    if (!store)
        return;
    const TMXElementData empty;
    auto *header = static_cast<TMXModelObject_Header *>(createRecord(reader, store, store->model().header(), data ? *data : empty));
    header->setFilePath(d.filePath);
    d.header = header;
    d.owner->asyncTMXImportDidReadHeader(header);
}

const PropertyDescription *TMXReaderCallbacks::propertyFor(TMX_EventBasedXMLParser::Private &d,
                                                           const EntityDescription &entity, const QString &tmxName)
{
    auto &cache = d.propertyCache[entity.modelPosition()];
    const auto it = cache.constFind(tmxName);
    if (it != cache.cend())
        return *it;
    const PropertyDescription *p = entity.property(TMXModel::recordAttributeName(tmxName));
    cache.insert(tmxName, p);
    return p;
}

TMXModelObject *TMXReaderCallbacks::createRecord(TMX_EventBasedXMLParser *reader, RecordStore *store,
                                                 const EntityDescription &entity, const TMXElementData &data)
{
    auto &d = *reader->d;
    TMXModelObject *record = store->insertNewRecord(entity);
    for (const auto &[name, value] : data.attributes) {
        const PropertyDescription *p = propertyFor(d, entity, name);
        if (p && p->isAttribute())
            reader->setAttribute(*p, record, value);
    }
    const auto &shape = d.shapes[entity.modelPosition()];
    if (data.hasText && shape.text)
        reader->setAttribute(*shape.text, record, data.text);
    if (const PropertyDescription *p = entity.indexAttribute())
        reader->setAttribute(*p, record, data.index);

    const TMXModel &model = store->model();
    const auto children = [&](const QList<TMXElementData> &list, const EntityDescription &childEntity) {
        for (const TMXElementData &child : list)
            createRecord(reader, store, childEntity, child)->setPrimitiveParent(record);
    };
    if (shape.hasVariants)
        children(data.tuvs, model.tuv());
    if (shape.hasNotesAndProps) {
        children(data.notes, model.note());
        children(data.props, model.prop());
    }
    return record;
}
