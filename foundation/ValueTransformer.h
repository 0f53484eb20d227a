#pragma once

#include <foundation/foundation_export.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

/*
 * A named, stateless conversion of a value for display, optionally reversible.
 *
 * Conversions are registered once by name at start and looked up by views and panes by that
 * name. Lookup is thread-safe, because background work (row heights) converts values too.
 */
class TARVEL_FOUNDATION_EXPORT ValueTransformer
{
public:
    virtual ~ValueTransformer();

    virtual QVariant transformedValue(const QVariant &value) const = 0;
    virtual bool allowsReverseTransformation() const;
    // The identity unless the conversion is reversible.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString &name);
    static std::shared_ptr<const ValueTransformer> valueTransformerForName(const QString &name);
    static QStringList valueTransformerNames();
};

// A conversion made of functions; without a reverse function it is one-way.
class TARVEL_FOUNDATION_EXPORT FunctionValueTransformer final : public ValueTransformer
{
public:
    using Function = std::function<QVariant(const QVariant &)>;

    explicit FunctionValueTransformer(Function forward, Function reverse = {});

    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

private:
    Function m_forward;
    Function m_reverse;
};
