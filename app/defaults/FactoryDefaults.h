#pragma once

#include <QString>

class Settings;

// The factory layer of the settings: the values shipped in the defaultPrefs resource, and the
// "Demo" file group, whose file lies beside the program and so is only known at run time.
namespace FactoryDefaults {

QString defaultPrefsResource();
QString demoMemoryPath();
void install(Settings &settings);

} // namespace FactoryDefaults
