#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>

#include <utility>

/*
 * One TMX element as the reader collects it on its own thread, before it becomes a record on
 * the main thread: its attributes as written in the file (name, value), its text (a variant's
 * segment or a note's or prop's content) and its child elements, each list in file order.
 */
struct TARVEL_STORE_EXPORT TMXElementData
{
    QList<std::pair<QString, QString>> attributes;
    QString text; // "segValue" of a variant, "nodeValue" of a note or prop
    bool hasText = false;
    QList<TMXElementData> tuvs;
    QList<TMXElementData> notes;
    QList<TMXElementData> props;
    QList<TMXElementData> udes;
    QList<TMXElementData> maps;
    qint64 index = 0;
};
