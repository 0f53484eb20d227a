#include "TMXModel.h"

namespace {
using P = PropertyDescription;
using Type = P::Type;
using Storage = P::Storage;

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

P transient(const char *name, Type type, Storage storage, QVariant defaultValue = {})
{
    P p = attribute(name, type, storage);
    p.transient = true;
    p.defaultValue = std::move(defaultValue);
    return p;
}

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

P index()
{
    return transient("index", Type::Integer64, Storage::Index, qint64(0));
}

EntityDescription makeHeader()
{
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
    });
}

EntityDescription makeTu()
{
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
    });
}

EntityDescription makeTuv()
{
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
    });
}

EntityDescription makeNote()
{
    return EntityDescription(QStringLiteral("note"), EntityDescription::RecordClass::Plain, {
        required("nodeValue"),
        attribute("xml__lang"),
        attribute("o_encoding"),
        index(),
    });
}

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

TMXModel::TMXModel()
    : m_header(makeHeader())
    , m_tu(makeTu())
    , m_tuv(makeTuv())
    , m_note(makeNote())
    , m_prop(makeProp())
    , m_entities{&m_header, &m_tu, &m_tuv, &m_note, &m_prop}
{
    for (qsizetype i = 0; i < m_entities.size(); ++i) {
        auto *entity = const_cast<EntityDescription *>(m_entities.at(i));
        entity->m_modelPosition = uint8_t(i);
        for (PropertyDescription &p : entity->mutableProperties())
            p.tmxName = tmxAttributeName(p.name); // once, not once per attribute written
        entity->m_parent = entity->relationship(u"parent");
        entity->m_index = entity->attribute(u"index");
    }
}

const TMXModel &TMXModel::shared()
{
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
    name.replace(QStringLiteral("__"), QStringLiteral(":"));
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString TMXModel::recordAttributeName(QStringView tmxName)
{
    QString name = tmxName == u"lang" ? QStringLiteral("xml:lang") : tmxName.toString();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QStringLiteral("__"));
    return name;
}
