#pragma once

#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QList>
#include <QString>

#include <algorithm>

// Records made as a reader makes them: primitive values, nothing announced, no undo.

inline TMXModelObject_TU *addUnit(RecordStore &store, TMXModelObject *header, qint64 index, const QString &tuid = {})
{
    TMXModelObject_TU *tu = store.insertNewTU();
    if (!tuid.isNull())
        tu->setPrimitiveValue(u"tuid", tuid);
    tu->setPrimitiveValue(u"index", index);
    tu->setPrimitiveParent(header);
    return tu;
}

// A null text leaves the variant without a segment.
inline TMXModelObject_TUV *addVariant(RecordStore &store, TMXModelObject_TU *tu, const QString &lang,
                                      const QString &text = {}, qint64 index = 0)
{
    TMXModelObject_TUV *tuv = store.insertNewTUV();
    tuv->setPrimitiveLanguage(lang);
    if (!text.isNull())
        tuv->setPrimitiveSegValue(text);
    tuv->setPrimitiveValue(u"index", index);
    tuv->setPrimitiveParent(tu);
    return tuv;
}

// The unit's variants in the order of their index.
inline QList<TMXModelObject_TUV *> variantsByIndex(const TMXModelObject_TU *tu)
{
    QList<TMXModelObject_TUV *> tuvs(tu->tuvs().begin(), tu->tuvs().end());
    std::stable_sort(tuvs.begin(), tuvs.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    return tuvs;
}
