#pragma once

// What the benchmarks share: ending with a message, options, timing, and the resident size.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

// The value after `option`, taken out of the arguments; `fallback` when it is not there.
inline QString takeOption(QStringList &args, const QString &option, const QString &fallback)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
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
