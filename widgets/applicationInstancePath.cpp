/*
 * Wraps the path of an application's .desktop file as a value that can be compared, hashed and
 * stored. Only the path is kept; names are asked from the registry on each call. encodeWithCoder
 * and initWithCoder have to agree on field order and stream version.
 */
#include "applicationInstancePath.h"

#include "DesktopApplicationRegistry_p.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHashFunctions>
#include <QIODevice>

#include <utility>

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(applicationInstancePath)
};

constexpr quint32 kArchiveMagic = 0x41707050; // 'AppP'
constexpr quint8 kArchiveVersion = 1;
// Fixed so that stored data keeps its format whichever Qt version writes or reads it.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

applicationInstancePath::applicationInstancePath(QString path)
    : m_path(std::move(path))
{
}

std::optional<QString> applicationInstancePath::displayName() const
{
    return DesktopApplicationRegistry::displayName(m_path);
}

QString applicationInstancePath::description() const
{
    return displayName().value_or(Tr::tr("[Application not found]"));
}

int applicationInstancePath::compare(const applicationInstancePath &other) const
{
    return m_path.compare(other.m_path);
}

int applicationInstancePath::displayNameCompare(const applicationInstancePath &other) const
{
    // A missing name compares as an empty string, so applications that are not found sort before
    // named ones.
    return displayName().value_or(QString()).compare(other.displayName().value_or(QString()));
}

QByteArray applicationInstancePath::encodeWithCoder() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // A null text stays null through the stream, which is how the null object reads back.
    out << kArchiveMagic << kArchiveVersion << (isEmpty() ? QString() : m_path);
    return data;
}

std::optional<applicationInstancePath> applicationInstancePath::initWithCoder(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    QString path;
    in >> magic >> version;
    // The header is checked before the path is read, so foreign data or another archive version is
    // rejected early.
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic || version != kArchiveVersion)
        return std::nullopt;
    in >> path;
    // Bytes left over after the path also make the data invalid, not just a truncated one.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return applicationInstancePath(path);
}

size_t qHash(const applicationInstancePath &value, size_t seed) noexcept
{
    // Depends on the path and seed alone, so equal paths give equal hashes.
    return qHash(value.path(), seed) + 217;
}
