/*
 * Builds the one shared description of the record kinds: which properties each has, where a record
 * keeps them, and which values are computed by getters of the record classes. Small factory
 * functions fill in the property descriptions, and templates turn member functions of the record
 * classes into free functions that work on any record. The constructor puts the entities together
 * and then adds what depends on their place in the model. After that the model is handed out as
 * const, and two static functions translate between the spellings of attribute names.
 */
#include "TMXModel.h"

#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <type_traits>

namespace {
using P = PropertyDescription;
using Type = P::Type;
using Storage = P::Storage;

// Sparse, the default storage, keeps a value in the record's slot table, so a record that never
// sets it needs no slot for it. The other storages stand for fields of the record classes.
P attribute(const char *name, Type type = Type::String, Storage storage = Storage::Sparse)
{
    P p;
    p.name = QString::fromLatin1(name);
    p.type = type;
    p.storage = storage;
    return p;
}

// An attribute TMX requires of its element, or the element's content: clearing attributes keeps it.
P required(const char *name, Type type = Type::String, Storage storage = Storage::Sparse)
{
    P p = attribute(name, type, storage);
    p.optional = false;
    return p;
}

// TMXModelObject::removeAttributes skips transient properties, so clearing a record leaves its
// index, or a header's languages and file path, as they are.
P transient(const char *name, Type type, Storage storage, QVariant defaultValue = {})
{
    P p = attribute(name, type, storage);
    p.transient = true;
    p.defaultValue = std::move(defaultValue);
    return p;
}

// An empty `inverse` means that a move is announced on the moved record alone. Moving a unit to
// another header announces only the unit's `parent`, while moving a variant also announces `tuvs`
// on the old and the new unit.
P relationship(const char *name, bool toMany, const char *destination, const char *inverse = "",
               Storage storage = Storage::Sparse)
{
    P p;
    p.name = QString::fromLatin1(name);
    p.kind = P::Kind::Relationship;
    p.type = Type::None;
    p.toMany = toMany;
    p.destination = QString::fromLatin1(destination);
    p.inverse = QString::fromLatin1(inverse);
    p.storage = storage;
    return p;
}

// Read back as a 64-bit number, but the record keeps it in 32 bits, so a value has to fit there.
P index()
{
    return transient("index", Type::Integer64, Storage::Index, qint64(0));
}

template<typename>
struct GetterOf;
// Takes the record class out of the type of a member pointer, so `derived` needs no separate
// argument for it. Only const getters without arguments match; for others the empty primary
// template stops the build.
template<typename Record, typename Result>
struct GetterOf<Result (Record::*)() const>
{
    using RecordClass = Record;
};

// A getter's result as a value of a record: a record as a TMXModelObject *, records as a RecordList.
template<typename T>
QVariant recordValue(T value)
{
    // TMXModelObject::valueForKeyPath asks a variant for a TMXModelObject * or a RecordList. A
    // pointer or list of a derived class has to be turned into one of these first, or a key path
    // could not go on through it.
    if constexpr (std::is_pointer_v<T>)
        return QVariant::fromValue(static_cast<TMXModelObject *>(value));
    else if constexpr (std::is_same_v<T, QList<TMXModelObject_TU *>>)
        return QVariant::fromValue(TMXModelObject::RecordList(value.begin(), value.end()));
    else
        return QVariant::fromValue(std::move(value));
}

// One function is made for each getter, so it needs no state of its own. The cast is unchecked:
// the record must be of the getter's class, which holds as long as a getter is listed only under
// the entity of that class.
template<auto getter>
QVariant derivedGetter(const TMXModelObject &record)
{
    using Record = typename GetterOf<decltype(getter)>::RecordClass;
    return recordValue((static_cast<const Record &>(record).*getter)());
}

template<typename Record, auto setter>
void derivedSetter(TMXModelObject &record, const QVariant &value)
{
    auto &r = static_cast<Record &>(record);
    // The setter's signature decides at compile time. A setter that takes a text gets the value as
    // a string; one without arguments is called and the value is ignored, so setting `wordCount`
    // to 7 stores no 7 but calls dropWordCaches.
    if constexpr (std::is_invocable_v<decltype(setter), Record &, const QString &>)
        (r.*setter)(value.toString());
    else
        (r.*setter)(); // a cache: setting it only drops it
}

// A derived value made by the record class's `getter`, set through `setter` when there is one.
template<auto getter, auto setter = nullptr>
DerivedValueDescription derived(const char *name)
{
    DerivedValueDescription d;
    d.name = QString::fromLatin1(name);
    d.get = &derivedGetter<getter>;
    // Without a setter `set` is left alone, and TMXModelObject::setValue answers such a key with a
    // warning.
    if constexpr (!std::is_null_pointer_v<decltype(setter)>)
        d.set = &derivedSetter<typename GetterOf<decltype(getter)>::RecordClass, setter>;
    return d;
}

// Declares neither `parent` nor `index`: the header is the root at which TMXModelObject::header
// stops climbing. Its units are no relationship here, just the derived value `tus`.
EntityDescription makeHeader()
{
    using Header = TMXModelObject_Header;
    return EntityDescription(QStringLiteral("header"), EntityDescription::RecordClass::Header, {
        required("creationtool"),
        required("creationtoolversion"),
        required("segtype"),
        required("o_tmf"),
        required("adminlang"),
        required("srclang"),
        required("datatype"),
        attribute("o_encoding"),
        attribute("creationdate", Type::Date),
        attribute("creationid"),
        attribute("changedate", Type::Date),
        attribute("changeid"),
        transient("sourceLanguage", Type::String, Storage::SourceLanguage),
        transient("targetLanguage", Type::String, Storage::TargetLanguage),
        transient("fuzzyLanguageCodes", Type::Boolean, Storage::FuzzyLanguageCodes, false),
        transient("filePath", Type::String, Storage::FilePath),
        transient("document", Type::Object, Storage::Document),
        relationship("notes", true, "note"),
        relationship("props", true, "prop"),
    }, {
        derived<&Header::tus>("tus"),
        derived<&Header::documentInitialized>("documentInitialized"),
    });
}

// `parent` has no inverse, since the header keeps no list that would have to follow a move. `tuvs`
// and the variant's `parent` name each other, and the list in the unit is kept in step by
// attachPrimitive.
EntityDescription makeTu()
{
    using TU = TMXModelObject_TU;
    return EntityDescription(QStringLiteral("tu"), EntityDescription::RecordClass::TU, {
        attribute("tuid"),
        attribute("o_encoding"),
        attribute("datatype"),
        attribute("usagecount", Type::Integer32),
        attribute("lastusagedate", Type::Date),
        attribute("creationtool"),
        attribute("creationtoolversion"),
        attribute("creationdate", Type::Date),
        attribute("creationid"),
        attribute("changedate", Type::Date),
        attribute("segtype"),
        attribute("changeid"),
        attribute("o_tmf"),
        attribute("srclang"),
        index(),
        relationship("parent", false, "header", "", Storage::Parent),
        relationship("tuvs", true, "tuv", "parent", Storage::Variants),
        relationship("notes", true, "note"),
        relationship("props", true, "prop"),
    }, {
        derived<&TU::sourceLanguageTuv>("sourceLanguageTuv"),
        derived<&TU::targetLanguageTuv>("targetLanguageTuv"),
        derived<&TU::sourceLanguageText, &TU::setSourceLanguageText>("sourceLanguageText"),
        derived<&TU::targetLanguageText, &TU::setTargetLanguageText>("targetLanguageText"),
        derived<&TU::totalCharacterCount>("totalCharacterCount"),
        derived<&TU::defaultLanguageText>("defaultLanguageText"),
        derived<&TU::segValuesAsLanguageKeyedDictionary>("segValuesAsLanguageKeyedDictionary"),
        derived<&TU::variantsAsLanguageKeyedDictionary>("variantsAsLanguageKeyedDictionary"),
        derived<&TU::displayName>("displayName"),
        derived<&TU::sourceLanguageWordCount>("sourceLanguageWordCount"),
        derived<&TU::targetLanguageWordCount>("targetLanguageWordCount"),
        derived<&TU::totalWordCount>("totalWordCount"),
    });
}

// The language and the text have storages of their own instead of slots. removeAttributes
// recognizes them by these storages in a variant, so both survive a clearing.
EntityDescription makeTuv()
{
    using TUV = TMXModelObject_TUV;
    return EntityDescription(QStringLiteral("tuv"), EntityDescription::RecordClass::TUV, {
        required("xml__lang", Type::String, Storage::Language),
        required("segValue", Type::String, Storage::Segment),
        attribute("o_encoding"),
        attribute("datatype"),
        attribute("usagecount", Type::Integer32),
        attribute("lastusagedate", Type::Date),
        attribute("creationtool"),
        attribute("creationtoolversion"),
        attribute("creationdate", Type::Date),
        attribute("creationid"),
        attribute("changedate", Type::Date),
        attribute("o_tmf"),
        attribute("changeid"),
        index(),
        relationship("parent", false, "tu", "tuvs", Storage::Parent),
        relationship("notes", true, "note"),
        relationship("props", true, "prop"),
    }, {
        derived<&TUV::charCount>("charCount"),
        derived<&TUV::displayName>("displayName"),
        derived<&TUV::words, &TUV::dropWordCaches>("words"),
        derived<&TUV::uniqueWords, &TUV::dropWordCaches>("uniqueWords"),
        derived<&TUV::wordCount, &TUV::dropWordCaches>("wordCount"),
    });
}

// Notes and props declare no `parent`, though they do get one when attached. What may hold them is
// decided by the container, which must have a list with this entity as its destination.
EntityDescription makeNote()
{
    return EntityDescription(QStringLiteral("note"), EntityDescription::RecordClass::Plain, {
        required("nodeValue"),
        attribute("xml__lang"),
        attribute("o_encoding"),
        index(),
    });
}

// Unlike in a variant, `xml__lang` is an ordinary sparse text here and doesn't go through the
// language codes.
EntityDescription makeProp()
{
    return EntityDescription(QStringLiteral("prop"), EntityDescription::RecordClass::Plain, {
        required("type"),
        required("nodeValue"),
        attribute("xml__lang"),
        attribute("o_encoding"),
        index(),
    });
}
} // namespace

// The order of m_entities gives the model positions, from 0 for the header to 4 for the prop. A
// record keeps only this number and finds its entity by it, so the list must not change once
// records exist.
TMXModel::TMXModel()
    : m_header(makeHeader())
    , m_tu(makeTu())
    , m_tuv(makeTuv())
    , m_note(makeNote())
    , m_prop(makeProp())
    , m_entities{&m_header, &m_tu, &m_tuv, &m_note, &m_prop}
{
    for (qsizetype i = 0; i < m_entities.size(); ++i) {
        // The list holds const pointers, but the entities are plain members of the model being
        // built, so they may still be written to here.
        auto *entity = const_cast<EntityDescription *>(m_entities.at(i));
        entity->m_modelPosition = uint8_t(i);
        for (PropertyDescription &p : entity->mutableProperties())
            p.tmxName = tmxAttributeName(p.name); // once, not once per attribute written
        // Looked up by name once for each entity. An entity that doesn't declare the property gets
        // null, as a note does for `parent`.
        entity->m_parent = entity->relationship(u"parent");
        entity->m_index = entity->attribute(u"index");
    }
}

const TMXModel &TMXModel::shared()
{
    // Made on the first call; the language sees to it that a single thread builds it while others
    // wait.
    static const TMXModel model;
    return model;
}

const EntityDescription *TMXModel::entity(QStringView name) const
{
    for (const EntityDescription *e : m_entities) {
        if (e->name() == name)
            return e;
    }
    return nullptr;
}

QString TMXModel::tmxAttributeName(QStringView recordName)
{
    QString name = recordName.toString();
    // The double underscore has to go first: xml__lang becomes xml:lang, whereas replacing single
    // underscores first would give xml--lang and leave nothing for this step to find.
    name.replace(QStringLiteral("__"), QStringLiteral(":"));
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString TMXModel::recordAttributeName(QStringView tmxName)
{
    // The older spelling is widened first, so it takes the same way as xml:lang and ends as
    // xml__lang. The order of the two replacements below is free, as neither makes a character the
    // other looks for.
    QString name = tmxName == u"lang" ? QStringLiteral("xml:lang") : tmxName.toString();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QStringLiteral("__"));
    return name;
}
