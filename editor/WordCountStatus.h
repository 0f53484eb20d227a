#pragma once

#include <editor/editor_export.h>

#include <document/WordCounts.h>

#include <QObject>
#include <QPointer>

class DocumentWindow;
class QLabel;
class RecordListController;
class TMXAsyncWordCounter;

/*
 * The words and characters of a document window's units in its status bar, kept current as
 * the user edits and filters: those of the whole file, with the words of the source and
 * target languages, and those of the displayed units while a filter hides some. "Count Words
 * Again" in the View menu counts every unit anew.
 */
class TARVEL_EDITOR_EXPORT WordCountStatus final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WordCountStatus)
public:
    explicit WordCountStatus(DocumentWindow *window);

    QString text() const;

private:
    void followUnits(RecordListController *units);
    void showCounts();
    QString describe(const WordCounts &counts) const;
    bool isFiltered() const;

    DocumentWindow *m_window;
    QPointer<TMXAsyncWordCounter> m_counter; // goes with the document, before the window's children
    QPointer<RecordListController> m_units;
    QMetaObject::Connection m_unitsConnection;
    QLabel *m_label;
};
