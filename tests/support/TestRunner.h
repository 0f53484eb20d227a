#pragma once

#include <QObject>

#include <functional>
#include <memory>

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds the test class tst_<Name> of the file tst_<Name>.cpp under <Name>, the name ctest runs
// it by (tarvel_add_test_suite makes one ctest test per such file). A class in a file of another
// name would never run there, so runTests refuses to start.
bool registerTestClass(const char *className, const char *file, TestFactory make);

// Runs the registered test class named by the first argument, or every one when none is named;
// the remaining arguments go to QTest. An application object must exist.
int runTests(int argc, char *argv[]);

// Registers a test class; one line after the class in its own file.
#define TARVEL_TEST_CLASS(Class)                                                                   \
    [[maybe_unused]] static const bool s_##Class##Registered =                                     \
        registerTestClass(#Class, __FILE__, [] { return std::unique_ptr<QObject>(new Class); });
