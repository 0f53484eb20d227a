#pragma once

#include <QString>
#include <QVariant>

class TMXModelObject;

/*
 * A value of an entity's records that is made from their stored values (a unit's source text
 * from its variants), declared with the entity: its name, the record class's getter that makes
 * it and, for the few that can be set, the setter that changes what it is made of.
 */
struct DerivedValueDescription
{
    using Getter = QVariant (*)(const TMXModelObject &record);
    using Setter = void (*)(TMXModelObject &record, const QVariant &value);

    QString name;
    Getter get = nullptr;
    Setter set = nullptr; // none: read-only
};
