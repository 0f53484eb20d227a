/*
 * Words parse errors for the user and gives the owner's optional messages defaults that do
 * nothing.
 */
#include "TMXImportOwner.h"

QString TMXParseError::description() const
{
    if (code == FileError)
        return reason; // it names the file itself
    // A line of 0, the default, means no known place; the message then names only the file.
    if (line > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(filePath).arg(line).arg(column).arg(reason);
    return QStringLiteral("%1: %2").arg(filePath, reason);
}

TMXImportOwner::~TMXImportOwner() = default;

TMXModelObject_Header *TMXImportOwner::existingTMXheader()
{
    return nullptr;
}

void TMXImportOwner::asyncTMXImportDidReadHeader(TMXModelObject_Header *)
{
}

void TMXImportOwner::asyncTMXImportEndedForDocument(const QString &)
{
}
