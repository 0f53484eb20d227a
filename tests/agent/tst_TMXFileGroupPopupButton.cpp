/*
 * Tests that a combo box driven by TMXFileGroupPopupButton mirrors the file groups in the
 * settings, and that choosing an entry writes its tag back. Groups and the current tag go in
 * through setGroups, the button fills the plain QComboBox it is given, and entriesOf turns the
 * result into short strings to compare. The settings are shared by the tests, so cleanup resets
 * both keys after a test or data row.
 */
#include "GroupFixtures.h"
#include <TestRunner.h>

#include <agent/AgentSettings.h>
#include <agent/TMXFileGroupPopupButton.h>
#include <agent/TMXFileGroups.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace GroupFixtures;

namespace {
// Each entry as "title=tag", "title=tag (disabled)" or "---" for a separator.
QStringList entriesOf(const QComboBox &popup)
{
    const auto *model = qobject_cast<const QStandardItemModel *>(popup.model());
    QStringList entries;
    for (int i = 0; i < popup.count(); ++i) {
        // QComboBox counts a separator as an entry and marks it through this role, so it has to be
        // recognised before its text and tag are read.
        if (popup.itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")) {
            entries << QStringLiteral("---");
            continue;
        }
        QString entry = QStringLiteral("%1=%2").arg(popup.itemText(i)).arg(popup.itemData(i).toInt());
        if (!model->item(i)->isEnabled())
            entry += QStringLiteral(" (disabled)");
        entries << entry;
    }
    return entries;
}
} // namespace

class tst_TMXFileGroupPopupButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { resetSettings({LookupSettings::kTmxFileGroups, AgentSettings::kCurrentTMXFileGroupTag}); }

    void entriesCarryTheirTags_data()
    {
        QTest::addColumn<QVariantList>("groups");
        QTest::addColumn<int>("currentTag");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("storedTag");

        // A group's tag is its position in the list, and an empty name and a missing one both show
        // as [No name]. The separator takes index 3, which is why the row with tag 666 expects
        // index 4.
        const QStringList namedAndNameless{QStringLiteral("Legal=0"), QStringLiteral("[No name]=1"),
                                           QStringLiteral("[No name]=2"), QStringLiteral("---"),
                                           QStringLiteral("[Other]=666 (disabled)")};
        const QVariantList groups{group(QStringLiteral("Legal"), {}), group(QString(), {}), group(std::nullopt, {})};
        QTest::newRow("a group selected") << groups << 0 << namedAndNameless << 0 << 0;
        QTest::newRow("empty name selected") << groups << 1 << namedAndNameless << 1 << 1;
        QTest::newRow("other selected") << groups << 666 << namedAndNameless << 4 << 666;
        // Tag 7 belongs to no entry, so nothing is selected, yet the stored 7 stays. With no
        // groups at all the stored 0 is replaced by 667, the tag of the disabled entry.
        QTest::newRow("no entry has the tag") << groups << 7 << namedAndNameless << -1 << 7;
        QTest::newRow("no groups") << QVariantList{} << 0
                                   << QStringList{QStringLiteral("[No file groups]=667 (disabled)"),
                                                  QStringLiteral("Edit file groups...=668")}
                                   << 0 << 667;
    }

    void entriesCarryTheirTags()
    {
        QFETCH(QVariantList, groups);
        QFETCH(int, currentTag);
        setGroups(groups, currentTag);
        QComboBox popup;
        TMXFileGroupPopupButton button(&popup);
        QTEST(entriesOf(popup), "entries");
        QTEST(popup.currentIndex(), "selected");
        QTEST(TMXFileGroups::currentTMXFileGroupTag(), "storedTag");
    }

    void followsTheGroupsAndTheCurrentTagInTheSettings()
    {
        setGroups({group(QStringLiteral("A"), {})}, 0);
        QComboBox popup;
        TMXFileGroupPopupButton button(&popup);
        // The button is not told of this change; it has to notice the new list and tag in the
        // settings by itself.
        setGroups({group(QStringLiteral("A"), {}), group(QStringLiteral("B"), {})}, 1);
        QCOMPARE(entriesOf(popup), (QStringList{QStringLiteral("A=0"), QStringLiteral("B=1"), QStringLiteral("---"),
                                                QStringLiteral("[Other]=666 (disabled)")}));
        QCOMPARE(popup.currentText(), QStringLiteral("B"));
        TMXFileGroups::setCurrentTMXFileGroupTag(TMXFileGroups::OtherTag); // as a stop or a drop does
        QCOMPARE(popup.currentText(), QStringLiteral("[Other]"));
    }

    void choosingAnEntryStoresAndAnnouncesItsTag()
    {
        setGroups({group(QStringLiteral("A"), {}), group(QStringLiteral("B"), {})}, 0);
        QComboBox popup;
        TMXFileGroupPopupButton button(&popup);
        QSignalSpy changed(&button, &TMXFileGroupPopupButton::tmxFileGroupChanged);
        // setCurrentIndex alone does not emit activated, which QComboBox keeps for choices by the
        // user, so the test sends that signal itself.
        popup.setCurrentIndex(1);
        Q_EMIT popup.activated(1); // what a click on the entry sends
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);

        button.resetTMXFileGroupPopupButton(); // rebuilding is no choice
        QCOMPARE(changed.count(), 1);
    }
};

TARVEL_TEST_CLASS(tst_TMXFileGroupPopupButton)

#include "tst_TMXFileGroupPopupButton.moc"
