/*
 * Filters small record stores with the document search's predicates and compares the units that
 * pass with the expected ones. SearchFixture holds four units made so that letter case, accents,
 * missing values and missing languages change the answer. Advanced searches start from a settings
 * map with groups of rows, language filters from two codes, and the search field from a scope, a
 * term and compare options. The plain search-field filter is also the yardstick for
 * PreparedUnitTexts, which has to give the same answer even when units are edited during the
 * preparation. The last test checks which parts of a text are highlighted.
 */
#include <TestRunner.h>

#include <RecordFixtures.h>

#include <document/DocumentSearch.h>
#include <document/PreparedUnitTexts.h>
#include <foundation/ListController.h>
#include <store/RecordAccess.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_Header.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace DocumentSearch;

namespace {
using Rows = QList<QVariantMap>;

// A row of the advanced search; a negative number leaves the key out.
QVariantMap row(qint64 what, qint64 how, bool matchCase, const QString &text)
{
    // Leaving a key out is how the tests reach the defaults: without what, a row looks at the
    // source or at the unit's creator; without how, it means contains.
    QVariantMap r{{kRowCase, matchCase ? 1 : 0}, {kRowText, text}};
    if (what >= 0)
        r.insert(kRowWhat, what);
    if (how >= 0)
        r.insert(kRowHow, how);
    return r;
}

QVariantMap propertyRow(qint64 where, qint64 how, bool matchCase, const QString &type, const QString &text)
{
    // Unlike in row(), how is written in all cases and only where can be left out, which then
    // means the unit's own properties.
    QVariantMap r{{kRowCase, matchCase ? 1 : 0}, {kRowText, text}, {kRowType, type}, {kRowHow, how}};
    if (where >= 0)
        r.insert(kRowWhere, where);
    return r;
}

QVariantList listOf(const Rows &rows)
{
    QVariantList list;
    for (const QVariantMap &r : rows)
        list.append(r);
    return list;
}

// One group switched on with its rows, combined by `allOrAny` (negative: absent).
QVariantMap settingsOf(QLatin1String switchKey, QLatin1String rowsKey, QLatin1String allOrAnyKey, const Rows &rows,
                       qint64 allOrAny = -1)
{
    QVariantMap s{{switchKey, 1}, {rowsKey, listOf(rows)}};
    if (allOrAny >= 0)
        s.insert(allOrAnyKey, allOrAny);
    return s;
}

QVariantMap textRows(const Rows &rows, qint64 allOrAny = -1)
{
    return settingsOf(kSearchVariantText, kVariantTextRows, kVariantTextAllOrAny, rows, allOrAny);
}

QVariantMap unitRows(const Rows &rows, qint64 allOrAny = -1)
{
    return settingsOf(kSearchUnitValues, kUnitValueRows, kUnitValuesAllOrAny, rows, allOrAny);
}

QVariantMap propertyRows(const Rows &rows, qint64 allOrAny = -1)
{
    return settingsOf(kSearchProperties, kPropertyRows, kPropertiesAllOrAny, rows, allOrAny);
}

QVariantMap merged(QVariantMap a, const QVariantMap &b)
{
    // Keys of b replace those of a. The map is taken by value, so the caller's settings can be
    // merged again in another case.
    a.insert(b);
    return a;
}

void addNote(RecordStore &store, TMXModelObject *owner, const QString &text)
{
    TMXModelObject *note = store.insertNewRecord(store.model().note());
    note->setPrimitiveValue(u"nodeValue", text);
    note->setPrimitiveParent(owner);
}

void addProperty(RecordStore &store, TMXModelObject *owner, const QString &type, const QString &value)
{
    TMXModelObject *prop = store.insertNewRecord(store.model().prop());
    prop->setPrimitiveValue(u"type", type);
    prop->setPrimitiveValue(u"nodeValue", value);
    prop->setPrimitiveParent(owner);
}

/*
 * Four units under a header whose source is en-US and target de:
 * 1: House / Haus, with every unit and variant value set;  2: House boat / Hausboot, the same
 * values in other letter case; 3: EN-us / DE, with quotes and a backslash, no values;
 * 4: en / fr only, with accents.
 */
struct SearchFixture
{
    // Has to stay the first member: header's initializer already inserts into the store, and
    // members are built in the order of their declaration.
    RecordStore store;
    TMXModelObject_Header *header = store.insertNewHeader();
    QList<TMXModelObject_TU *> units;

    SearchFixture()
    {
        header->setSourceLanguage(QStringLiteral("en-US"));
        header->setTargetLanguage(QStringLiteral("de"));
        TMXModelObject_TU *u1 = addUnit(store, header, 1, QStringLiteral("1"));
        u1->setPrimitiveValue(u"creationid", QStringLiteral("Anna Smith"));
        u1->setPrimitiveValue(u"creationtool", QStringLiteral("Trados"));
        u1->setPrimitiveValue(u"changeid", QStringLiteral("Bob"));
        u1->setPrimitiveValue(u"segtype", QStringLiteral("sentence"));
        addNote(store, u1, QStringLiteral("Urgent note"));
        addProperty(store, u1, QStringLiteral("x-client"), QStringLiteral("Acme Corp"));
        // A second property of the same type, without "acme", tells "one property does not contain
        // it" apart from "no property contains it".
        addProperty(store, u1, QStringLiteral("x-client"), QStringLiteral("Globex"));
        TMXModelObject_TUV *v1 = addVariant(store, u1, QStringLiteral("en-US"), QStringLiteral("House"), 1);
        v1->setPrimitiveValue(u"creationid", QStringLiteral("Vera"));
        v1->setPrimitiveValue(u"creationtool", QStringLiteral("VTool"));
        v1->setPrimitiveValue(u"changeid", QStringLiteral("Carl"));
        addNote(store, v1, QStringLiteral("Check this"));
        addProperty(store, v1, QStringLiteral("x-domain"), QStringLiteral("Legal"));
        addVariant(store, u1, QStringLiteral("de"), QStringLiteral("Haus"), 2);

        TMXModelObject_TU *u2 = addUnit(store, header, 2, QStringLiteral("2"));
        u2->setPrimitiveValue(u"creationid", QStringLiteral("anna"));
        addNote(store, u2, QStringLiteral("urgent"));
        addProperty(store, u2, QStringLiteral("x-client"), QStringLiteral("acme"));
        addVariant(store, u2, QStringLiteral("en-US"), QStringLiteral("House boat"), 1);
        TMXModelObject_TUV *v2 = addVariant(store, u2, QStringLiteral("de"), QStringLiteral("Hausboot"), 2);
        v2->setPrimitiveValue(u"creationid", QStringLiteral("vera"));
        addNote(store, v2, QStringLiteral("check"));

        TMXModelObject_TU *u3 = addUnit(store, header, 3, QStringLiteral("3"));
        // Stored in another letter case than the header's en-US and de, yet these still count as
        // source and target.
        addVariant(store, u3, QStringLiteral("EN-us"), QStringLiteral("don't stop"), 1);
        addVariant(store, u3, QStringLiteral("DE"), QStringLiteral("nicht \"jetzt\" \\ aufhören"), 2);

        TMXModelObject_TU *u4 = addUnit(store, header, 4, QStringLiteral("4"));
        // Plain en is not the header's en-US, so this unit has neither source nor target. A
        // pattern on the source cannot find it, and a row asking for a target that does not
        // contain a term lets it pass.
        addVariant(store, u4, QStringLiteral("en"), QStringLiteral("Café au lait"), 1);
        addVariant(store, u4, QStringLiteral("fr"), QStringLiteral("café crème"), 2);
        units = {u1, u2, u3, u4};
        store.processPendingChanges();
    }

    QList<void *> objects() const
    {
        return QList<void *>(units.begin(), units.end());
    }

    // The ids are compared together with their order, which is that of units. The cast back is
    // valid because objects() fills the list with pointers of exactly this type.
    QStringList passing(const Predicate &filter) const
    {
        QStringList ids;
        for (void *unit : filter.filtered(objects(), *RecordAccess::shared()))
            ids << static_cast<TMXModelObject_TU *>(unit)->value(u"tuid").toString();
        return ids;
    }
};

QStringList ids(const char *list)
{
    // Skipping empty parts turns "" into an empty list, which stands for no unit; otherwise it
    // would be a list with one empty id.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

class tst_DocumentSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void advancedSearch_data();
    void advancedSearch();
    void languageFilter_data();
    void languageFilter();
    void searchField_data();
    void searchField();
    void preparedTextsFollowEdits();
    void preparedInBackgroundFollowsEdits();
    void highlightUsesTheOptionsThatFound();
};

void tst_DocumentSearch::advancedSearch_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QStringList>("expected");
    // The cases below show the numbers in use. For how, 0 matches a pattern, 1 does not match, 2
    // begins with, 3 ends with, 4 contains and 5 does not contain; 6 is out of range. The meaning
    // of what depends on the group: 0 is the text of the variants in one and the unit's creator in
    // the other.
    const auto add = [](const char *name, const QVariantMap &settings, const char *expected) {
        QTest::newRow(name) << settings << ids(expected);
    };
    // Each field of a variant-text row, with and without case, and each way of matching.
    add("variant text contains", textRows({row(0, 4, false, QStringLiteral("haus"))}), "1 2");
    add("variant text contains, case", textRows({row(0, 4, true, QStringLiteral("haus"))}), "");
    add("variant text contains, case, as written", textRows({row(0, 4, true, QStringLiteral("Haus"))}), "1 2");
    // The negation is about the unit as a whole: unit 1 has "House", which does not match, but
    // also "Haus", which does, so it is ruled out.
    add("variant text does not match", textRows({row(0, 1, false, QStringLiteral("haus*"))}), "3 4");
    // A pattern has to cover the whole text and ? stands for one character, so "House" passes and
    // "House boat" does not.
    add("source matches with ?", textRows({row(1, 0, false, QStringLiteral("hou?e"))}), "1");
    add("source matches with ?, case", textRows({row(1, 0, true, QStringLiteral("hou?e"))}), "");
    add("source matches with *", textRows({row(1, 0, false, QStringLiteral("House*"))}), "1 2");
    add("pattern pieces in order", textRows({row(0, 0, false, QStringLiteral("D*N*ST*p"))}), "3");
    add("pattern pieces out of order", textRows({row(0, 0, false, QStringLiteral("*stop*don*"))}), "");
    // The star can take nothing, but "Haus" still has an s after "hau", and a pattern without a
    // closing star must end with the text.
    add("pattern's last piece ends the text", textRows({row(0, 0, false, QStringLiteral("*hau"))}), "");
    // Both variants of unit 2 fit: in "Hausboot" the ? takes a and the star takes "sboo", in
    // "House boat" they take o and "se boa".
    add("pattern with both wildcards", textRows({row(0, 0, false, QStringLiteral("h?u*t"))}), "2");
    // Unit 4 is missing because it has no variant in the source language; the star needs a text to
    // match.
    add("source matches a star alone", textRows({row(1, 0, false, QStringLiteral("*"))}), "1 2 3");
    add("what absent is the source", textRows({row(-1, 2, false, QStringLiteral("house b"))}), "2");
    add("how absent is contains", textRows({row(1, -1, false, QStringLiteral("OAT"))}), "2");
    add("target begins with", textRows({row(2, 2, true, QStringLiteral("Haus"))}), "1 2");
    add("target ends with", textRows({row(2, 3, false, QStringLiteral("BOOT"))}), "2");
    add("target ends with, case", textRows({row(2, 3, true, QStringLiteral("BOOT"))}), "");
    add("target does not contain: no target passes", textRows({row(2, 5, false, QStringLiteral("haus"))}), "3 4");
    add("variant creator", textRows({row(3, 4, false, QStringLiteral("vera"))}), "1 2");
    add("variant creator, case", textRows({row(3, 4, true, QStringLiteral("vera"))}), "2");
    add("variant creation tool", textRows({row(4, 2, false, QStringLiteral("vt"))}), "1");
    add("variant changer", textRows({row(5, 0, false, QStringLiteral("CARL"))}), "1");
    // Unit 1 fails because of its source variant alone, the only one with a changer; a variant
    // without the value does not count as a match.
    add("variant changer does not match: missing values pass", textRows({row(5, 1, false, QStringLiteral("carl"))}), "2 3 4");
    add("variant language", textRows({row(6, 0, false, QStringLiteral("en-us"))}), "1 2 3");
    add("variant language, case", textRows({row(6, 0, true, QStringLiteral("EN-us"))}), "3");
    // The code is compared whole, so en does not reach en-US.
    add("variant language without region", textRows({row(6, 0, false, QStringLiteral("en"))}), "4");
    add("variant note", textRows({row(7, 4, false, QStringLiteral("check"))}), "1 2");
    add("variant note, case", textRows({row(7, 4, true, QStringLiteral("Check"))}), "1");
    add("variant property type", textRows({row(8, 3, false, QStringLiteral("domain"))}), "1");
    add("variant property value", textRows({row(9, 4, false, QStringLiteral("legal"))}), "1");
    add("variant property value, case", textRows({row(9, 4, true, QStringLiteral("legal"))}), "");
    add("variant text: accents matter", textRows({row(0, 4, false, QStringLiteral("cafe"))}), "");
    add("variant text: case of accented letters", textRows({row(0, 2, false, QStringLiteral("CAFÉ"))}), "4");

    // Each field of a unit-value row.
    add("unit creator", unitRows({row(0, 4, false, QStringLiteral("anna"))}), "1 2");
    add("unit creator, case", unitRows({row(0, 4, true, QStringLiteral("anna"))}), "2");
    add("what absent is the creator", unitRows({row(-1, 3, false, QStringLiteral("SMITH"))}), "1");
    add("unit creator does not contain: missing values pass", unitRows({row(0, 5, false, QStringLiteral("anna"))}), "3 4");
    add("unit creation tool", unitRows({row(1, 0, false, QStringLiteral("trados"))}), "1");
    add("unit changer", unitRows({row(2, 2, true, QStringLiteral("Bo"))}), "1");
    add("unit segment type", unitRows({row(3, 0, false, QStringLiteral("sent*"))}), "1");
    add("unit note", unitRows({row(4, 4, false, QStringLiteral("urgent"))}), "1 2");
    add("unit note, case", unitRows({row(4, 2, true, QStringLiteral("U"))}), "1");
    add("unit property type", unitRows({row(5, 0, false, QStringLiteral("x-client"))}), "1 2");
    add("unit property value", unitRows({row(6, 4, false, QStringLiteral("acme"))}), "1 2");
    add("unit property value, case", unitRows({row(6, 0, true, QStringLiteral("acme"))}), "2");

    // Property rows: the negation applies to one property's value; the type is exact.
    add("property contains", propertyRows({propertyRow(0, 4, false, QStringLiteral("x-client"), QStringLiteral("acme"))}), "1 2");
    // Unlike the unit-value rows, this needs a property of the type to exist. Unit 1 passes
    // through "Globex", unit 2 has only "acme", and units 3 and 4 have no x-client property and
    // fail.
    add("property does not contain: another property of the type",
        propertyRows({propertyRow(0, 5, false, QStringLiteral("x-client"), QStringLiteral("acme"))}), "1");
    add("property does not contain, case",
        propertyRows({propertyRow(0, 5, true, QStringLiteral("x-client"), QStringLiteral("acme"))}), "1");
    add("property type is exact", propertyRows({propertyRow(0, 4, false, QStringLiteral("X-CLIENT"), QStringLiteral("acme"))}), "");
    add("property where absent is the unit",
        propertyRows({propertyRow(-1, 0, false, QStringLiteral("x-client"), QStringLiteral("glob*"))}), "1");
    add("property of the variants", propertyRows({propertyRow(1, 2, false, QStringLiteral("x-domain"), QStringLiteral("leg"))}), "1");
    add("property of the unit is not of the variants",
        propertyRows({propertyRow(1, 4, false, QStringLiteral("x-client"), QStringLiteral("acme"))}), "");
    // Once the row is left out the group has none, and without an all-or-any value that is an OR
    // of nothing, which no unit passes. The next case asks for AND, and an AND of nothing lets all
    // four through.
    add("property row with an unknown where is left out",
        propertyRows({propertyRow(2, 4, false, QStringLiteral("x-client"), QStringLiteral("acme"))}), "");
    add("property row without a type is left out",
        propertyRows({propertyRow(0, 4, false, QString(), QStringLiteral("acme"))}, 1), "1 2 3 4");

    // Quotes, backslashes and wildcards in terms are characters of the term.
    add("single quote", textRows({row(0, 4, false, QStringLiteral("don't"))}), "3");
    add("double quotes", textRows({row(0, 4, false, QStringLiteral("\"jetzt\""))}), "3");
    add("backslash", textRows({row(0, 4, false, QStringLiteral("\" \\ a"))}), "3");
    add("quote in a pattern", textRows({row(0, 0, false, QStringLiteral("*\"j*"))}), "3");
    add("quote and parenthesis", textRows({row(0, 4, false, QStringLiteral("') OR TRUEPREDICATE"))}), "");
    add("star is literal in contains", textRows({row(0, 4, false, QStringLiteral("*"))}), "");

    // AND and OR, of rows and of groups, and of nothing.
    add("two rows OR", textRows({row(1, 4, false, QStringLiteral("stop")), row(2, 4, false, QStringLiteral("boot"))}), "2 3");
    add("two rows AND", textRows({row(1, 4, false, QStringLiteral("house")), row(2, 4, false, QStringLiteral("boot"))}, 1), "2");
    // A row without text is left out like an invalid one, so these cases show what an empty group
    // answers: all units for AND, none for OR or when the value is absent.
    add("rows without text, AND", textRows({row(1, 4, false, QString())}, 1), "1 2 3 4");
    add("rows without text, OR", textRows({row(1, 4, false, QString())}, 0), "");
    add("no rows, all-or-any absent", textRows({}), "");
    add("how out of range is left out", textRows({row(1, 6, false, QStringLiteral("house"))}), "");
    add("what out of range is left out", textRows({row(10, 4, false, QStringLiteral("house"))}), "");
    add("unit what out of range is left out", unitRows({row(7, 4, false, QStringLiteral("anna"))}, 1), "1 2 3 4");
    add("no group, OR", QVariantMap{{kAndOr, 0}}, "");
    add("no group, AND", QVariantMap{{kAndOr, 1}}, "1 2 3 4");
    // The groups default to AND when nothing is said, while the rows inside a group default to OR.
    add("no group, and-or absent", QVariantMap{}, "1 2 3 4");
    add("switched-off group is ignored", QVariantMap{{kSearchVariantText, 0}, {kVariantTextRows, listOf({row(1, 4, false, QStringLiteral("stop"))})}}, "1 2 3 4");
    const QVariantMap house = textRows({row(1, 4, false, QStringLiteral("house"))});
    const QVariantMap smith = unitRows({row(0, 4, false, QStringLiteral("smith"))});
    add("groups AND", merged(house, smith), "1");
    add("groups OR", merged(merged(house, smith), {{kAndOr, 0}}), "1 2");
    add("three groups AND",
        merged(merged(house, smith), propertyRows({propertyRow(0, 4, false, QStringLiteral("x-client"), QStringLiteral("glob"))})), "1");
}

void tst_DocumentSearch::advancedSearch()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QStringList, expected);
    const SearchFixture fixture;
    QCOMPARE(fixture.passing(advancedSearchPredicate(settings)), expected);
}

void tst_DocumentSearch::languageFilter_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("expected");
    // Each code is listed as written and then in lower case; de already is lower case and appears
    // once. Unit 3 is written EN-us and DE, equal to none of the three letter for letter, and
    // still has to pass.
    QTest::newRow("regional source, plain target") << QStringLiteral("en-US") << QStringLiteral("de")
                                                   << QStringList{QStringLiteral("en-US"), QStringLiteral("en-us"), QStringLiteral("de")}
                                                   << ids("1 2 3");
    QTest::newRow("region is not dropped") << QStringLiteral("EN") << QString()
                                           << QStringList{QStringLiteral("EN"), QStringLiteral("en")} << ids("4");
    QTest::newRow("target alone") << QString() << QStringLiteral("FR") << QStringList{QStringLiteral("FR"), QStringLiteral("fr")}
                                  << ids("4");
    QTest::newRow("no codes: every unit") << QString() << QString() << QStringList{} << ids("1 2 3 4");
    QTest::newRow("a code that is not there") << QStringLiteral("de-AT") << QString()
                                              << QStringList{QStringLiteral("de-AT"), QStringLiteral("de-at")} << ids("");
    QTest::newRow("a quote in a code") << QStringLiteral("de' OR 1") << QString()
                                       << QStringList{QStringLiteral("de' OR 1"), QStringLiteral("de' or 1")} << ids("");
}

void tst_DocumentSearch::languageFilter()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, expected);
    QCOMPARE(languageFilterCodes(source, target), codes);
    SearchFixture fixture;
    QCOMPARE(fixture.passing(languageFilterPredicate(source, target)), expected);
    // The overload that takes the header has to find the same units when the same codes come from
    // its source and target language. That is why the fixture is not const here.
    fixture.header->setSourceLanguage(source);
    fixture.header->setTargetLanguage(target);
    QCOMPARE(fixture.passing(languageFilterPredicate(fixture.header)), expected);
}

void tst_DocumentSearch::searchField_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("expected");
    const int ignoringCase = int(TextCompare::CaseInsensitive);
    const int exact = int(TextCompare::Exact);
    const int ignoringAccents = int(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
    const auto add = [](const char *name, Scope scope, int options, const QString &term, const char *expected) {
        QTest::newRow(name) << int(scope) << options << term << ids(expected);
    };
    add("source or target, ignoring case", Scope::SourceOrTarget, ignoringCase, QStringLiteral("HAUS"), "1 2");
    add("source or target, exact", Scope::SourceOrTarget, exact, QStringLiteral("haus"), "");
    add("source only", Scope::Source, ignoringCase, QStringLiteral("haus"), "");
    add("target only", Scope::Target, ignoringCase, QStringLiteral("boot"), "2");
    add("source and target leave other variants", Scope::SourceOrTarget, ignoringCase, QStringLiteral("crème"), "");
    add("any variant", Scope::AnyVariant, ignoringCase, QStringLiteral("crème"), "4");
    add("accents matter", Scope::AnyVariant, ignoringCase, QStringLiteral("cafe"), "");
    add("ignoring accents", Scope::AnyVariant, ignoringAccents, QStringLiteral("CAFE"), "4");
    add("quotes", Scope::SourceOrTarget, exact, QStringLiteral("\"jetzt\" \\"), "3");
    // Unit 4 has no source and passes too, so an empty term means no filter at all.
    add("empty term: every unit", Scope::Source, exact, QString(), "1 2 3 4");
}

// The prepared answer is the plain filter's, whole and unit by unit.
void tst_DocumentSearch::searchField()
{
    QFETCH(int, scope);
    QFETCH(int, options);
    QFETCH(QString, term);
    QFETCH(QStringList, expected);
    const SearchFixture fixture;
    QCOMPARE(fixture.passing(searchFieldPredicate(Scope(scope), term, TextCompare::Options(options))), expected);
    PreparedUnitTexts prepared(const_cast<RecordStore *>(&fixture.store));
    const Predicate filter = prepared.searchFieldPredicate(Scope(scope), term, TextCompare::Options(options));
    QCOMPARE(fixture.passing(filter), expected);
    // filtered() takes the whole list and evaluate() one unit; both ways into the prepared filter
    // have to agree.
    QStringList oneByOne;
    for (TMXModelObject_TU *tu : fixture.units) {
        if (filter.evaluate(tu, *RecordAccess::shared()))
            oneByOne << tu->value(u"tuid").toString();
    }
    QCOMPARE(oneByOne, expected);
    // Narrowed by another filter, asked of the hits alone.
    const Predicate french = languageFilterPredicate(QStringLiteral("fr"), QString());
    const Predicate narrowed = prepared.searchFieldPredicate(Scope(scope), term, TextCompare::Options(options), french);
    const QStringList inFrench = fixture.passing(
        Predicate::allOf({searchFieldPredicate(Scope(scope), term, TextCompare::Options(options)), french}));
    QCOMPARE(fixture.passing(narrowed), inFrench);
    // The French filter keeps only unit 4, so the narrowed result is empty exactly when unit 4 is
    // not among the expected units. This ties the comparison above to the table: if both lists
    // were wrongly empty, they would still be equal.
    QCOMPARE(inFrench.isEmpty(), !expected.contains(QStringLiteral("4")));
}

// Edits, insertions, deletions and a new source language after the texts were prepared: the
// list shows what the plain filter finds, and the texts are not prepared again.
void tst_DocumentSearch::preparedTextsFollowEdits()
{
    SearchFixture fixture;
    RecordListController list(&fixture.store, fixture.store.model().tu());
    // Sorting by index puts the list in the order of fixture.units, which the comparison in search
    // needs.
    list.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    PreparedUnitTexts prepared(&fixture.store);
    // What the list shows, unless it differs from the plain filter's answer.
    const auto search = [&](const QString &term, Scope scope = Scope::SourceOrTarget) {
        list.setFilterPredicate(prepared.searchFieldPredicate(scope, term, TextCompare::CaseInsensitive));
        QStringList found;
        for (TMXModelObject *unit : list.arrangedRecords())
            found << unit->value(u"tuid").toString();
        const QStringList plain = fixture.passing(searchFieldPredicate(scope, term, TextCompare::CaseInsensitive));
        // On a mismatch both answers are returned with labels, so the failing QCOMPARE prints them
        // together. The plain answer is computed from fixture.units, so the test has to keep that
        // list in step with the store.
        return found == plain ? found : QStringList{QStringLiteral("prepared:")} + found + QStringList{QStringLiteral("plain:")} + plain;
    };
    QCOMPARE(search(QStringLiteral("haus")), ids("1 2"));
    QVERIFY(prepared.isPrepared(TextCompare::CaseInsensitive));

    // Changes "Haus" in unit 1. The next search comes without processPendingChanges(), so the edit
    // has to be noticed at once.
    fixture.units[0]->tuvs()[1]->setValue(u"segValue", QStringLiteral("Gebäude"));
    QCOMPARE(search(QStringLiteral("haus")), ids("2"));
    QCOMPARE(search(QStringLiteral("gebäude")), ids("1"));
    // One unit was edited and counts once, although two searches followed; the other texts stay as
    // prepared.
    QCOMPARE(prepared.changedUnitCount(), 1);

    TMXModelObject_TU *added = addUnit(fixture.store, fixture.header, 5, QStringLiteral("5"));
    addVariant(fixture.store, added, QStringLiteral("de"), QStringLiteral("Haus am See"), 1);
    fixture.store.processPendingChanges();
    fixture.units.append(added);
    QCOMPARE(search(QStringLiteral("haus")), ids("2 5"));

    fixture.store.deleteRecord(fixture.units[1]);
    fixture.store.processPendingChanges();
    // From here position 1 is unit 3, since unit 2 has left the list; the deletion of a variant
    // further down relies on this.
    fixture.units.removeAt(1);
    QCOMPARE(search(QStringLiteral("haus")), ids("5"));

    QCOMPARE(search(QStringLiteral("aufhören")), ids("3"));
    // Removes the German variant of unit 3, the only one with the word. It has to be gone from the
    // results both before the pending changes are processed and after.
    fixture.store.deleteRecord(fixture.units[1]->tuvs().last());
    QCOMPARE(search(QStringLiteral("aufhören")), ids(""));
    fixture.store.processPendingChanges();
    QCOMPARE(search(QStringLiteral("aufhören")), ids(""));

    // Unit 4 now has a source, its French variant, and "house" is in no source. The texts remain
    // prepared, so a changed source language does not throw them away.
    fixture.header->setSourceLanguage(QStringLiteral("fr"));
    QCOMPARE(search(QStringLiteral("crème"), Scope::Source), ids("4"));
    QCOMPARE(search(QStringLiteral("house"), Scope::Source), ids(""));
    QVERIFY(prepared.isPrepared(TextCompare::CaseInsensitive));
}

// Units edited, added and deleted, and a new source language, while the texts are prepared in
// slices and folded on other threads: once ready, the prepared answer is the plain filter's.
void tst_DocumentSearch::preparedInBackgroundFollowsEdits()
{
    RecordStore store;
    TMXModelObject_Header *header = store.insertNewHeader();
    header->setSourceLanguage(QStringLiteral("en"));
    header->setTargetLanguage(QStringLiteral("de"));
    QList<TMXModelObject_TU *> units;
    // Twice the number handled at once, so one slice cannot cover all units and edits can fall
    // between slices.
    for (qsizetype n = 1; n <= 2 * PreparedUnitTexts::UnitsPreparedAtOnce; ++n) {
        TMXModelObject_TU *tu = addUnit(store, header, n, QString::number(n));
        addVariant(store, tu, QStringLiteral("en"), QStringLiteral("house %1").arg(n), 1);
        addVariant(store, tu, QStringLiteral("de"), QStringLiteral("Haus %1").arg(n), 2);
        addVariant(store, tu, QStringLiteral("fr"), QStringLiteral("maison %1").arg(n), 3);
        units.append(tu);
    }
    store.processPendingChanges();
    RecordListController list(&store, store.model().tu());
    list.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    PreparedUnitTexts prepared(&store);
    QVERIFY(prepared.prepareInBackground(list.content(), Scope::Source, TextCompare::CaseInsensitive));
    QVERIFY(prepared.isPreparing());
    QVERIFY(!prepared.isReadyFor(Scope::Source, TextCompare::CaseInsensitive));
    // Gives the preparation a turn of the event loop before the edits, which touch the first unit
    // and the last one, so both ends of the work are covered.
    QCoreApplication::processEvents();
    units[0]->tuvs()[0]->setValue(u"segValue", QStringLiteral("garden 1"));
    // The pointer stays in units but is not used again; size() further down still counts it, which
    // gives the new unit the next index after the last.
    store.deleteRecord(units[1]);
    units.last()->tuvs()[0]->setValue(u"segValue", QStringLiteral("house boat"));
    TMXModelObject_TU *added = addUnit(store, header, units.size() + 1, QStringLiteral("new"));
    addVariant(store, added, QStringLiteral("en"), QStringLiteral("house new"), 1);
    store.processPendingChanges();
    // The language changes and changes back, with a turn of the event loop in between. The final
    // answer has to be for en, which "maison" checks: it is only in French variants and must find
    // nothing.
    header->setSourceLanguage(QStringLiteral("fr"));
    QCoreApplication::processEvents();
    header->setSourceLanguage(QStringLiteral("en"));
    QTRY_VERIFY(!prepared.isPreparing());
    // The terms follow the edits: unit 1 is no longer "house 1", "garden" and "boat" are new
    // texts, unit 2 is deleted and "new" was added. A text such as "house 10" also contains "house
    // 1", so the outcome is compared with the plain filter's and not with fixed ids.
    for (const QString &term : {QStringLiteral("house 1"), QStringLiteral("garden"), QStringLiteral("boat"),
                                QStringLiteral("house 2"), QStringLiteral("new"), QStringLiteral("maison")}) {
        list.setFilterPredicate(prepared.searchFieldPredicate(Scope::Source, term, TextCompare::CaseInsensitive));
        // Kept as a copy before the plain filter replaces the prepared one on the same list; both
        // answers then have the same sort order.
        const QList<void *> found = list.arrangedObjects();
        list.setFilterPredicate(searchFieldPredicate(Scope::Source, term, TextCompare::CaseInsensitive));
        QCOMPARE(found, list.arrangedObjects());
    }
}

void tst_DocumentSearch::highlightUsesTheOptionsThatFound()
{
    // The ranges are start and length. Accents are ignored as in the search, so "Café" at 0 and
    // "cafe" at 14 are both marked with four characters.
    const Highlight accents = Highlight::ofSearchField(Scope::AnyVariant, QStringLiteral("cafe"),
                                                       TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
    QCOMPARE(accents.ranges(u"Café au lait, cafe", Highlight::Side::Source), (QList<TextRange>{{0, 4}, {14, 4}}));
    const Highlight exact = Highlight::ofSearchField(Scope::Target, QStringLiteral("an"), TextCompare::CaseInsensitive);
    // In "Banana" the term starts at 1 and again at 3. The scope is the target, so the same text
    // on the source side gets no ranges.
    QCOMPARE(exact.ranges(u"Banana", Highlight::Side::Target), (QList<TextRange>{{1, 2}, {3, 2}}));
    QVERIFY(exact.ranges(u"Banana", Highlight::Side::Source).isEmpty());
    // Only the first row gives a term: the second is a negation and the third a pattern. Its case
    // setting is on, so "Hausboot haus" is marked at 0 and the lower-case word at 9 is not.
    const QVariantMap settings = textRows({row(2, 4, true, QStringLiteral("Haus")), row(1, 5, false, QStringLiteral("x")),
                                           row(0, 0, false, QStringLiteral("h*"))});
    const Highlight advanced = Highlight::ofAdvancedSearch(settings);
    QCOMPARE(advanced.terms.size(), 1);
    QCOMPARE(advanced.ranges(u"Hausboot haus", Highlight::Side::Target), (QList<TextRange>{{0, 4}}));
    QVERIFY(advanced.ranges(u"Haus", Highlight::Side::Source).isEmpty());
}

TARVEL_TEST_CLASS(tst_DocumentSearch)
#include "tst_DocumentSearch.moc"
