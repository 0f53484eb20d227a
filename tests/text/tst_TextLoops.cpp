/*
 * Exercises the two loops that run a named text operation over one property of many objects.
 * TextMunger::performSelector works on whatever text an object holds, while
 * TMXStringExtensions::loopObjects first asks whether the property is there and writable. Both
 * reach the objects only through the access object passed in, so the tests supply a small item
 * type and an access class that counts writes. The counter shows whether a value was left alone or
 * stored again unchanged.
 */
#include <TestRunner.h>

#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <QHash>
#include <QTest>

namespace {
// An object with named text properties; a property it lacks, or holds read-only, cannot
// take part in the property-checking loop.
struct Item
{
    QHash<QString, QString> values;
    bool readOnly = false;
    // Grows with each setText(), also when the text is the same as before, which comparing the
    // values could not reveal.
    int writes = 0;
};

class ItemAccess final : public TextPropertyAccess
{
public:
    bool hasProperty(const void *object, const QString &key) const override
    {
        // Objects travel as untyped pointers, so this cast holds only if every object handed to
        // the loops is an Item. A read-only item reports its property as missing.
        const auto *item = static_cast<const Item *>(object);
        return item->values.contains(key) && !item->readOnly;
    }
    QString text(const void *object, const QString &key) const override
    {
        // A missing key gives a null string, which is how an absent value looks to the loops.
        return static_cast<const Item *>(object)->values.value(key);
    }
    void setText(void *object, const QString &key, const QString &text) const override
    {
        auto *item = static_cast<Item *>(object);
        item->values.insert(key, text);
        ++item->writes;
    }
};

const QString kSeg = QStringLiteral("segValue");
} // namespace

class tst_TextLoops : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void performSelectorLeavesAbsentValuesAlone()
    {
        Item spaced{{{kSeg, QStringLiteral("a  b")}}};
        Item absent;
        Item single{{{kSeg, QStringLiteral("c")}}};
        TextMunger::performSelector(u"removeMultipleSpaces:", {&spaced, &absent, &single}, kSeg, ItemAccess());
        QCOMPARE(spaced.values.value(kSeg), QStringLiteral("a b"));
        // Writing to the absent item would have created the key, so its absence shows that the
        // null text was not stored.
        QVERIFY(!absent.values.contains(kSeg));
        QCOMPARE(single.values.value(kSeg), QStringLiteral("c"));
        // A value the operation does not change is not written again.
        QCOMPARE(single.writes, 0);
        QCOMPARE(spaced.writes, 1);
    }

    void performSelectorOnOtherKeys()
    {
        Item item{{{QStringLiteral("note"), QStringLiteral(" x ")}, {kSeg, QStringLiteral(" y ")}}};
        TextMunger::performSelector(u"trim:", {&item}, QStringLiteral("note"), ItemAccess());
        QCOMPARE(item.values.value(QStringLiteral("note")), QStringLiteral("x"));
        QCOMPARE(item.values.value(kSeg), QStringLiteral(" y "));
    }

    void loopObjectsSkipsObjectsWithoutTheProperty()
    {
        Item writable{{{kSeg, QStringLiteral("hello. world")}}};
        // It holds the same text as the writable item, so only the property check can explain why
        // it stays in lower case.
        Item readOnly{{{kSeg, QStringLiteral("hello. world")}}, true};
        Item without;
        TMXStringExtensions::loopObjects({&writable, &readOnly, &without}, u"stringBySentenceCappingString:", kSeg,
                                         ItemAccess());
        QCOMPARE(writable.values.value(kSeg), QStringLiteral("Hello. World"));
        QCOMPARE(readOnly.values.value(kSeg), QStringLiteral("hello. world"));
        QCOMPARE(without.writes, 0);
    }

    void unknownOperationsChangeNothing()
    {
        Item item{{{kSeg, QStringLiteral("  a  ")}}};
        // The expected warning has to be announced before the call that triggers it. Qt Test also
        // fails the test if the message never arrives, so this checks the warning itself.
        QTest::ignoreMessage(QtWarningMsg, "no text operation named \"noSuchThing:\"");
        TextMunger::performSelector(u"noSuchThing:", {&item}, kSeg, ItemAccess());
        // Each family runs only its own operations.
        QTest::ignoreMessage(QtWarningMsg, "no string operation named \"trim:\"");
        // "trim:" is a valid name for performSelector, as an earlier test shows, but this loop
        // does not know it and leaves the item unwritten.
        TMXStringExtensions::loopObjects({&item}, u"trim:", kSeg, ItemAccess());
        QCOMPARE(item.writes, 0);
    }
};

TARVEL_TEST_CLASS(tst_TextLoops)

#include "tst_TextLoops.moc"
