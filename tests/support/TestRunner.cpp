#include "TestRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Filled by the test files' statics before main runs, hence made on first use.
std::map<QString, TestFactory> &registeredClasses()
{
    static std::map<QString, TestFactory> classes;
    return classes;
}

QStringList &registrationErrors()
{
    static QStringList errors;
    return errors;
}

} // namespace

bool registerTestClass(const char *className, const char *file, TestFactory make)
{
    const QString name = QString::fromLatin1(className);
    const QString fileName = QFileInfo(QFile::decodeName(file)).fileName();
    if (!name.startsWith(u"tst_") || fileName != name + QLatin1String(".cpp"))
        registrationErrors().append(QStringLiteral("%1 is in %2: a test class needs a file of its name").arg(name, fileName));
    else if (!registeredClasses().emplace(name.sliced(4), std::move(make)).second)
        registrationErrors().append(QStringLiteral("%1 is registered twice").arg(name));
    return true;
}

int runTests(int argc, char *argv[])
{
    for (const QString &error : std::as_const(registrationErrors()))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    if (!registrationErrors().isEmpty())
        return 2;

    // Settings and data go to the test locations, never into the user's own files, and each
    // test process has its own: tests run side by side, and what one leaves must not reach another.
    const QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    std::vector<char *> qtestArgs{argv[0]};
    QString only;
    if (argc > 1 && argv[1][0] != '-')
        only = QString::fromLocal8Bit(argv[1]);
    for (int i = only.isEmpty() ? 1 : 2; i < argc; ++i)
        qtestArgs.push_back(argv[i]);

    const std::map<QString, TestFactory> &classes = registeredClasses();
    if (!only.isEmpty() && !classes.count(only)) {
        std::fprintf(stderr, "no test class %s\n", qPrintable(only));
        return 2;
    }
    int failures = 0;
    for (const auto &[name, make] : classes) {
        if (!only.isEmpty() && name != only)
            continue;
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), int(qtestArgs.size()), qtestArgs.data());
    }
    return failures;
}
