#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QStringView>

class TMXModelObject;
class TMXModelObject_TU;

/*
 * Applies a TextMunger clean-up operation, chosen by its selector name ("trim:"), to a text
 * attribute of many records. Changes go through the records' observed path, so each one is
 * announced and undoable; the caller opens the undo group. Main thread.
 */
class TARVEL_STORE_EXPORT TMXTextMunger final
{
public:
    TMXTextMunger() = delete;

    // Records whose attribute holds no text are left alone.
    static void loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                            QStringView withTextMungerSelector);
    // The `segValue` of each unit's variant in the language of that display name («German
    // (DE)»), or of every variant when the name is empty.
    static void loopTUsWithTextMungerSelector(const QList<TMXModelObject_TU *> &units, const QString &tuvLanguage,
                                              QStringView selector);
};
