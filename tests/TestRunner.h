#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Runs the test class named by the first argument, or every class when none is named; the
// remaining arguments go to QTest. An application object must exist.
int runTests(int argc, char *argv[], const std::map<QString, TestFactory> &classes);
