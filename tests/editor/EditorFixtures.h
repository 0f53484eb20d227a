#pragma once

#include "../document/DocumentFixtures.h"

#include <editor/DocumentWindow.h>
#include <foundation/Alert.h>
#include <widgets/TextWrappingTable.h>

#include <QAbstractItemModel>

namespace EditorFixtures {

// Answers every alert with the button `answer` and keeps what it asked, for as long as it lives.
class AlertAnswerer
{
public:
    explicit AlertAnswerer(int answer = 0)
        : m_previous(Alert::setPresenter([this, answer](const AlertRequest &request) {
            requests.append(request);
            return answer;
        }))
    {
    }
    ~AlertAnswerer() { Alert::setPresenter(m_previous); }
    AlertAnswerer(const AlertAnswerer &) = delete;
    AlertAnswerer &operator=(const AlertAnswerer &) = delete;

    QList<AlertRequest> requests;

private:
    Alert::Presenter m_previous;
};

inline QString cellText(DocumentWindow &window, int row, int column)
{
    const QAbstractItemModel *model = window.unitsTable()->model();
    return model->data(model->index(row, column), Qt::EditRole).toString();
}

} // namespace EditorFixtures
