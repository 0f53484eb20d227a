#pragma once

#include <editor/editor_export.h>

#include <QObject>

class DocumentWindow;
class RecordListController;
class RecordStore;
class SegmentTextView;
class TMXModelObject_TUV;

/*
 * The editor of the selected variant's segment below the document's tables (the selected unit's
 * source variant while no variant is selected): its text with tag tokens (SegmentTextView),
 * focused by Edit Segment Text; the tables show tokens too (SegmentTokenDelegate). Each edit there is written to the variant on the observed path as
 * one named undo step (typing, paste, tag edit); a change of the variant from anywhere else
 * (undo, the tables, other commands) shows in the editor. Nothing can be edited while the file
 * is read, nor without one variant selected.
 */
class TARVEL_EDITOR_EXPORT SegmentEditorFeature final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentEditorFeature)
public:
    explicit SegmentEditorFeature(DocumentWindow *window);
    ~SegmentEditorFeature() override;

    SegmentTextView *view() const { return m_view; }
    TMXModelObject_TUV *variant() const { return m_variant; }

private:
    void showSelectedVariant();
    void showVariant();
    void followStore(RecordStore *store);
    void followUnits(RecordListController *units);
    TMXModelObject_TUV *variantToShow() const;
    void writeEdit(const QString &actionName);
    void updateEditable();

    DocumentWindow *m_window;
    SegmentTextView *m_view;
    TMXModelObject_TUV *m_variant = nullptr;
    bool m_writing = false;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_deletionConnection;
    QMetaObject::Connection m_unitsConnection;
};
