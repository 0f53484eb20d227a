#pragma once

#include <store/EntityDescription.h>
#include <store/store_export.h>

#include <QList>
#include <QString>

/*
 * The record model of TMX: the entities `header`, `tu`, `tuv`, `note` and `prop`, declared in
 * code in the order of their TMX attributes, each with the values its record class derives
 * from them, and the rule that ties record attribute names to TMX attribute names ("__" for
 * ":", "_" for "-").
 */
class TARVEL_STORE_EXPORT TMXModel final
{
public:
    static const TMXModel &shared();

    const QList<const EntityDescription *> &entities() const { return m_entities; }
    const EntityDescription *entity(QStringView name) const;
    const EntityDescription &header() const { return m_header; }
    const EntityDescription &tu() const { return m_tu; }
    const EntityDescription &tuv() const { return m_tuv; }
    const EntityDescription &note() const { return m_note; }
    const EntityDescription &prop() const { return m_prop; }

    // xml__lang -> xml:lang, o_encoding -> o-encoding
    static QString tmxAttributeName(QStringView recordName);
    // xml:lang -> xml__lang, o-tmf -> o_tmf; "lang" (the older spelling) -> xml__lang
    static QString recordAttributeName(QStringView tmxName);

private:
    TMXModel();

    EntityDescription m_header;
    EntityDescription m_tu;
    EntityDescription m_tuv;
    EntityDescription m_note;
    EntityDescription m_prop;
    QList<const EntityDescription *> m_entities;
};
