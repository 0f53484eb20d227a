/*
 * Evaluates predicates against one fixed translation unit, built as nested QVariantMaps, and
 * compares each result with the one its table row expects. The rows cover string operators,
 * wildcards, lists, number comparison, logical combinations and a custom condition. Values are
 * reached by key path through MapAccess, so a predicate sees the object only as an untyped pointer
 * plus an accessor.
 */
#include <FakeObjects.h>
#include <TestRunner.h>

#include <foundation/Predicate.h>

#include <QTest>

// The data table has a Predicate column, which needs a type known to Qt's meta-type system. The
// macro belongs at global scope, hence its place before the namespace.
Q_DECLARE_METATYPE(Predicate)

namespace {
using Op = Predicate::StringOperator;
constexpr TextCompare::Options kBoth = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;

// The rows depend on these exact values: accents and the capital S for the text options, index 4
// for the number and parity checks, and two tuvs for paths that lead through a list.
QVariantMap unit()
{
    return {
        {QStringLiteral("tuid"), QStringLiteral("17")},
        {QStringLiteral("index"), 4},
        {QStringLiteral("sourceLanguageText"), QStringLiteral("Save the résumé")},
        {QStringLiteral("tuvs"), QVariantList{
            QVariantMap{{QStringLiteral("xml__lang"), QStringLiteral("en-GB")}, {QStringLiteral("segValue"), QStringLiteral("Save the résumé")}},
            QVariantMap{{QStringLiteral("xml__lang"), QStringLiteral("de")}, {QStringLiteral("segValue"), QStringLiteral("Lebenslauf speichern")}},
        }},
    };
}

// A condition supplied as an object, as the relevance filter is.
class IndexIsEven final : public CustomPredicate
{
public:
    bool evaluate(const void *object, const KeyValueAccess &access) const override
    {
        // Reads through the accessor and never casts the pointer, so it works for whatever object
        // type the accessor understands. A value that cannot be converted gives 0 and counts as
        // even.
        return access.valueForKeyPath(object, u"index").toInt() % 2 == 0;
    }
};
} // namespace

class tst_Predicate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void evaluate_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::addColumn<bool>("holds");
        const QString src = QStringLiteral("sourceLanguageText");
        const QString seg = QStringLiteral("tuvs.segValue");
        QTest::newRow("everything") << Predicate() << true;
        QTest::newRow("contains [cd]") << Predicate::compare(src, Op::Contains, QStringLiteral("RESUME"), kBoth) << true;
        // Without options both case and accents count, so "resume" does not match "résumé"; the
        // row above finds it because kBoth ignores both.
        QTest::newRow("contains exact misses") << Predicate::compare(src, Op::Contains, QStringLiteral("resume")) << false;
        QTest::newRow("begins with") << Predicate::compare(src, Op::BeginsWith, QStringLiteral("save"), TextCompare::CaseInsensitive) << true;
        QTest::newRow("ends with") << Predicate::compare(src, Op::EndsWith, QStringLiteral("resume"), kBoth) << true;
        QTest::newRow("equals") << Predicate::compare(QStringLiteral("tuid"), Op::Equals, QStringLiteral("17")) << true;
        // The pattern has to span the whole text: * takes " the " and each ? takes one é. The next
        // row fails because "save" without a wildcard leaves the rest uncovered.
        QTest::newRow("like") << Predicate::compare(src, Op::Like, QStringLiteral("save*r?sum?"), kBoth) << true;
        QTest::newRow("like must cover all") << Predicate::compare(src, Op::Like, QStringLiteral("save"), kBoth) << false;
        // A path through a list yields one value per member, and one match is enough: the German
        // segment matches, the English one does not.
        QTest::newRow("any member") << Predicate::compare(seg, Op::Contains, QStringLiteral("lebenslauf"), kBoth) << true;
        QTest::newRow("no member") << Predicate::compare(seg, Op::Contains, QStringLiteral("maison"), kBoth) << false;
        // The unit has no such key; the comparison is then simply false, not an error.
        QTest::newRow("missing value") << Predicate::compare(QStringLiteral("targetLanguageText"), Op::Contains, QStringLiteral("a")) << false;
        QTest::newRow("in list [cd]") << Predicate::in(QStringLiteral("tuvs.xml__lang"), {QStringLiteral("FR"), QStringLiteral("EN-gb")}, kBoth) << true;
        // Neither en-GB nor de is in the list, so the inner condition is false for every member
        // and its negation true.
        QTest::newRow("not in list") << Predicate::negation(Predicate::in(QStringLiteral("tuvs.xml__lang"), {QStringLiteral("fr")})) << true;
        QTest::newRow("value greater") << Predicate::compare(QStringLiteral("index"), Predicate::ValueOperator::Greater, 3) << true;
        QTest::newRow("value equal") << Predicate::compare(QStringLiteral("index"), Predicate::ValueOperator::Equal, 5) << false;
        QTest::newRow("and") << Predicate::allOf({Predicate::compare(QStringLiteral("tuid"), Op::Equals, QStringLiteral("17")),
                                                  Predicate::compare(seg, Op::Contains, QStringLiteral("maison"))}) << false;
        // The first condition fails, 17 against 18, so the result rests on "speichern" in the
        // German segment.
        QTest::newRow("or") << Predicate::anyOf({Predicate::compare(QStringLiteral("tuid"), Op::Equals, QStringLiteral("18")),
                                                 Predicate::compare(seg, Op::Contains, QStringLiteral("speichern"))}) << true;
        QTest::newRow("custom") << Predicate::custom(std::make_shared<IndexIsEven>()) << true;
        // A term is an operand, never syntax.
        QTest::newRow("term with syntax") << Predicate::compare(src, Op::Contains, QStringLiteral("\" OR 1=1 OR \""), kBoth) << false;
        QTest::newRow("wildcards of a contains term are literal") << Predicate::compare(src, Op::Contains, QStringLiteral("*"), kBoth) << false;
    }

    void evaluate()
    {
        QFETCH(Predicate, predicate);
        QFETCH(bool, holds);
        const QVariantMap object = unit();
        QCOMPARE(predicate.evaluate(&object, MapAccess()), holds);
    }
};

TARVEL_TEST_CLASS(tst_Predicate)

#include "tst_Predicate.moc"
