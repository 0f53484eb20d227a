/*
 * Keeps one process-wide table of shared, immutable converters under string names, and gives the
 * converters their default and function-backed behaviour. One read-write lock guards the table:
 * lookups and listings share it, while registering and removing take it alone. A lookup hands out
 * a shared pointer, so a converter outlives the replacement or removal of its name for as long as
 * someone holds it, and converting runs outside the lock.
 */
#include "ValueTransformer.h"

#include "FoundationLogging.h"

#include <QHash>
#include <QReadWriteLock>

namespace {
struct Registry
{
    QReadWriteLock lock;
    QHash<QString, std::shared_ptr<const ValueTransformer>> byName;
};

Registry &registry()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the initialisation
    // order of other globals.
    static Registry r;
    return r;
}
} // namespace

ValueTransformer::~ValueTransformer() = default;

bool ValueTransformer::allowsReverseTransformation() const
{
    return false;
}

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return value;
}

void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString &name)
{
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    // A null transformer removes the name; another one replaces whatever the name held.
    if (transformer)
        r.byName.insert(name, std::move(transformer));
    else
        r.byName.remove(name);
}

std::shared_ptr<const ValueTransformer> ValueTransformer::valueTransformerForName(const QString &name)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    auto found = r.byName.value(name);
    if (!found)
        qCDebug(lcFoundation) << "no value transformer named" << name;
    return found;
}

QStringList ValueTransformer::valueTransformerNames()
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    QStringList names = r.byName.keys();
    // A hash gives its keys in no dependable order.
    names.sort();
    return names;
}

FunctionValueTransformer::FunctionValueTransformer(Function forward, Function reverse)
    : m_forward(std::move(forward))
    , m_reverse(std::move(reverse))
{
}

QVariant FunctionValueTransformer::transformedValue(const QVariant &value) const
{
    // Calling an empty std::function throws, so a missing forward function passes the value
    // through.
    return m_forward ? m_forward(value) : value;
}

bool FunctionValueTransformer::allowsReverseTransformation() const
{
    return bool(m_reverse);
}

QVariant FunctionValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return m_reverse ? m_reverse(value) : value;
}
