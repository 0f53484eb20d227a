/*
 * Tests which characters belong to the named sets and how a set looks at UTF-16 text. A table of
 * expected members and non-members is spread into one QTest row per character; each row carries
 * the name of its set, which setNamed() turns back into the set itself. A separate test covers
 * surrogate pairs, where one character takes two positions in a string.
 */
#include <TestRunner.h>

#include <text/CharacterSet.h>
#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <QTest>

#include <functional>
#include <map>

namespace {
// Lets a data row carry a plain string instead of a set. An unknown name makes at() throw, so a
// misspelt row can't pass unnoticed.
const CharacterSet &setNamed(const QString &name)
{
    // Holds functions rather than sets, so a set is asked for when a row needs it. The entries mix
    // static functions of three classes with lambdas, hence std::function.
    static const std::map<QString, std::function<const CharacterSet &()>> sets{
        {QStringLiteral("whitespace"), &CharacterSet::whitespace},
        {QStringLiteral("whitespaceAndNewline"), &CharacterSet::whitespaceAndNewline},
        {QStringLiteral("newline"), &CharacterSet::newline},
        {QStringLiteral("punctuation"), &CharacterSet::punctuation},
        {QStringLiteral("decimalDigit"), &CharacterSet::decimalDigit},
        {QStringLiteral("alphanumeric"), &CharacterSet::alphanumeric},
        {QStringLiteral("wordDelimiter"), &TMXStringExtensions::wordDelimiterCharacterSet},
        {QStringLiteral("whitespaceAndPunctuation"), &TMXStringExtensions::whitespaceAndPunctuationCharacterSet},
        {QStringLiteral("numericAndPunctuation"), &TMXStringExtensions::numericAndPunctuationCharacterSet},
        {QStringLiteral("numeralAndPunctuation"), &TextMunger::numeralAndPunctuationCharacterSet},
        {QStringLiteral("extensionsNonAlphanumeric"), &TMXStringExtensions::nonAlphanumericCharacterSet},
        {QStringLiteral("mungerNonAlphanumeric"), &TextMunger::nonAlphanumericCharacterSet},
        {QStringLiteral("listed"), [] () -> const CharacterSet & {
             // The static keeps the set alive after the call, and the lambda's written return type
             // makes it hand out a reference. Without that type the lambda would return a copy,
             // and the reference passed on would dangle.
             static const CharacterSet set({u'x', 0x1F600});
             return set;
         }},
        {QStringLiteral("digitsAndX"), [] () -> const CharacterSet & {
             // Built from other sets, given by pointer, plus single characters: a character
             // belongs if it is in any of them.
             static const CharacterSet set({&CharacterSet::decimalDigit(), &CharacterSet::newline()}, {u'x'});
             return set;
         }},
        {QStringLiteral("neitherDigitsNorX"), [] () -> const CharacterSet & {
             // The same ingredients with the last argument true, which inverts the result. Its two
             // lists in the table are those of "digitsAndX" swapped.
             static const CharacterSet set({&CharacterSet::decimalDigit(), &CharacterSet::newline()}, {u'x'}, true);
             return set;
         }},
    };
    return sets.at(name)();
}

// One line of the table: set is a name known to setNamed(), members must be in that set and others
// must not.
struct Membership
{
    const char *set;
    QList<char32_t> members;
    QList<char32_t> others;
};
} // namespace

class tst_CharacterSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void membership_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<uint>("character");
        QTest::addColumn<bool>("member");

        // Shared by the two sets of that name, one in TMXStringExtensions and one in TextMunger,
        // which holds them to the same answers. Line ends belong here, and so does 0xD800, a
        // surrogate without its partner.
        const QList<char32_t> nonAlphanumerics{u'+', u'$', u'\n', u'\r', 0x85, 0x2028, 0x200B, 0xE000, 0xD800, 0x1F600, 0x0378};
        // These must be outside both sets. Despite the sets' names, that includes punctuation such
        // as '.' and '&', and blanks within a line such as space and tab.
        const QList<char32_t> alphanumericsAndBlanks{u'a', u'.', u' ', u'\t', u'&', 0x1D400, 0x00A0};
        // Neighbouring sets are told apart by characters they disagree on: superscript two
        // (0x00B2) is alphanumeric but no decimal digit, and '\n' is a word delimiter but not in
        // "whitespaceAndPunctuation".
        const Membership table[] = {
            {"whitespace", {u' ', u'\t', 0x00A0, 0x3000}, {u'\n', 0x2028, u'a'}},
            {"whitespaceAndNewline", {u' ', u'\t', u'\n', u'\r', 0x85, 0x2028, 0x2029, 0x00A0}, {u'a', u'.'}},
            {"newline", {u'\n', u'\v', u'\f', u'\r', 0x85, 0x2028, 0x2029}, {u' ', u'\t'}},
            // U+10100 is supplementary punctuation.
            {"punctuation", {u'-', u'\'', 0x2019, u'(', u'&', u'_', 0x10100}, {u'+', u'$', u'a'}},
            {"decimalDigit", {u'7', 0x0663, 0x1D7CF}, {0x00B2, u'a'}},
            {"alphanumeric", {u'a', 0x0301, 0x00B2, 0x2163, 0x1D400}, {u'_', u' ', 0xD835}},
            {"wordDelimiter", {u' ', u'\n', u'-', u'\t', 0x3002}, {u'$', u'+', u'a', u'4'}},
            {"whitespaceAndPunctuation", {u' ', u'\t', u'.'}, {u'\n', u'a'}},
            {"numericAndPunctuation", {u'4', u'.', u' ', u'\t', 0x1D7CF}, {u'\n', u'a', u'+'}},
            {"numeralAndPunctuation", {u'4', u'.', u' ', u'\t', 0x1D7CF}, {u'\n', u'a', u'+'}},
            {"extensionsNonAlphanumeric", nonAlphanumerics, alphanumericsAndBlanks},
            {"mungerNonAlphanumeric", nonAlphanumerics, alphanumericsAndBlanks},
            // Sets made of members, and of other sets' categories and members.
            {"listed", {u'x', 0x1F600}, {u'y', 0x1F601, u'7'}},
            {"digitsAndX", {u'7', 0x1D7CF, u'\n', 0x2028, u'x'}, {u'y', u' ', 0x1D400, 0x00B2}},
            {"neitherDigitsNorX", {u'y', u' ', 0x1D400, 0x00B2}, {u'7', 0x1D7CF, u'\n', 0x2028, u'x'}},
        };
        for (const Membership &row : table) {
            // Both lists go through the same loop, paired with the expected answer. The
            // "whitespace" line has 4 members and 3 others and so gives 7 rows.
            for (const auto &[characters, member] : {std::pair{row.members, true}, std::pair{row.others, false}}) {
                for (char32_t c : characters) {
                    // The row name joins set and code point, as in "whitespace U+0020", so a
                    // failure names the character even when it can't be printed.
                    QTest::addRow("%s U+%04X", row.set, uint(c)) << QString::fromLatin1(row.set) << uint(c) << member;
                }
            }
        }
    }

    void membership()
    {
        QFETCH(QString, set);
        QFETCH(uint, character);
        QFETCH(bool, member);
        // contains() takes a whole code point, so characters above U+FFFF need no pair here;
        // positions in a string are the subject of the next test.
        QCOMPARE(setNamed(set).contains(character), member);
    }

    // A pair is one character wherever it is looked at; its halves alone are surrogates.
    void surrogatePairsAreOneCharacter()
    {
        // Four UTF-16 units: 'a' at 0, the pair 0xD835 0xDC00 at 1 and 2, and a lone 0xD835 at 3.
        // The last unit equals the first half of the pair, so only its surroundings tell the two
        // apart.
        const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001D400") + QChar(0xD835);
        const CharacterSet &alphanumeric = CharacterSet::alphanumeric();
        QVERIFY(alphanumeric.containsAt(text, 1));
        // Looks backwards from position 3: the units at 2 and 1 are joined, giving the same
        // character that containsAt() finds at 1.
        QVERIFY(alphanumeric.containsBefore(text, 3));
        QVERIFY(!alphanumeric.containsAt(text, 2));    // the low half alone
        QVERIFY(!alphanumeric.containsAt(text, 3));    // a lone high surrogate at the end
        QVERIFY(TextMunger::nonAlphanumericCharacterSet().containsAt(text, 3));
        QCOMPARE(CharacterSet::widthAt(text, 1), 2);
        QCOMPARE(CharacterSet::widthBefore(text, 3), 2);
        // A lone surrogate still has a width of 1, so a scan that steps by the width moves on past
        // it.
        QCOMPARE(CharacterSet::widthAt(text, 3), 1);
        QCOMPARE(CharacterSet::codePointBefore(text, 3), char32_t(0x1D400));
    }
};

TARVEL_TEST_CLASS(tst_CharacterSet)

#include "tst_CharacterSet.moc"
