/*
 * Presents the hits of a search across documents as a flat, read-only table with one row per hit.
 * It keeps no copy: each cell is read from the CrossDocumentHits object on demand, so that object
 * must outlive the model's use. Its signals are passed on as model resets and data changes, which
 * keeps attached views in step.
 */
#include "CrossDocumentHitsModel.h"

#include <document/CrossDocumentHits.h>

#include <QColor>

#include <limits>

CrossDocumentHitsModel::CrossDocumentHitsModel(const CrossDocumentHits *hits, QObject *parent)
    : QAbstractTableModel(parent)
    , m_hits(hits)
{
    // The two signals must come as a pair around the change, since views drop their indexes
    // between the start and the end of a reset.
    connect(hits, &CrossDocumentHits::aboutToReset, this, &CrossDocumentHitsModel::beginResetModel);
    connect(hits, &CrossDocumentHits::reset, this, &CrossDocumentHitsModel::endResetModel);
    // Both ends are included: hits 3 to 5 refresh rows 3, 4 and 5 across all columns.
    connect(hits, &CrossDocumentHits::hitsChanged, this, [this](qsizetype first, qsizetype last) {
        Q_EMIT dataChanged(index(int(first), 0), index(int(last), ColumnCount - 1));
    });
}

CrossDocumentHitsModel::~CrossDocumentHitsModel() = default;

// A view holds no more rows than an int counts.
int CrossDocumentHitsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::min<qsizetype>(m_hits->size(), std::numeric_limits<int>::max()));
}

int CrossDocumentHitsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CrossDocumentHitsModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the present size, so an index kept from a longer result reads as
    // empty instead of reaching past the hits.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qsizetype hit = index.row();
    switch (role) {
    case Qt::DisplayRole:
        switch (Column(index.column())) {
        case TextColumn: return m_hits->text(hit);
        case LanguageColumn: return m_hits->language(hit);
        case DocumentColumn: return m_hits->documentName(hit);
        case ColumnCount: break;
        }
        break;
    case Qt::ToolTipRole:
        if (index.column() == DocumentColumn) {
            const QString path = m_hits->documentPath(hit);
            const QString state = stateDescription(hit);
            // A current document shows its path alone; otherwise the state follows in brackets,
            // after the document's name if it has no path.
            return state.isEmpty() ? path : tr("%1 (%2)").arg(path.isEmpty() ? m_hits->documentName(hit) : path, state);
        }
        break;
    case Qt::ForegroundRole:
        // Hits for which no document comes back are greyed; the rest return nothing, which leaves
        // the colour to the view.
        if (!m_hits->document(hit))
            return QColor(Qt::gray);
        break;
    default: break;
    }
    return {};
}

// Empty for a current document, which data() takes as the sign to add nothing to the path.
QString CrossDocumentHitsModel::stateDescription(qsizetype hit) const
{
    switch (m_hits->documentState(hit)) {
    case TMXDocumentReference::State::Current: return {};
    case TMXDocumentReference::State::Reverted: return tr("reverted since the search");
    case TMXDocumentReference::State::Closed: return tr("closed since the search");
    }
    return {};
}

QVariant CrossDocumentHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case TextColumn: return tr("Text");
    case LanguageColumn: return tr("Language");
    case DocumentColumn: return tr("Document");
    case ColumnCount: break;
    }
    return {};
}
