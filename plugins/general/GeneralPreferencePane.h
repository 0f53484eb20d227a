#pragma once

#include <widgets/PreferencePane.h>

#include <QObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QGridLayout;
class QWidget;
class HotKey;

/*
 * The pane "General": the agent's two global hot keys, which it edits and empties in place
 * through the shared preferences host (the agent's grabs paused while the capture window
 * waits), with what is wrong with each, and the agent's everyday settings, each control tied
 * to its setting. Its plug-in is `TarvelPreferencePane_General`.
 */
class GeneralPreferencePane final : public QObject, public PreferencePane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralPreferencePane)
public:
    GeneralPreferencePane();
    ~GeneralPreferencePane() override;

    QWidget *paneView() override;
    QString paneId() const override;
    QString paneName() const override;
    QIcon paneIcon() const override;
    QString paneToolTip() const override;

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
