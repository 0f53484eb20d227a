#pragma once

#include <widgets/widgets_export.h>

#include <QIcon>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <vector>

class QWidget;

/*
 * One pane of the preferences window, offered by a pane plug-in. The pane keeps its view; the
 * window shows it under a toolbar item labelled with the pane's name.
 */
class TARVEL_WIDGETS_EXPORT PreferencePane
{
public:
    virtual ~PreferencePane();
    // The view to show, made on the first call; none when it cannot be made.
    virtual QWidget *paneView() = 0;
    // Identifier, toolbar label and part of the window title.
    virtual QString paneName() const = 0;
    virtual QIcon paneIcon() const = 0;
    virtual QString paneToolTip() const = 0;
    virtual bool allowsHorizontalResizing() const = 0;
    virtual bool allowsVerticalResizing() const = 0;
};

// The principal class of a pane plug-in (a `*.tarvelPrefsPane` module): what it offers.
class TARVEL_WIDGETS_EXPORT PreferencePanePlugin
{
public:
    virtual ~PreferencePanePlugin();
    virtual std::vector<std::unique_ptr<PreferencePane>> preferencePanes() = 0;
};

#define PreferencePanePlugin_iid "org.tarvel.Tarvel.PreferencePanePlugin/1"
Q_DECLARE_INTERFACE(PreferencePanePlugin, PreferencePanePlugin_iid)
