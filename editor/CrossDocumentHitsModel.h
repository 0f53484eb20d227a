#pragma once

#include <editor/editor_export.h>

#include <QAbstractTableModel>

class CrossDocumentHits;

/*
 * The hits of a search across documents as a table: the variant's text, its language and its
 * document. A hit whose document closed or was reverted since shows greyed, and says so in its
 * tool tip. Cells read the hits and nothing else, so a million rows cost no more than the rows shown.
 */
class TARVEL_EDITOR_EXPORT CrossDocumentHitsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossDocumentHitsModel)
public:
    enum Column { TextColumn, LanguageColumn, DocumentColumn, ColumnCount };

    explicit CrossDocumentHitsModel(const CrossDocumentHits *hits, QObject *parent = nullptr);
    ~CrossDocumentHitsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString stateDescription(qsizetype hit) const;

    const CrossDocumentHits *m_hits;
};
