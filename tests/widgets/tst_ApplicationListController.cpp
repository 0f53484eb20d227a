/*
 * Checks how the applications for a file extension are found in the desktop registry and how an
 * application's path behaves as a value. Desktop entries and MIME tables are first written into a
 * temporary folder and the process is pointed at them, so the lookups have known answers. The
 * first tests ask the static lookup, and the next follow a controller through its list, its
 * signals and its delegate. The rest take a path through names, comparison, hashing, its stored
 * bytes and the named transformers, which need no controller.
 */
#include <TestRunner.h>

#include <widgets/ApplicationListController.h>
#include <widgets/ApplicationListControllerDelegate.h>
#include <widgets/ApplicationInstancePath.h>

#include <foundation/KeyValueAccess.h>
#include <foundation/ValueTransformer.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

using Controller = ApplicationListController;

const QVariant kAbsent;
// A valid QVariant that holds nullptr, which does not compare equal to the invalid kAbsent. The
// transformers can answer with either, so the expected values must keep them apart.
const QVariant kNullPlaceholder = QVariant::fromValue(nullptr);
const QString kSampleType = QStringLiteral("application/x-tarvel-sample");

// The registry is read from these folders of the fixture only.
const QList<QByteArray> kXdgVariables{"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                      "XDG_CURRENT_DESKTOP"};

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // The steps run left to right and stop at the first failure: folder, open, write. The byte
    // count catches a short write, and the file closes on return, so the text is in place for the
    // next reader.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray desktopEntry(const QByteArray &name, const QByteArray &mimeTypes)
{
    // GIO takes an entry only if its program is found on the path, so Exec names a command that
    // Unix systems provide.
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %f\n";
    if (!mimeTypes.isEmpty())
        entry += "MimeType=" + mimeTypes + ";\n";
    return entry;
}

QStringList fileNames(const QList<ApplicationInstancePath> &apps)
{
    QStringList names;
    for (const ApplicationInstancePath &app : apps)
        names.append(QFileInfo(app.path()).fileName());
    return names;
}

// Turns down one file name and records each question, the refused ones included. A test may change
// refusedFileName between two lookups of the same controller.
class RefusingDelegate final : public ApplicationListControllerDelegate
{
public:
    QString refusedFileName;
    QStringList askedPaths;
    QList<Controller *> askedControllers;

    bool shouldAddApplicationPath(Controller *controller, const QString &path) override
    {
        askedControllers.append(controller);
        askedPaths.append(path);
        return QFileInfo(path).fileName() != refusedFileName;
    }
};

} // namespace

/*
 * GIO reads the XDG folders once per process, so this one class sets them to a fixture before
 * its first GIO call and keeps every test that asks the registry.
 *
 * Fixture: a sample type (*.tvsample) under text/plain (*.txt). Alpha Viewer and Zeta Editor
 * declare the sample type, Gamma declares it but the user removed the association, Beta Tool
 * declares nothing but the user added it, "nano pad" declares only text/plain, and Hex Viewer
 * the type of unknown files, application/octet-stream.
 */
class tst_ApplicationListController : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    // An empty optional means the variable was not set, which differs from set to an empty text;
    // cleanup unsets the one and writes back the other.
    std::map<QByteArray, std::optional<QByteArray>> m_savedEnvironment;

    QString applicationPath(const QString &fileName) const
    {
        // Builds the path without asking whether the file exists; the rows for gone.desktop depend
        // on that. The folder is where GIO looks for entries below XDG_DATA_HOME.
        return m_root.filePath(QStringLiteral("data/applications/") + fileName);
    }

    // GIO finds the applications of a type through mimeinfo.cache, not by reading MimeType in the
    // entries, so a new entry needs its line in both. The cache lists zeta, gamma, alpha, so the
    // sorted results expected below cannot be the registry's own order. The chain stops at the
    // first file that fails and answers false.
    bool writeFixture() const
    {
        const QString data = m_root.filePath(QStringLiteral("data/"));
        const QString sys = m_root.filePath(QStringLiteral("sys/"));
        // A globs2 line is weight, type and pattern; equal weights give neither pattern
        // precedence. The subclasses line after it makes text/plain the parent, through which
        // plain.desktop becomes a viewer of the sample type.
        return writeFile(sys + "mime/globs2", "50:" + kSampleType.toUtf8() + ":*.tvsample\n50:text/plain:*.txt\n")
            && writeFile(sys + "mime/subclasses", kSampleType.toUtf8() + " text/plain\n")
            && writeFile(data + "applications/alpha.desktop", desktopEntry("Alpha Viewer", kSampleType.toUtf8()))
            && writeFile(data + "applications/zeta.desktop", desktopEntry("Zeta Editor", kSampleType.toUtf8()))
            && writeFile(data + "applications/gamma.desktop", desktopEntry("Gamma", kSampleType.toUtf8()))
            && writeFile(data + "applications/added.desktop", desktopEntry("Beta Tool", {}))
            && writeFile(data + "applications/plain.desktop", desktopEntry("nano pad", "text/plain"))
            && writeFile(data + "applications/binary.desktop", desktopEntry("Hex Viewer", "application/octet-stream"))
            && writeFile(data + "applications/mimeinfo.cache",
                         "[MIME Cache]\n" + kSampleType.toUtf8()
                             + "=zeta.desktop;gamma.desktop;alpha.desktop;\ntext/plain=plain.desktop;\n"
                             + "application/octet-stream=binary.desktop;\n")
            && writeFile(m_root.filePath(QStringLiteral("config/mimeapps.list")),
                         "[Added Associations]\n" + kSampleType.toUtf8() + "=added.desktop;\n"
                             + "[Removed Associations]\n" + kSampleType.toUtf8() + "=gamma.desktop;\n");
    }

    void setEnvironment()
    {
        // qgetenv gives empty bytes both for an unset and for an empty variable, so that question
        // is put separately. The old values must be taken before the first qputenv below.
        for (const QByteArray &name : kXdgVariables)
            m_savedEnvironment[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath(QStringLiteral("sys"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
        // writeFixture creates no etc folder, so this entry contributes no associations; it keeps
        // out the machine's own configuration, which GIO would otherwise read.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root.filePath(QStringLiteral("etc"))));
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(writeFixture());
        // The order counts: files first, then the variables that point to them, then the
        // registration, whose names conversions() looks up.
        setEnvironment();
        Controller::registerTransformers();
    }

    void cleanupTestCase()
    {
        // If initTestCase stops before setEnvironment, the map is empty and the environment is
        // left as it is. Otherwise it is put back, because it belongs to the whole process and
        // other test classes may run after this one.
        for (const auto &[name, value] : m_savedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    void applicationsForRole_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<quint32>("role");
        QTest::addColumn<QStringList>("expected"); // in order

        // Ordered by description, not by file name: added.desktop is Beta Tool and so comes
        // second. Gamma is missing because the user's removal outweighs its own declaration.
        const QStringList recommended{"alpha.desktop", "added.desktop", "zeta.desktop"};
        const QStringList all{"alpha.desktop", "added.desktop", "zeta.desktop", "plain.desktop"};
        QTest::newRow("editor: declared and added, not removed") << "tvsample" << Controller::kEditorRole << recommended;
        // The viewer role adds what the parent type offers, so nano pad joins; the editor role
        // stays with applications tied to the sample type itself.
        QTest::newRow("viewer: also through the parent type") << "tvsample" << Controller::kViewerRole << all;
        QTest::newRow("viewer or editor") << "tvsample" << (Controller::kViewerRole | Controller::kEditorRole) << all;
        QTest::newRow("any role") << "tvsample" << Controller::kAllRoles << all;
        QTest::newRow("shell: no desktop entry has it") << "tvsample" << Controller::kShellRole << QStringList();
        QTest::newRow("no role") << "tvsample" << quint32(0) << QStringList();
        QTest::newRow("parent type's own extension") << "txt" << Controller::kEditorRole << QStringList{"plain.desktop"};
        // GIO takes an unknown extension for application/octet-stream, which Hex Viewer handles.
        // The empty lists in this row and the next show that this fallback type is not used to
        // offer applications.
        QTest::newRow("unknown extension, editor") << "nothing" << Controller::kEditorRole << QStringList();
        QTest::newRow("unknown extension, any role") << "nothing" << Controller::kAllRoles << QStringList();
        QTest::newRow("no extension") << "" << Controller::kAllRoles << QStringList();
        QTest::newRow("a path, not an extension") << "x/y.tvsample" << Controller::kAllRoles << QStringList();
    }

    void applicationsForRole()
    {
        QFETCH(QString, suffix);
        QFETCH(quint32, role);
        QFETCH(QStringList, expected);
        const QList<ApplicationInstancePath> apps = Controller::applicationsThatCanHandleFileOfType(suffix, role);
        QCOMPARE(fileNames(apps), expected);
        for (const ApplicationInstancePath &app : apps)
            QCOMPARE(app.path(), applicationPath(QFileInfo(app.path()).fileName()));
    }

    // Plain text order: upper case before lower case, whatever order the registry gives.
    void sortedByDescription()
    {
        QStringList descriptions;
        for (const ApplicationInstancePath &app :
             Controller::applicationsThatCanHandleFileOfType(QStringLiteral("tvsample"), Controller::kAllRoles))
            descriptions.append(app.description());
        // Compared by code unit, Z (U+005A) precedes n (U+006E), so nano pad ends the list; a
        // case-blind order would put it before Zeta Editor.
        QCOMPARE(descriptions, (QStringList{"Alpha Viewer", "Beta Tool", "Zeta Editor", "nano pad"}));
    }

    void controllerFollowsSuffixAndRole()
    {
        Controller controller;
        QSignalSpy found(&controller, &Controller::didFindAppsChanged);
        QCOMPARE(controller.appRole(), Controller::kEditorRole);
        QVERIFY(!controller.didFindApps());
        QVERIFY(controller.content().isEmpty());

        controller.setFiletypeSuffix(QStringLiteral("tvsample"));
        QCOMPARE(fileNames(controller.applications()), (QStringList{"alpha.desktop", "added.desktop", "zeta.desktop"}));
        QVERIFY(controller.didFindApps());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.takeFirst().at(0).toBool(), true);

        controller.setAppRole(Controller::kViewerRole);
        QCOMPARE(controller.applications().size(), 4);
        // The list grew from three to four, but the answer was true before and after, and this
        // role change sends no signal. A new extension behaves differently, as the next step
        // shows.
        QCOMPARE(found.size(), 0);

        // Another extension with applications: the answer stays, and is told again.
        controller.setFiletypeSuffix(QStringLiteral("txt"));
        QCOMPARE(fileNames(controller.applications()), QStringList{"plain.desktop"});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.takeFirst().at(0).toBool(), true);

        controller.setFiletypeSuffix(QStringLiteral("nothing"));
        QVERIFY(controller.applications().isEmpty());
        QVERIFY(!controller.didFindApps());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.takeFirst().at(0).toBool(), false);
    }

    void sameSuffixDoesNotRebuild()
    {
        Controller controller;
        controller.setFiletypeSuffix(QStringLiteral("tvsample"));
        QSignalSpy rebuilt(&controller, &ListController::arrangedObjectsChanged);
        QSignalSpy found(&controller, &Controller::didFindAppsChanged);
        const ListController::Objects before = controller.content();

        controller.setFiletypeSuffix(QStringLiteral("tvsample"));
        QCOMPARE(rebuilt.size(), 0);
        QCOMPARE(found.size(), 0);
        QCOMPARE(controller.content(), before);

        // Setting the role rebuilds the list even when the role is the same, unlike the extension
        // above.
        controller.setAppRole(Controller::kEditorRole);
        QCOMPARE(rebuilt.size(), 1);
    }

    void delegateFilters()
    {
        Controller controller;
        RefusingDelegate delegate;
        delegate.refusedFileName = QStringLiteral("zeta.desktop");
        // The delegate has to be in place before the extension is set, because the questions are
        // asked while the list is built.
        controller.setDelegate(&delegate);
        controller.setFiletypeSuffix(QStringLiteral("tvsample"));
        QCOMPARE(fileNames(controller.applications()), (QStringList{"alpha.desktop", "added.desktop"}));
        // Three questions for two listed applications: the refused one was asked about as well.
        QCOMPARE(delegate.askedPaths.size(), 3);
        QCOMPARE(delegate.askedControllers, QList<Controller *>(3, &controller));

        delegate.refusedFileName = QStringLiteral("plain.desktop");
        controller.setFiletypeSuffix(QStringLiteral("txt"));
        QVERIFY(controller.applications().isEmpty());
        // The answer is taken after filtering: an application for txt exists, but with it refused
        // nothing counts as found.
        QVERIFY(!controller.didFindApps());
    }

    void keyPathsOfListedApplications()
    {
        Controller controller;
        controller.setFiletypeSuffix(QStringLiteral("txt"));
        QCOMPARE(controller.arrangedObjects().size(), 1);
        // The list hands out untyped pointers; the controller's key-value access turns a key into
        // a property of the object behind one. The size check above keeps first() from running on
        // an empty list.
        const void *app = controller.arrangedObjects().first();
        const KeyValueAccess &access = controller.access();
        QCOMPARE(access.valueForKeyPath(app, u"path"), QVariant(applicationPath(QStringLiteral("plain.desktop"))));
        QCOMPARE(access.valueForKeyPath(app, u"displayName"), QVariant(QStringLiteral("nano pad")));
        QCOMPARE(access.valueForKeyPath(app, u"description"), QVariant(QStringLiteral("nano pad")));
    }

    void description_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed") << applicationPath(QStringLiteral("alpha.desktop")) << "Alpha Viewer";
        QTest::newRow("missing file") << applicationPath(QStringLiteral("gone.desktop")) << "[Application not found]";
        QTest::newRow("not a desktop entry") << applicationPath(QStringLiteral("mimeinfo.cache"))
                                             << "[Application not found]";
        QTest::newRow("empty value") << QString() << "[Application not found]";
    }

    void description()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ApplicationInstancePath(path).description(), expected);
    }

    void removedApplicationIsNotFound()
    {
        const QString path = m_root.filePath(QStringLiteral("later-removed.desktop"));
        QVERIFY(writeFile(path, desktopEntry("Short Lived", kSampleType.toUtf8())));
        const ApplicationInstancePath app(path);
        QCOMPARE(app.description(), QStringLiteral("Short Lived"));
        QVERIFY(QFile::remove(path));
        // The same object gives a different answer once the file is gone, so the name is not kept
        // from the first call. description() falls back to a fixed text where displayName() gives
        // no value.
        QCOMPARE(app.description(), QStringLiteral("[Application not found]"));
        QCOMPARE(app.displayName(), std::nullopt);
    }

    void equalityHashAndOrder()
    {
        const ApplicationInstancePath alpha(applicationPath(QStringLiteral("alpha.desktop")));
        const ApplicationInstancePath zeta(applicationPath(QStringLiteral("zeta.desktop")));
        const ApplicationInstancePath alphaAgain(QString(alpha.path()));
        QCOMPARE(alpha, alphaAgain);
        QCOMPARE(qHash(alpha), qHash(alphaAgain));
        // Equal values must hash alike under other seeds too, because QSet seeds its hash;
        // otherwise the set below could keep both alphas.
        QCOMPARE(qHash(alpha, 7), qHash(alphaAgain, 7));
        QVERIFY(alpha != zeta);
        QCOMPARE(QSet<ApplicationInstancePath>({alpha, alphaAgain, zeta}).size(), 2);
        QCOMPARE(alpha.compare(alphaAgain), 0);
        QVERIFY(alpha.compare(zeta) < 0);
        QVERIFY(zeta.compare(alpha) > 0);
        // By name the order differs from the paths': "nano pad" (plain.desktop) after "Beta Tool".
        const ApplicationInstancePath plain(applicationPath(QStringLiteral("plain.desktop")));
        const ApplicationInstancePath added(applicationPath(QStringLiteral("added.desktop")));
        QVERIFY(added.compare(plain) < 0);
        QVERIFY(added.displayNameCompare(plain) < 0);
        // This pair tells the two orders apart: plain.desktop comes before zeta.desktop, but by
        // name n follows Z.
        QVERIFY(plain.compare(zeta) < 0);
        QVERIFY(plain.displayNameCompare(zeta) > 0);
        QCOMPARE(alpha.displayNameCompare(alphaAgain), 0);
    }

    void storedForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("application") << applicationPath(QStringLiteral("alpha.desktop"));
        QTest::newRow("missing application") << applicationPath(QStringLiteral("gone.desktop"));
        QTest::newRow("empty value") << QString();
    }

    void storedForm()
    {
        QFETCH(QString, path);
        const ApplicationInstancePath app(path);
        const std::optional<ApplicationInstancePath> read = ApplicationInstancePath::initWithCoder(app.encodeWithCoder());
        QVERIFY(read);
        QCOMPARE(*read, app);
        QCOMPARE(read->isEmpty(), path.isEmpty());
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected");

        const QString path = applicationPath(QStringLiteral("alpha.desktop"));
        const ApplicationInstancePath app(path);
        const QByteArray stored = app.encodeWithCoder();
        const QString toPath = QStringLiteral("applicationInstancePathTransformer");
        const QString fromData = QStringLiteral("applicationInstancePathFromDataTransformer");

        QTest::newRow("value to its path") << toPath << QVariant::fromValue(app) << QVariant(path);
        QTest::newRow("value of a missing application") << toPath
                                                        << QVariant::fromValue(ApplicationInstancePath(QStringLiteral("/gone.desktop")))
                                                        << QVariant(QStringLiteral("/gone.desktop"));
        // The two transformers differ here: an empty value gives nothing, while an empty value
        // read from its stored form gives the null placeholder.
        QTest::newRow("empty value") << toPath << QVariant::fromValue(ApplicationInstancePath()) << kAbsent;
        QTest::newRow("null placeholder passes") << toPath << kNullPlaceholder << kNullPlaceholder;
        QTest::newRow("nothing") << toPath << kAbsent << kAbsent;
        QTest::newRow("a bare path is no value") << toPath << QVariant(path) << kAbsent;

        QTest::newRow("stored value to its path") << fromData << QVariant(stored) << QVariant(path);
        QTest::newRow("stored empty value") << fromData << QVariant(ApplicationInstancePath().encodeWithCoder())
                                            << kNullPlaceholder;
        QTest::newRow("stored: null placeholder") << fromData << kNullPlaceholder << kNullPlaceholder;
        QTest::newRow("stored: nothing") << fromData << kAbsent << kAbsent;
        // The bytes must be used up exactly: two missing at the end or two left over both give
        // nothing rather than a partial path.
        QTest::newRow("truncated") << fromData << QVariant(stored.chopped(2)) << kAbsent;
        QTest::newRow("bytes left over") << fromData << QVariant(stored + "xy") << kAbsent;
        QTest::newRow("foreign bytes") << fromData << QVariant(QByteArray("not an archive at all")) << kAbsent;
        QTest::newRow("empty bytes") << fromData << QVariant(QByteArray()) << kAbsent;
        QTest::newRow("a value, not its stored form") << fromData << QVariant::fromValue(app) << kAbsent;
    }

    void conversions()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        const auto transformer = ValueTransformer::valueTransformerForName(name);
        QVERIFY(transformer);
        QVERIFY(!transformer->allowsReverseTransformation());
        QCOMPARE(transformer->transformedValue(input), expected);
    }
};

TARVEL_TEST_CLASS(tst_ApplicationListController)

#include "tst_ApplicationListController.moc"
