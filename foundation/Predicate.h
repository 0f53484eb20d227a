#pragma once

#include <foundation/TextCompare.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class KeyValueAccess;

// A condition that code supplies as an object, such as a relevance filter.
class TARVEL_FOUNDATION_EXPORT CustomPredicate
{
public:
    virtual ~CustomPredicate();
    virtual bool evaluate(const void *object, const KeyValueAccess &access) const = 0;
    // A condition answered from prepared data may give the accepted objects of a whole list at
    // once, in the list's order; none means "ask me object by object".
    virtual std::optional<QList<void *>> filtered(const QList<void *> &objects, const KeyValueAccess &access) const;
};

/*
 * A filter on objects, built in code from typed parts: string comparisons on key paths under
 * compare options, value comparisons, membership in a list, AND, OR, NOT and custom conditions.
 * Through a to-many key path ("tuvs.segValue") a comparison holds when it holds for any member.
 * Nothing is parsed, so a search term is only ever the operand it was given. Immutable and
 * cheap to copy; the default filter accepts everything.
 */
class TARVEL_FOUNDATION_EXPORT Predicate
{
public:
    enum class StringOperator { Contains, BeginsWith, EndsWith, Equals, Like }; // Like: * and ? wildcards
    enum class ValueOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    Predicate(); // accepts everything

    static Predicate compare(const QString &keyPath, StringOperator op, const QString &term,
                             TextCompare::Options options = TextCompare::Exact);
    static Predicate compare(const QString &keyPath, ValueOperator op, const QVariant &value);
    static Predicate in(const QString &keyPath, const QStringList &values,
                        TextCompare::Options options = TextCompare::Exact);
    static Predicate allOf(const QList<Predicate> &parts);
    static Predicate anyOf(const QList<Predicate> &parts);
    static Predicate negation(const Predicate &part);
    static Predicate custom(std::shared_ptr<const CustomPredicate> condition);

    bool acceptsEverything() const { return !m_node; }
    bool evaluate(const void *object, const KeyValueAccess &access) const;
    // The objects it accepts, in order.
    QList<void *> filtered(const QList<void *> &objects, const KeyValueAccess &access) const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};
