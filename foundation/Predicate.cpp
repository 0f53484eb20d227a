/*
 * Decides which objects a condition accepts, reading their values through a KeyValueAccess. A
 * Predicate holds a shared pointer to a constant node, and the factory functions build the nodes,
 * so compound conditions form a tree that is evaluated from the root down. A predicate without a
 * node accepts every object. For a whole list the root node may answer in one go; otherwise the
 * objects are evaluated one after another.
 */
#include "Predicate.h"

#include "KeyValueAccess.h"
#include "TextFolding_p.h"

#include <QVariantList>

#include <algorithm>
#include <optional>
#include <vector>

struct Predicate::Node
{
    virtual ~Node() = default;
    virtual bool evaluate(const void *object, const KeyValueAccess &access) const = 0;
    // An empty optional means that the node has no answer for the list as a whole, and
    // Predicate::filtered then evaluates object by object. An empty list, by contrast, is an
    // answer: nothing is accepted.
    virtual std::optional<QList<void *>> filtered(const QList<void *> &, const KeyValueAccess &) const
    {
        return std::nullopt;
    }
};

CustomPredicate::~CustomPredicate() = default;

std::optional<QList<void *>> CustomPredicate::filtered(const QList<void *> &, const KeyValueAccess &) const
{
    return std::nullopt;
}

namespace {
using Node = Predicate::Node;
using TextCompare::Options;

// The pattern is folded once, in the constructor, and each text in the same way when it is
// matched, so differences that the options ignore are gone on both sides before the comparison.
class WildcardMatcher
{
public:
    WildcardMatcher(const QString &pattern, Options options)
        : m_options(options)
        , m_pattern(fold(pattern))
    {
    }

    bool matches(QStringView text) const { return TextCompare::wildcardMatches(fold(text), m_pattern); }

private:
    QString fold(QStringView text) const
    {
        if (m_options == TextCompare::Exact)
            return text.toString();
        // Both options together give CaseDiacritic, diacritics alone give Diacritic, and what is
        // left gives Case.
        const auto kind = (m_options & TextCompare::DiacriticInsensitive)
            ? ((m_options & TextCompare::CaseInsensitive) ? TextFolding::Kind::CaseDiacritic : TextFolding::Kind::Diacritic)
            : TextFolding::Kind::Case;
        return TextFolding::foldString(text, kind);
    }

    // Declared before m_pattern, since the constructor folds the pattern with fold, which reads
    // the options; members are initialized in this order.
    Options m_options;
    QString m_pattern;
};

class StringComparison final : public Node
{
public:
    StringComparison(QString keyPath, Predicate::StringOperator op, const QString &term, Options options)
        : m_keyPath(std::move(keyPath))
        , m_op(op)
        , m_searcher(term, options)
    {
        // Set for Like alone, which is what lets matches dereference it in that case without a
        // check.
        if (op == Predicate::StringOperator::Like)
            m_wildcard.emplace(term, options);
    }

    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return access.anyString(object, m_keyPath, [this](QStringView s) { return matches(s); });
    }

private:
    bool matches(QStringView s) const
    {
        switch (m_op) {
        case Predicate::StringOperator::Contains:
            return m_searcher.find(s).isFound();
        case Predicate::StringOperator::BeginsWith:
            return m_searcher.isPrefixOf(s);
        case Predicate::StringOperator::EndsWith:
            return m_searcher.isSuffixOf(s);
        case Predicate::StringOperator::Equals:
            return m_searcher.equals(s);
        case Predicate::StringOperator::Like:
            return m_wildcard->matches(s);
        }
        return false;
    }

    QString m_keyPath;
    Predicate::StringOperator m_op;
    TextCompare::Searcher m_searcher;
    std::optional<WildcardMatcher> m_wildcard;
};

// Looks into lists, nested ones too, and stops at the first member that passes. An empty list
// passes no test, not even NotEqual. Only a QVariantList is opened; a value of another type, a
// QStringList for instance, is tested as one value.
bool anyMember(const QVariant &value, const std::function<bool(const QVariant &)> &test)
{
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant &member : value.toList()) {
            if (anyMember(member, test))
                return true;
        }
        return false;
    }
    return test(value);
}

class ValueComparison final : public Node
{
public:
    ValueComparison(QString keyPath, Predicate::ValueOperator op, QVariant operand)
        : m_keyPath(std::move(keyPath))
        , m_op(op)
        , m_operand(std::move(operand))
    {
    }

    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return anyMember(access.valueForKeyPath(object, m_keyPath), [this](const QVariant &v) { return holds(v); });
    }

private:
    bool holds(const QVariant &v) const
    {
        using Op = Predicate::ValueOperator;
        if (m_op == Op::Equal)
            return v == m_operand;
        // On a list this means that some member differs: a list of 1 and 2 passes NotEqual 1
        // because of the 2.
        if (m_op == Op::NotEqual)
            return v != m_operand;
        // Values that cannot be ordered compare as Unordered, and then the four tests below all
        // fail, so LessOrEqual is not simply the opposite of Greater. A 3 against an operand of 5
        // gives Less, which passes Less and LessOrEqual.
        const QPartialOrdering order = QVariant::compare(v, m_operand);
        switch (m_op) {
        case Op::Less:
            return order == QPartialOrdering::Less;
        case Op::LessOrEqual:
            return order == QPartialOrdering::Less || order == QPartialOrdering::Equivalent;
        case Op::Greater:
            return order == QPartialOrdering::Greater;
        case Op::GreaterOrEqual:
            return order == QPartialOrdering::Greater || order == QPartialOrdering::Equivalent;
        default:
            return false;
        }
    }

    QString m_keyPath;
    Predicate::ValueOperator m_op;
    QVariant m_operand;
};

class Membership final : public Node
{
public:
    Membership(QString keyPath, const QStringList &values, Options options)
        : m_keyPath(std::move(keyPath))
    {
        // The searchers are made here so that evaluate does not prepare them again for each
        // object. Without values, no string passes the test.
        for (const QString &v : values)
            m_values.emplace_back(v, options);
    }

    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return access.anyString(object, m_keyPath, [this](QStringView s) {
            return std::any_of(m_values.begin(), m_values.end(), [s](const TextCompare::Searcher &v) { return v.equals(s); });
        });
    }

private:
    QString m_keyPath;
    std::vector<TextCompare::Searcher> m_values;
};

// Joins its parts in list order and stops as soon as the result is certain. It does not override
// filtered, so a Custom part inside it is asked object by object; its answer for whole lists is
// used only when it is the root.
class Compound final : public Node
{
public:
    enum class Kind { All, Any, Not };

    Compound(Kind kind, QList<Predicate> parts)
        : m_kind(kind)
        , m_parts(std::move(parts))
    {
    }

    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        const auto holds = [&](const Predicate &p) { return p.evaluate(object, access); };
        switch (m_kind) {
        case Kind::All:
            // Without parts this is true, whereas Any without parts is false.
            return std::all_of(m_parts.begin(), m_parts.end(), holds);
        case Kind::Any:
            return std::any_of(m_parts.begin(), m_parts.end(), holds);
        case Kind::Not:
            // first() needs a part to be there; negation, which makes this kind, passes exactly
            // one.
            return !holds(m_parts.first());
        }
        return false;
    }

private:
    Kind m_kind;
    QList<Predicate> m_parts;
};

class Custom final : public Node
{
public:
    explicit Custom(std::shared_ptr<const CustomPredicate> condition)
        : m_condition(std::move(condition))
    {
    }

    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        return m_condition->evaluate(object, access);
    }
    std::optional<QList<void *>> filtered(const QList<void *> &objects, const KeyValueAccess &access) const override
    {
        return m_condition->filtered(objects, access);
    }

private:
    std::shared_ptr<const CustomPredicate> m_condition;
};
} // namespace

Predicate::Predicate() = default;

Predicate::Predicate(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{
}

Predicate Predicate::compare(const QString &keyPath, StringOperator op, const QString &term, TextCompare::Options options)
{
    return Predicate(std::make_shared<StringComparison>(keyPath, op, term, options));
}

Predicate Predicate::compare(const QString &keyPath, ValueOperator op, const QVariant &value)
{
    return Predicate(std::make_shared<ValueComparison>(keyPath, op, value));
}

Predicate Predicate::in(const QString &keyPath, const QStringList &values, TextCompare::Options options)
{
    return Predicate(std::make_shared<Membership>(keyPath, values, options));
}

Predicate Predicate::allOf(const QList<Predicate> &parts)
{
    return Predicate(std::make_shared<Compound>(Compound::Kind::All, parts));
}

Predicate Predicate::anyOf(const QList<Predicate> &parts)
{
    return Predicate(std::make_shared<Compound>(Compound::Kind::Any, parts));
}

Predicate Predicate::negation(const Predicate &part)
{
    // Negating a predicate without a node gives one that accepts nothing.
    return Predicate(std::make_shared<Compound>(Compound::Kind::Not, QList<Predicate>{part}));
}

Predicate Predicate::custom(std::shared_ptr<const CustomPredicate> condition)
{
    // A null condition becomes the predicate without a node, so Custom can use its pointer without
    // a check.
    if (!condition)
        return {};
    return Predicate(std::make_shared<Custom>(std::move(condition)));
}

bool Predicate::evaluate(const void *object, const KeyValueAccess &access) const
{
    return !m_node || m_node->evaluate(object, access);
}

QList<void *> Predicate::filtered(const QList<void *> &objects, const KeyValueAccess &access) const
{
    if (!m_node)
        return objects;
    if (std::optional<QList<void *>> answer = m_node->filtered(objects, access))
        return *std::move(answer);
    QList<void *> accepted;
    // The order of the objects is kept, and an object listed twice is tested and kept twice.
    for (void *object : objects) {
        if (m_node->evaluate(object, access))
            accepted.append(object);
    }
    return accepted;
}
