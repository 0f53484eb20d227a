#pragma once

#include <agent/agent_export.h>

#include <QObject>
#include <QPointer>

class QComboBox;

/*
 * Fills the lookup panel's file-group pop-up from the groups in the settings: one entry per
 * group, tagged with its position, then "[Other]"; or "[No file groups]" and "Edit file
 * groups..." when there are none. Each entry's tag is its item data (an int). The entry shown
 * follows "currentTMXFileGroupTag"; choosing one stores its tag there and announces it. The
 * pop-up is rebuilt whenever the groups in the settings change.
 */
class TARVEL_AGENT_EXPORT TMXFileGroupPopupButton final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFileGroupPopupButton)
public:
    // `popup` is the panel's and is not owned; it is filled at once.
    explicit TMXFileGroupPopupButton(QComboBox *popup, QObject *parent = nullptr);

    QComboBox *popup() const;
    void resetTMXFileGroupPopupButton();

Q_SIGNALS:
    // The user chose the entry with this tag; "currentTMXFileGroupTag" holds it already.
    void tmxFileGroupChanged(int tag);

private:
    void addEntry(const QString &title, int tag, bool enabled);
    void selectCurrentTag();
    void entryActivated(int index);

    QPointer<QComboBox> m_popup;
};
