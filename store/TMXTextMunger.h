#pragma once

#include <store/TMXSegmentText.h>
#include <store/store_export.h>

#include <text/TextPropertyAccess.h>

#include <foundation/TextCompare.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class TMXModelObject;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * Applies a TextMunger clean-up operation, chosen by its selector name ("trim:"), to a text
 * attribute of many records. Changes go through the records' observed path, so each one is
 * announced and undoable; the caller opens the undo group. Only values an operation changes
 * are written. Main thread.
 *
 * A variant's segment is changed in its text only: the tags of its inline elements and the
 * native code they hold stay as they are, so that upper-casing or removing symbols never turns
 * an element into text or breaks its markup.
 */
class TARVEL_STORE_EXPORT TMXTextMunger final
{
public:
    TMXTextMunger() = delete;

    using Transform = std::function<QString(const QString &)>;

    // Records whose attribute holds no text are left alone. Gives how many records changed.
    static qsizetype loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                                 QStringView withTextMungerSelector);
    // The operations one after the other, each record written once.
    static qsizetype loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                                 const QStringList &withTextMungerSelectors);
    // The `segValue` of each unit's variant in the language of that display name («German
    // (DE)»), or of every variant when the name is empty.
    static void loopTUsWithTextMungerSelector(const QList<TMXModelObject_TU *> &units, const QString &tuvLanguage,
                                              QStringView selector);

    // The operation applied to the segment's text as one text, as a reader reads it (without
    // tags and native code); each tag and each native code stays, where the operation leaves
    // its neighbouring text. The tags of the result are known.
    static TMXSegmentText mungedSegment(const TMXSegmentText &segment, const Transform &operation);
    // The variant's segment so changed, when its text changes; none for a variant without text.
    static std::optional<TMXSegmentText> mungedSegment(const TMXModelObject_TUV &tuv, const Transform &operation);
    // The operations of those names one after the other; none when a name is not known.
    static Transform transformNamed(const QStringList &selectors);
    // Every occurrence of `search` in each run of text between tags replaced (an occurrence
    // does not reach across a tag); tags and native code are never searched.
    static TMXSegmentText replacedInSegment(const TMXSegmentText &segment, const QString &search,
                                            const QString &replacement, TextCompare::Options options);
    // The variant's segment so changed, when its text changes.
    static std::optional<TMXSegmentText> replacedInSegment(const TMXModelObject_TUV &tuv, const QString &search,
                                                           const QString &replacement, TextCompare::Options options);
    // The same, written when it changed: whether it did.
    static bool replaceInSegment(TMXModelObject_TUV &tuv, const QString &search, const QString &replacement,
                                 TextCompare::Options options);
};
