#include "AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

AtomicFileWriter::AtomicFileWriter(const QString &path)
    : m_file(path)
{
}

bool AtomicFileWriter::open()
{
    // Unbuffered: a write that does not reach the file fails here, not in a buffer emptied later.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    return true;
}

bool AtomicFileWriter::write(QByteArrayView data)
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.write(data.data(), data.size()) != data.size())
        return fail(m_file.errorString());
    return true;
}

bool AtomicFileWriter::commit()
{
    if (m_failed || !m_file.isOpen()) {
        m_file.cancelWriting();
        return false;
    }
    // Space a file system only allots at sync time, and write-back errors, show here.
    if (::fsync(m_file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

bool AtomicFileWriter::fail(const QString &reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = reason;
        m_file.cancelWriting();
    }
    return false;
}
