/*
 * Mirrors the settings into a combo box, matching entries by the tag in their item data. Changed
 * groups rebuild the list, while a changed tag just moves the selection. A user's choice goes the
 * other way, into the settings and then out as a signal.
 */
#include "TMXFileGroupPopupButton.h"

#include "AgentSettings.h"
#include "TMXFileGroups.h"

#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>

#include <QComboBox>
#include <QStandardItemModel>

TMXFileGroupPopupButton::TMXFileGroupPopupButton(QComboBox *popup, QObject *parent)
    : QObject(parent)
    , m_popup(popup)
{
    // `activated` comes from the user's choices, not from setCurrentIndex(), so moving the
    // selection in code announces nothing.
    connect(m_popup, &QComboBox::activated, this, &TMXFileGroupPopupButton::entryActivated);
    Settings::shared().observe(LookupSettings::kTmxFileGroups, this,
                               [this](const QVariant &) { resetTMXFileGroupPopupButton(); });
    Settings::shared().observe(AgentSettings::kCurrentTMXFileGroupTag, this, [this](const QVariant &) { selectCurrentTag(); });
    resetTMXFileGroupPopupButton();
}

QComboBox *TMXFileGroupPopupButton::popup() const
{
    return m_popup;
}

void TMXFileGroupPopupButton::resetTMXFileGroupPopupButton()
{
    if (!m_popup)
        return;
    m_popup->clear();
    const QVariantList groups = TMXFileGroups::groups();
    for (qsizetype position = 0; position < groups.size(); ++position)
        addEntry(TMXFileGroups::shownNameOf(groups[position].toMap()), int(position), true);
    if (groups.isEmpty()) {
        addEntry(tr("[No file groups]"), TMXFileGroups::NoFileGroupsTag, false);
        addEntry(tr("Edit file groups..."), TMXFileGroups::EditFileGroupsTag, true);
        TMXFileGroups::setCurrentTMXFileGroupTag(TMXFileGroups::NoFileGroupsTag);
    } else {
        // The separator takes an index too: with two groups it is at 2 and "[Other]" at 3 with tag
        // 666, so an index cannot stand in for a tag.
        m_popup->insertSeparator(m_popup->count());
        addEntry(tr("[Other]"), TMXFileGroups::OtherTag, false);
    }
    // Needed last, because a combo box selects the first entry added after clear().
    selectCurrentTag();
}

void TMXFileGroupPopupButton::addEntry(const QString &title, int tag, bool enabled)
{
    m_popup->addItem(title, tag);
    if (auto *model = qobject_cast<QStandardItemModel *>(m_popup->model()); model && !enabled)
        model->item(m_popup->count() - 1)->setEnabled(false);
}

// No entry is shown when none has the stored tag.
void TMXFileGroupPopupButton::selectCurrentTag()
{
    if (m_popup)
        m_popup->setCurrentIndex(m_popup->findData(TMXFileGroups::currentTMXFileGroupTag()));
}

void TMXFileGroupPopupButton::entryActivated(int index)
{
    const int tag = m_popup->itemData(index).toInt();
    // Stored before the signal, so that receivers already read the new tag.
    TMXFileGroups::setCurrentTMXFileGroupTag(tag);
    Q_EMIT tmxFileGroupChanged(tag);
}
