/*
 * Turns an untyped record pointer and a key path into a value, a visit of its texts, a prepared
 * reader or a write. Text searches branch on the record class and visit the stored text directly;
 * what the branches leave over goes to the general KeyValueAccess code. A prepared reader does its
 * name look-ups when it is made, then picks the result by the entity of the record it is given.
 * Searches and writes refuse a fault before touching its fields.
 */
#include "RecordAccess.h"

#include "EntityDescription.h"
#include "TMXModel.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <vector>

namespace {
const TMXModelObject *recordOf(const void *object)
{
    return static_cast<const TMXModelObject *>(object);
}

// A missing variant or a null text is not visited and counts as no match; an empty text that is
// not null still reaches the visitor.
bool visitText(const TMXModelObject_TUV *tuv, const KeyValueAccess::StringVisitor &visit)
{
    return tuv && !tuv->segView().isNull() && visit(tuv->segView());
}

// What a key is for the records of one entity: one of its properties or derived values, or neither.
struct KeyOfEntity
{
    const PropertyDescription *property = nullptr;
    DerivedValueDescription::Getter derived = nullptr;
};
} // namespace

std::shared_ptr<const RecordAccess> RecordAccess::shared()
{
    static const auto access = std::make_shared<const RecordAccess>();
    return access;
}

QVariant RecordAccess::valueForKeyPath(const void *object, QStringView keyPath) const
{
    if (!object)
        return {};
    const TMXModelObject *record = recordOf(object);
    // Lists in display order read it of every record each time they arrange: no name lookup.
    if (keyPath == u"index")
        return record->isFault() ? QVariant() : QVariant(record->index());
    return record->valueForKeyPath(keyPath);
}

bool RecordAccess::anyString(const void *object, QStringView keyPath, const StringVisitor &visit) const
{
    const TMXModelObject *record = recordOf(object);
    if (!record || record->isFault())
        return false;
    switch (record->entity().recordClass()) {
    case EntityDescription::RecordClass::TU: {
        const auto *tu = static_cast<const TMXModelObject_TU *>(record);
        if (keyPath == u"sourceLanguageText")
            return visitText(tu->sourceLanguageTuv(), visit);
        if (keyPath == u"targetLanguageText")
            return visitText(tu->targetLanguageTuv(), visit);
        if (keyPath == u"tuvs.segValue") {
            for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
                // The visitor's true ends the walk, so later variants are not visited once one has
                // matched.
                if (visitText(tuv, visit))
                    return true;
            }
            return false;
        }
        break;
    }
    case EntityDescription::RecordClass::TUV: {
        const auto *tuv = static_cast<const TMXModelObject_TUV *>(record);
        if (keyPath == u"segValue")
            return visitText(tuv, visit);
        if (keyPath == u"xml__lang")
            return !tuv->xml__lang().isNull() && visit(tuv->xml__lang());
        break;
    }
    case EntityDescription::RecordClass::Header:
    case EntityDescription::RecordClass::Plain:
        break;
    }
    return KeyValueAccess::anyString(object, keyPath, visit);
}

KeyValueAccess::ValueReader RecordAccess::readerForKeyPath(const QString &keyPath) const
{
    // The index is read without a name look-up already, of a record of any entity.
    if (keyPath == u"index" || keyPath.contains(QLatin1Char('.')))
        return KeyValueAccess::readerForKeyPath(keyPath);
    // Filled in the order of entities() and read below by modelPosition(), so the two must number
    // the entities alike. An entity without the key still gets a slot, with both pointers null,
    // because a skipped one would shift those that follow.
    std::vector<KeyOfEntity> byEntity;
    for (const EntityDescription *entity : TMXModel::shared().entities()) {
        const DerivedValueDescription *derived = entity->derivedValue(keyPath);
        byEntity.push_back({entity->property(keyPath), derived ? derived->get : nullptr});
    }
    // The reader owns the table and its own copy of the key, so it may outlive this call; the
    // property pointers still point into the model's descriptions.
    return [byEntity = std::move(byEntity), keyPath](const void *object) -> QVariant {
        if (!object)
            return {};
        const TMXModelObject *record = recordOf(object);
        const KeyOfEntity &key = byEntity[record->entity().modelPosition()];
        if (key.property)
            return record->primitiveValue(*key.property);
        if (key.derived)
            return key.derived(*record);
        return record->value(keyPath); // which says that there is no such value
    };
}

bool RecordAccess::setValueForKeyPath(void *object, QStringView keyPath, const QVariant &value) const
{
    auto *record = static_cast<TMXModelObject *>(object);
    if (!record || record->isFault() || record->isDeleted() || keyPath.contains(QLatin1Char('.')))
        return false;
    const EntityDescription &entity = record->entity();
    const DerivedValueDescription *derived = entity.derivedValue(keyPath);
    // A derived value with a getter but no setter is refused here, as is an unknown key, so
    // setValue() gets just the keys the entity can take.
    if (!entity.property(keyPath) && !(derived && derived->set))
        return false;
    record->setValue(keyPath, value);
    return true;
}
