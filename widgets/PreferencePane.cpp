/*
 * Defines both interfaces' destructors out of line, beside the empty or false answers a pane
 * inherits unless it overrides them.
 */
#include "PreferencePane.h"

PreferencePane::~PreferencePane() = default;

QIcon PreferencePane::paneIcon() const
{
    return {};
}

QString PreferencePane::paneToolTip() const
{
    return {};
}

bool PreferencePane::allowsHorizontalResizing() const
{
    return false;
}

bool PreferencePane::allowsVerticalResizing() const
{
    return false;
}

PreferencePanePlugin::~PreferencePanePlugin() = default;
