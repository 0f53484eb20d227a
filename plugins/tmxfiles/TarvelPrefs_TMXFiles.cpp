/*
 * Supplies the plug-in's one pane, made anew on each call and working on the shared settings.
 */
#include "TarvelPrefs_TMXFiles.h"

#include "TMXFilesPreferencePane.h"

#include <foundation/Settings.h>

std::vector<std::unique_ptr<PreferencePane>> TarvelPrefs_TMXFiles::preferencePanes()
{
    std::vector<std::unique_ptr<PreferencePane>> panes;
    panes.push_back(std::make_unique<TMXFilesPreferencePane>(Settings::shared()));
    return panes;
}
