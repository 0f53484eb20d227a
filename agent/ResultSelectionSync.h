#pragma once

#include <agent/agent_export.h>

#include <QObject>

class ListController;
class QTableView;

/*
 * Keeps the results table's selection and the result list's selection one. A selection made
 * in the table becomes the list's; the list's selection (the look-up's first hit, or the one
 * kept over a new arrangement) shows in the table, its first row current. After each change,
 * either way, `selectionChanged` tells that the selected unit is to be shown. The table shows
 * the list through its model, which must be set before this is made. Main thread only.
 */
class TARVEL_AGENT_EXPORT ResultSelectionSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultSelectionSync)
public:
    ResultSelectionSync(QTableView &table, ListController &results, QObject *parent = nullptr);
    ~ResultSelectionSync() override;

Q_SIGNALS:
    void selectionChanged();

private:
    void takeTableSelection();
    void showListSelection();

    QTableView &m_table;
    ListController &m_results;
    bool m_following = false; // the table and the list tell each other; once
};
