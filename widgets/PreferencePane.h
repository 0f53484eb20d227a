#pragma once

#include <widgets/widgets_export.h>

#include <QIcon>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <vector>

class QWidget;

// The ids of the two panes the program ships, in their toolbar order.
namespace PreferencePaneIds {
inline constexpr QLatin1String kGeneral{"General"};
inline constexpr QLatin1String kTMXFiles{"TMX files"};
} // namespace PreferencePaneIds

/*
 * One pane of the preferences window, offered by a pane plug-in. The pane keeps its view; the
 * window shows it under a toolbar item labelled with the pane's name. A pane gives its view,
 * id and name; the rest is optional: no icon, no tool tip, a size the user cannot change.
 */
class TARVEL_WIDGETS_EXPORT PreferencePane
{
public:
    virtual ~PreferencePane();
    // The view to show, made on the first call; none when it cannot be made.
    virtual QWidget *paneView() = 0;
    // What the window knows the pane by (its place in the toolbar, the pane shown last). Never
    // translated, so that a stored choice holds in any language.
    virtual QString paneId() const = 0;
    // The toolbar label and part of the window title, in the user's language.
    virtual QString paneName() const = 0;
    virtual QIcon paneIcon() const;
    virtual QString paneToolTip() const;
    virtual bool allowsHorizontalResizing() const;
    virtual bool allowsVerticalResizing() const;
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
