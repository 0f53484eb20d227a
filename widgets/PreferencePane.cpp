#include "PreferencePane.h"

PreferencePane::~PreferencePane() = default;
PreferencePanePlugin::~PreferencePanePlugin() = default;
