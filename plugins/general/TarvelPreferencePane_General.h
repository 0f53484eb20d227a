#pragma once

#include <widgets/PreferencePane.h>

#include <QObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QGridLayout;
class QWidget;
class hotKey;

/*
 * The plug-in of the pane "General": the agent's two global hot keys, which it edits and
 * empties in place through the shared preferences host (the agent's grabs paused while the
 * capture window waits), with what is wrong with each, and the agent's everyday settings, each
 * control tied to its setting. The plug-in's own instance only offers new panes.
 */
class TarvelPreferencePane_General final : public QObject, public PreferencePanePlugin, public PreferencePane
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
    Q_DISABLE_COPY_MOVE(TarvelPreferencePane_General)
public:
    TarvelPreferencePane_General();
    ~TarvelPreferencePane_General() override;

    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override;

    QWidget *paneView() override;
    QString paneName() const override;
    QIcon paneIcon() const override;
    QString paneToolTip() const override;
    bool allowsHorizontalResizing() const override;
    bool allowsVerticalResizing() const override;

    // By the tag (the hot key's id): lets the user press a new combination for that hot key,
    // or empties it. Any other tag, or no agent to ask, does nothing.
    void editHotKey(int tag);
    void clearHotKey(int tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHotKeys();
    QWidget *buildSearching();
    QWidget *buildLanguages();
    QWidget *buildPanel();
    QWidget *buildLook();
    // A hot key's row takes two grid rows: the key with its buttons, and below what is wrong.
    void addHotKeyRow(QGridLayout *grid, int row, int tag, const QString &title);
    QWidget *problemLine(int tag);
    QCheckBox *useHotKeyBox(const QString &key);
    void showHotKeys();

    QPointer<QWidget> m_prefsView;
    QPointer<QLabel> m_termHotKeyDisplay;
    QPointer<QLabel> m_panelHotKeyDisplay;
    QPointer<QLabel> m_termHotKeyProblem;
    QPointer<QLabel> m_panelHotKeyProblem;
};
