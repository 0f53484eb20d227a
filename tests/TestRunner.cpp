#include "TestRunner.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <vector>

int runTests(int argc, char *argv[], const std::map<QString, TestFactory> &classes)
{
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
