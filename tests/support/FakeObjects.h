#pragma once

#include <foundation/KeyValueAccess.h>

#include <QVariantMap>

// Objects made of nested maps for the generic list and filter code: "tuvs.segValue" on a map
// whose "tuvs" is a list of maps gives the list of their "segValue".
class MapAccess final : public KeyValueAccess
{
public:
    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override
    {
        return valueIn(*static_cast<const QVariantMap *>(object), keyPath);
    }

private:
    static QVariant valueIn(const QVariantMap &map, QStringView keyPath)
    {
        const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
        const QVariant first = map.value(keyPath.first(dot < 0 ? keyPath.size() : dot).toString());
        if (dot < 0)
            return first;
        if (first.metaType() == QMetaType::fromType<QVariantList>()) {
            QVariantList values;
            for (const QVariant &member : first.toList())
                values.append(valueIn(member.toMap(), keyPath.sliced(dot + 1)));
            return values;
        }
        return valueIn(first.toMap(), keyPath.sliced(dot + 1));
    }
};
