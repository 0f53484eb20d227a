#pragma once

#include <foundation/foundation_export.h>

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

/*
 * Writes a file through a temporary file beside it that replaces the file only once every byte
 * has reached the disk. QSaveFile alone is not enough: it buffers small outputs and renames even
 * when the write that empties its buffer fails (a full disk), and it does not sync. Here every
 * write goes to the file at once and is checked whole, the data is synced before the rename, and
 * the first failure is kept with the system's reason ("No space left on device"). Without a
 * successful `commit()` the old file stays as it was and the temporary file is removed.
 */
class TARVEL_FOUNDATION_EXPORT AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path);
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool open();
    // False when not every byte was written; later writes then do nothing.
    bool write(QByteArrayView data);
    // Syncs and renames; false when that, or any write before, failed.
    bool commit();
    // Why the first failing step failed.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
};
