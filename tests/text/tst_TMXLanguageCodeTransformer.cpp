/*
 * Pins down how language codes turn into menu names such as "German (DE)" and back again. Most
 * slots are fed by a data slot of the same name with a _data suffix, and Qt Test runs them once
 * per row. Two tests work without rows: one goes through the value transformer registry, the other
 * takes its input from the system language controller. Null and empty strings are treated as
 * different results throughout, because a null one stands for having no answer.
 */
#include <TestRunner.h>

#include <text/TMXLanguageCodeTransformer.h>
#include <text/TMXSystemLanguageController.h>

#include <QTest>

class tst_TMXLanguageCodeTransformer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codeToDisplayName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ownLanguage");
        QTest::addColumn<bool>("nilOnFailure");
        QTest::addColumn<QString>("name"); // a null string: absent

        QTest::newRow("language") << "de" << false << false << "German (DE)";
        // The bracket holds the whole code in upper case, while the name comes from the language
        // part alone: "EN-us" gives "English" plus "(EN-US)", with no mention of the region.
        QTest::newRow("region upper-cased, not named") << "EN-us" << false << false << "English (EN-US)";
        QTest::newRow("lower-case region") << "en-gb" << false << false << "English (EN-GB)";
        QTest::newRow("script") << "zh-Hant" << false << false << "Chinese (ZH-HANT)";
        // The underscore is carried into the bracket as it stands, yet the language in front of it
        // is still recognised.
        QTest::newRow("underscore is no hyphen") << "pt_BR" << false << false << "Portuguese (PT_BR)";
        QTest::newRow("words capitalised") << "zxx" << false << false << "No Linguistic Content (ZXX)";
        QTest::newRow("own language") << "de" << true << false << "Deutsch (DE)";
        QTest::newRow("own language, region ignored") << "fr-CA" << true << false << QString::fromUtf16(u"Français (FR-CA)");
        // A code without a known name comes back untouched, neither upper-cased nor bracketed.
        // With nilOnFailure set, the next row gets a null string instead.
        QTest::newRow("unknown") << "qqq-zz" << false << false << "qqq-zz";
        QTest::newRow("unknown, nil") << "qqq-zz" << false << true << QString();
        QTest::newRow("not a code") << "hello" << false << false << "hello";
        // An empty code gives an empty string that is not null; an absent one stays null even
        // though nilOnFailure is off.
        QTest::newRow("empty") << "" << false << false << "";
        QTest::newRow("empty, nil") << "" << false << true << QString();
        QTest::newRow("absent") << QString() << false << false << QString();
    }

    void codeToDisplayName()
    {
        QFETCH(QString, code);
        QFETCH(bool, ownLanguage);
        QFETCH(bool, nilOnFailure);
        QFETCH(QString, name);
        const QString result = TMXLanguageCodeTransformer::languageCodeToDisplayName(code, ownLanguage, nilOnFailure);
        QCOMPARE(result, name);
        // QString compares a null string equal to an empty one, so the line above cannot tell ""
        // from QString(). This check separates the "empty" row from the "empty, nil" row.
        QCOMPARE(result.isNull(), name.isNull());
    }

    void displayNameToCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nilOnFailure");
        QTest::addColumn<QString>("code");

        QTest::newRow("display name") << "English (EN-GB)" << false << "EN-GB";
        // The code is read from the last opening bracket, so a name that has brackets of its own
        // still yields ZH-HANT and not "Traditional".
        QTest::newRow("last bracket") << "Chinese (Traditional) (ZH-HANT)" << false << "ZH-HANT";
        // A bracket with nothing behind it counts as found: the result is empty but not null,
        // whereas a name without any bracket is handed back whole.
        QTest::newRow("nothing after the bracket") << "Name (" << false << "";
        QTest::newRow("no bracket") << "English" << false << "English";
        QTest::newRow("no bracket, nil") << "English" << true << QString();
        QTest::newRow("absent") << QString() << false << QString();
    }

    void displayNameToCode()
    {
        QFETCH(QString, name);
        QFETCH(bool, nilOnFailure);
        QFETCH(QString, code);
        const QString result = TMXLanguageCodeTransformer::displayNameToLanguageCode(name, nilOnFailure);
        QCOMPARE(result, code);
        QCOMPARE(result.isNull(), code.isNull());
    }

    void stringIsLanguageCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isCode");
        QTest::newRow("fr") << "fr" << true;
        QTest::newRow("fr-CA") << "fr-CA" << true;
        QTest::newRow("upper case") << "DE" << true;
        QTest::newRow("hello") << "hello" << false;
        // Having the shape of a code is not enough: "qqq" has three letters like "zxx" but is
        // turned down.
        QTest::newRow("private use") << "qqq" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digits") << "123" << false;
    }

    void stringIsLanguageCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, isCode);
        QCOMPARE(TMXLanguageCodeTransformer::stringIsLanguageCode(text), isCode);
    }

    void canonicalIdentifiers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("upper case") << "EN" << "en";
        QTest::newRow("region") << "EN-gb" << "en-GB";
        QTest::newRow("underscore") << "en_us" << "en-US";
        QTest::newRow("script") << "ZH-hant" << "zh-Hant";
        // Text that cannot be read as a code is still lower-cased, not rejected or emptied.
        QTest::newRow("unreadable") << "X!" << "x!";
    }

    void canonicalIdentifiers()
    {
        QFETCH(QString, code);
        QFETCH(QString, canonical);
        QCOMPARE(TMXLanguageCodeTransformer::canonicalLanguageIdentifier(code), canonical);
    }

    void registeredUnderItsName()
    {
        TMXLanguageCodeTransformer::registerTransformer();
        const auto transformer = ValueTransformer::valueTransformerForName(QStringLiteral("TMXLanguageCodeTransformer"));
        QVERIFY(transformer);
        QVERIFY(transformer->allowsReverseTransformation());
        QCOMPARE(transformer->transformedValue(QStringLiteral("sv")), QVariant(QStringLiteral("Swedish (SV)")));
        QCOMPARE(transformer->transformedValue(QStringLiteral("qqq")), QVariant(QStringLiteral("qqq")));
        // An invalid variant and one holding a null pointer both count as no value, and both must
        // give an invalid variant rather than an empty string.
        QVERIFY(!transformer->transformedValue(QVariant()).isValid());
        QVERIFY(!transformer->transformedValue(QVariant::fromValue(nullptr)).isValid());
        // The way back returns the code as the bracket shows it, so "sv" comes home as "SV".
        QCOMPARE(transformer->reverseTransformedValue(QStringLiteral("Swedish (SV)")), QVariant(QStringLiteral("SV")));
        QCOMPARE(transformer->reverseTransformedValue(QStringLiteral("Swedish")), QVariant(QStringLiteral("Swedish")));
        // The registry is reached through static calls and outlives this test, so the entry made
        // above is replaced with null.
        ValueTransformer::setValueTransformer(nullptr, TMXLanguageCodeTransformer::name());
    }

    // What a menu shows turns back into the code it came from, for every language listed.
    void everySystemLanguageRoundTrips()
    {
        TMXSystemLanguageController controller;
        for (const TMXLanguageSpec &spec : controller.systemLanguageSpecs()) {
            // Asking for null on failure makes a display name without a bracket fail here, instead
            // of being returned as if it were a code.
            QCOMPARE(TMXLanguageCodeTransformer::displayNameToLanguageCode(spec.displayName, true), spec.TMXCode);
            // A listed code that is not recognised is skipped, as its two names differ: the
            // transformer returns plain "qqq", while a language spec shows "qqq (QQQ)".
            if (TMXLanguageCodeTransformer::stringIsLanguageCode(spec.canonicalCode))
                QCOMPARE(TMXLanguageCodeTransformer::languageCodeToDisplayName(spec.canonicalCode, false, false), spec.displayName);
        }
    }
};

TARVEL_TEST_CLASS(tst_TMXLanguageCodeTransformer)

#include "tst_TMXLanguageCodeTransformer.moc"
