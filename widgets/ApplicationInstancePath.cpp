/*
 * Gives an application value its name, order, hash and stored form. Names are asked of the
 * registry on each call, while compare, equality and hash go by the path alone. encodeWithCoder
 * writes magic number, version and path, and initWithCoder must read them in that same order and
 * stream version.
 */
#include "ApplicationInstancePath.h"

#include "DesktopApplicationRegistry_p.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHashFunctions>
#include <QIODevice>

#include <utility>

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(ApplicationInstancePath)
};

constexpr quint32 kArchiveMagic = 0x41707050; // 'AppP'
constexpr quint8 kArchiveVersion = 1;
// Pinned so that the stored bytes do not depend on the Qt version in use.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

ApplicationInstancePath::ApplicationInstancePath(QString path)
    : m_path(std::move(path))
{
}

std::optional<QString> ApplicationInstancePath::displayName() const
{
    return DesktopApplicationRegistry::displayName(m_path);
}

QString ApplicationInstancePath::description() const
{
    return displayName().value_or(Tr::tr("[Application not found]"));
}

int ApplicationInstancePath::compare(const ApplicationInstancePath &other) const
{
    return m_path.compare(other.m_path);
}

// A missing name and an empty one compare as equal.
int ApplicationInstancePath::displayNameCompare(const ApplicationInstancePath &other) const
{
    return displayName().value_or(QString()).compare(other.displayName().value_or(QString()));
}

QByteArray ApplicationInstancePath::encodeWithCoder() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // A null text stays null through the stream, which is how the null object reads back.
    out << kArchiveMagic << kArchiveVersion << (isEmpty() ? QString() : m_path);
    return data;
}

std::optional<ApplicationInstancePath> ApplicationInstancePath::initWithCoder(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    QString path;
    in >> magic >> version;
    // The path is read only after the header has matched.
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic || version != kArchiveVersion)
        return std::nullopt;
    in >> path;
    // Bytes left over after the path also make the data invalid.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return ApplicationInstancePath(path);
}

size_t qHash(const ApplicationInstancePath &value, size_t seed) noexcept
{
    // Equal paths give equal hashes for the same seed, as operator== requires.
    return qHash(value.path(), seed) + 217;
}
