/*
 * Looks up value transformers by name and checks what each makes of file paths, URLs, lists and
 * missing values. A temporary directory supplies one file, one folder and one path that does not
 * exist, because several results depend on what is on disk. The transformers are registered once
 * before the rows are built, and a single test function then runs all rows, comparing the type of
 * the result as well as its value. Two further tests check the set of registered names and the
 * path and URL helpers directly.
 */
#include <TestRunner.h>

#include <widgets/PathConversions.h>
#include <widgets/PathValueTransformers.h>

#include <foundation/ValueTransformer.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// An invalid QVariant, which has no type. The next constant is a valid variant holding a null
// pointer, and the rows tell the two apart.
const QVariant kAbsent;
const QVariant kNullPlaceholder = QVariant::fromValue(nullptr);
const QColor kRed = PathConversions::missingFileColor();
} // namespace

class tst_PathValueTransformers : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_file;    // exists
    QString m_folder;  // exists
    QString m_missing; // does not

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before the data function, which needs the three paths filled in.
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("My File.tmx"));
        m_folder = m_dir.filePath(QStringLiteral("Memories.tmx"));
        m_missing = m_dir.filePath(QStringLiteral("Gone.tmx"));
        QFile file(m_file);
        // Opening for writing creates the file, which stays empty; the conversions are checked on
        // paths, not on contents.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A folder in spite of its .tmx ending, so rows that use it show that directories count as
        // existing too.
        QVERIFY(QDir().mkdir(m_folder));
        // Must come before any lookup by name in the tests below.
        PathValueTransformers::registerAll();
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected");

        const QColor text = PathConversions::textColor();
        const QString dir = m_dir.path();

        QTest::newRow("display name of a file") << "pathToDisplayNameTransformer" << QVariant(m_file) << QVariant("My File.tmx");
        QTest::newRow("display name of a missing file") << "pathToDisplayNameTransformer" << QVariant(m_missing) << QVariant("Gone.tmx");
        // The slash at the end is dropped before the last part is taken; otherwise the name would
        // be empty.
        QTest::newRow("display name, trailing slash") << "pathToDisplayNameTransformer" << QVariant(m_folder + "/") << QVariant("Memories.tmx");
        QTest::newRow("display name of the root") << "pathToDisplayNameTransformer" << QVariant("/") << QVariant("/");
        QTest::newRow("display name of nothing") << "pathToDisplayNameTransformer" << kAbsent << kAbsent;
        // The null placeholder is treated like a missing value and gives the invalid variant, not
        // the placeholder again.
        QTest::newRow("display name of the null placeholder") << "pathToDisplayNameTransformer" << kNullPlaceholder << kAbsent;

        // The "." step falls away and "Memories.tmx/.." cancels out, which leaves the path of the
        // file.
        QTest::newRow("full path of an existing file, cleaned")
            << "fullPathToDisplayNameTransformer" << QVariant(dir + "/./Memories.tmx/../My File.tmx") << QVariant(m_file);
        // A path with nothing behind it comes back unchanged, so its "/./" stays.
        QTest::newRow("full path of a missing file, as given")
            << "fullPathToDisplayNameTransformer" << QVariant(dir + "/./Gone.tmx") << QVariant(dir + "/./Gone.tmx");
        QTest::newRow("full path of nothing") << "fullPathToDisplayNameTransformer" << kAbsent << kAbsent;

        QTest::newRow("names of paths, in order")
            << "pathToDisplayNameArrayTransformer" << QVariant(QStringList{m_missing, m_file})
            << QVariant(QStringList{"Gone.tmx", "My File.tmx"});
        // The number 7 is no path and becomes an empty name. Dropping it would move "Gone.tmx"
        // from index 2 to index 1 and break the match between names and input.
        QTest::newRow("names of a mixed list keep their places")
            << "pathToDisplayNameArrayTransformer" << QVariant(QVariantList{m_file, 7, m_missing})
            << QVariant(QStringList{"My File.tmx", "", "Gone.tmx"});
        // A single path is not wrapped into a list of one; the result is the invalid variant.
        QTest::newRow("names of a path that is no list") << "pathToDisplayNameArrayTransformer" << QVariant(m_file) << kAbsent;

        QTest::newRow("colour of an existing folder") << "pathToDisplayNameColorTransformer" << QVariant(m_folder) << QVariant(text);
        QTest::newRow("colour of a missing file") << "pathToDisplayNameColorTransformer" << QVariant(m_missing) << QVariant(kRed);
        QTest::newRow("existing colour of a file") << "existingFilePathColorTransformer" << QVariant(m_file) << QVariant(text);
        QTest::newRow("existing colour of a missing file") << "existingFilePathColorTransformer" << QVariant(m_missing) << QVariant(kRed);
        // An absent or empty path counts as a missing file here and gets that colour, where the
        // display name of nothing is itself absent.
        QTest::newRow("existing colour of nothing") << "existingFilePathColorTransformer" << kAbsent << QVariant(kRed);
        QTest::newRow("existing colour of an empty path") << "existingFilePathColorTransformer" << QVariant("") << QVariant(kRed);

        QTest::newRow("italic: exists") << "pathToDisplayNameItalicTransformer" << QVariant(m_folder) << QVariant(false);
        QTest::newRow("italic: missing") << "pathToDisplayNameItalicTransformer" << QVariant(m_missing) << QVariant(true);
        QTest::newRow("bold: exists") << "pathToDisplayNameBoldTransformer" << QVariant(m_file) << QVariant(false);
        QTest::newRow("bold: missing") << "pathToDisplayNameBoldTransformer" << QVariant(m_missing) << QVariant(true);
        QTest::newRow("bold: nothing") << "pathToDisplayNameBoldTransformer" << kAbsent << QVariant(true);

        // The file name transformer works on the text alone: the fixture creates nothing under
        // these paths. Percent escapes are decoded, so %20 becomes a space.
        QTest::newRow("file name of a path with escapes")
            << "NSStringToFileNameTransformer" << QVariant("/tm/My%20File.tmx") << QVariant("My File.tmx");
        QTest::newRow("file name of URL text")
            << "NSStringToFileNameTransformer" << QVariant("file:///tm/My%20File.tmx") << QVariant("My File.tmx");
        QTest::newRow("file name, trailing slashes") << "NSStringToFileNameTransformer" << QVariant("/tm/dir//") << QVariant("dir");
        QTest::newRow("file name of the root") << "NSStringToFileNameTransformer" << QVariant("/") << QVariant("/");
        QTest::newRow("file name without a slash") << "NSStringToFileNameTransformer" << QVariant("a.tmx") << QVariant("a.tmx");
        QTest::newRow("file name of an empty text") << "NSStringToFileNameTransformer" << QVariant("") << QVariant("");
        // C3 A9 is the UTF-8 form of one letter, so the two escapes have to be decoded together.
        QTest::newRow("file name, UTF-8 escapes")
            << "NSStringToFileNameTransformer" << QVariant("/tm/caf%C3%A9.tmx") << QVariant(QString::fromUtf16(u"café.tmx"));
        // Neither percent sign is followed by two hexadecimal digits: the first has a space after
        // it, the last just one digit.
        QTest::newRow("file name, a lone percent stays")
            << "NSStringToFileNameTransformer" << QVariant("/tm/100% sure%2") << QVariant("100% sure%2");
        // FF never occurs in UTF-8. The whole name then stays as written, including the %20 that
        // could be decoded by itself.
        QTest::newRow("file name, escapes that are not UTF-8 stay")
            << "NSStringToFileNameTransformer" << QVariant("/tm/a%FF%20b") << QVariant("a%FF%20b");
        // With no input, the two file name transformers give the null placeholder, unlike the
        // display name ones, which give the invalid variant.
        QTest::newRow("file name of nothing") << "NSStringToFileNameTransformer" << kAbsent << kNullPlaceholder;

        QTest::newRow("URL file name")
            << "URLToFileNameTransformer" << QVariant(QUrl("file:///tm/My%20File.tmx")) << QVariant("My File.tmx");
        QTest::newRow("URL file name of a local path with accents")
            << "URLToFileNameTransformer" << QVariant(QUrl::fromLocalFile(QString::fromUtf16(u"/tm/Ünï code.tmx")))
            << QVariant(QString::fromUtf16(u"Ünï code.tmx"));
        QTest::newRow("URL file name of nothing") << "URLToFileNameTransformer" << kAbsent << kNullPlaceholder;

        QTest::newRow("URL display name") << "URLToDisplayNameTransformer" << QVariant(QUrl::fromLocalFile(m_file)) << QVariant("My File.tmx");
        // Only a URL that names a local file has a display name; the ending .tmx does not help.
        QTest::newRow("URL display name of a URL that is no file") << "URLToDisplayNameTransformer" << QVariant(QUrl("about:a.tmx")) << kAbsent;
        QTest::newRow("URL display names")
            << "URLToDisplayNameArrayTransformer"
            << QVariant(QVariantList{QUrl::fromLocalFile(m_folder), QUrl::fromLocalFile(m_missing)})
            << QVariant(QStringList{"Memories.tmx", "Gone.tmx"});
        // A typed list of URLs must be accepted as well as the list of variants in the row above.
        QTest::newRow("URL display names from a list of URLs")
            << "URLToDisplayNameArrayTransformer" << QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(m_file)})
            << QVariant(QStringList{"My File.tmx"});

        QTest::newRow("URL to path") << "urlToPathTransformer" << QVariant(QUrl::fromLocalFile("/tm/a b.tmx")) << QVariant("/tm/a b.tmx");
        // Text is read as a URL first, so its escapes are decoded on the way to the path.
        QTest::newRow("URL text to path") << "urlToPathTransformer" << QVariant("file:///tm/a%20b.tmx") << QVariant("/tm/a b.tmx");
        QTest::newRow("URL that is no file to path") << "urlToPathTransformer" << QVariant(QUrl("about:a.tmx")) << kAbsent;
        QTest::newRow("nothing to path") << "urlToPathTransformer" << kAbsent << kAbsent;

        QTest::newRow("path to URL") << "pathToURLTransformer" << QVariant("/tm/a b.tmx") << QVariant(QUrl("file:///tm/a%20b.tmx"));
        // A relative path is resolved against the current directory, which is why the expected
        // value is computed here and not written out.
        QTest::newRow("relative path to URL")
            << "pathToURLTransformer" << QVariant("a.tmx") << QVariant(QUrl::fromLocalFile(QDir::current().filePath("a.tmx")));
        QTest::newRow("empty path to URL") << "pathToURLTransformer" << QVariant("") << kAbsent;
    }

    void conversions()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        const auto transformer = ValueTransformer::valueTransformerForName(name);
        QVERIFY(transformer);
        const QVariant actual = transformer->transformedValue(input);
        // QVariant can treat numbers of different types as equal, so the types are compared first.
        // This also keeps the null placeholder apart from the invalid variant.
        QCOMPARE(actual.metaType(), expected.metaType());
        QCOMPARE(actual, expected);
    }

    void everyConversionIsRegisteredOneWay()
    {
        QStringList expected{"pathToDisplayNameTransformer", "fullPathToDisplayNameTransformer",
                             "pathToDisplayNameArrayTransformer", "pathToDisplayNameColorTransformer",
                             "pathToDisplayNameItalicTransformer", "pathToDisplayNameBoldTransformer",
                             "existingFilePathColorTransformer", "NSStringToFileNameTransformer",
                             "URLToFileNameTransformer", "URLToDisplayNameTransformer",
                             "URLToDisplayNameArrayTransformer", "urlToPathTransformer", "pathToURLTransformer"};
        QStringList names = PathValueTransformers::names();
        // Both lists are sorted because the order of registration is not part of the check. A name
        // added to or removed from the registered set fails until this list is changed with it.
        expected.sort();
        names.sort();
        QCOMPARE(names, expected);
        for (const QString &name : PathValueTransformers::names()) {
            const auto transformer = ValueTransformer::valueTransformerForName(name);
            // Names the transformer in the failure message, as the loop gives no row name.
            QVERIFY2(transformer, qPrintable(name));
            QVERIFY(!transformer->allowsReverseTransformation());
        }
    }

    void pathsAndFileURLs()
    {
        // A path with a space in it must survive the way to a URL and back unchanged.
        QCOMPARE(PathConversions::URLtoFilePath(PathConversions::filePathToURL(m_file)), m_file);
        QCOMPARE(PathConversions::filePathToURL(QString()), QUrl());
        QCOMPARE(PathConversions::pathWithDisplayNames(m_missing), m_missing);
    }
};

TARVEL_TEST_CLASS(tst_PathValueTransformers)

#include "tst_PathValueTransformers.moc"
