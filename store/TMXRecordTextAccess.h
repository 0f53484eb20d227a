#pragma once

#include <store/store_export.h>

#include <text/TextPropertyAccess.h>

/*
 * The text loops' access to records (TMXModelObject pointers): a text attribute is read by
 * name and written on the observed path, so each write is announced and recorded for undo.
 * Also for TMXStringExtensions::loopObjects over records. Main thread.
 */
class TARVEL_STORE_EXPORT TMXRecordTextAccess final : public TextPropertyAccess
{
public:
    // The record's entity has a text attribute of that name.
    bool hasProperty(const void *object, const QString &key) const override;
    QString text(const void *object, const QString &key) const override;
    void setText(void *object, const QString &key, const QString &text) const override;
};
