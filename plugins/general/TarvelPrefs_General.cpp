/*
 * Answers the host's request for panes with one newly made pane, whose ownership passes to the
 * caller.
 */
#include "TarvelPrefs_General.h"

#include "GeneralPreferencePane.h"

std::vector<std::unique_ptr<PreferencePane>> TarvelPreferencePane_General::preferencePanes()
{
    std::vector<std::unique_ptr<PreferencePane>> panes;
    panes.push_back(std::make_unique<GeneralPreferencePane>());
    return panes;
}
