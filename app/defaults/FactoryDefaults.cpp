/*
 * Fills the factory layer from the JSON resource first, then adds one file group built around the
 * demo file's path.
 */
#include "FactoryDefaults.h"

#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

namespace FactoryDefaults {

QString defaultPrefsResource()
{
    return QStringLiteral(":/defaultPrefs.json");
}

QString demoMemoryPath()
{
    // Needs the application object to exist; starting from the program's folder keeps the path
    // independent of the working folder.
    const QDir dataDir(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                       + QStringLiteral(TARVEL_DATA_RELATIVE_TO_BIN));
    // Folds any ".." by text alone, so the file need not exist.
    return QDir::cleanPath(dataDir.absoluteFilePath(QStringLiteral("demo.tmx")));
}

void install(Settings &settings)
{
    settings.loadFactoryValues(defaultPrefsResource());
    const QVariantMap demoFile{{LookupSettings::kFilePath, demoMemoryPath()},
                               {LookupSettings::kFileDisplayName, QStringLiteral("demo.tmx")}};
    const QVariantMap demoGroup{{LookupSettings::kGroupName, QStringLiteral("Demo")},
                                {LookupSettings::kGroupFiles, QVariantList{demoFile}}};
    settings.registerFactoryValues({{LookupSettings::kTmxFileGroups, QVariantList{demoGroup}}});
}

} // namespace FactoryDefaults
