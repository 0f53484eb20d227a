#pragma once

// What the benchmarks share: ending with a message, timing, and the resident size.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Bench {

using Clock = std::chrono::steady_clock;

[[noreturn]] inline void fail(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(message));
    std::exit(1);
}

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes.
inline long statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = QByteArray(field) + ':';
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed().split(' ').first().toLong() * 1024;
        }
    }
    fail(QStringLiteral("no %1 in /proc/self/status").arg(QLatin1String(field)));
}

} // namespace Bench
