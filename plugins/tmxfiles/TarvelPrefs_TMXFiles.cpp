#include "TarvelPrefs_TMXFiles.h"

#include "TarvelPreferencePane_TMX.h"

#include <foundation/Settings.h>

std::vector<std::unique_ptr<PreferencePane>> TarvelPrefs_TMXFiles::preferencePanes()
{
    std::vector<std::unique_ptr<PreferencePane>> panes;
    panes.push_back(std::make_unique<TarvelPreferencePane_TMX>(Settings::shared()));
    return panes;
}
