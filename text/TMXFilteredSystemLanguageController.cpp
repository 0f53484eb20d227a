/*
 * Chooses between the languages named in the settings and the full system list. languageSpecs
 * decides afresh at each call, so the observers set up in awakeFromNib only need to call
 * resetContent.
 */
#include "TMXFilteredSystemLanguageController.h"

#include "TextSettings.h"

#include <foundation/Settings.h>

namespace {
const QString kCodeField = QStringLiteral("xx");
} // namespace

TMXFilteredSystemLanguageController::TMXFilteredSystemLanguageController(QObject *parent)
    : TMXFilteredSystemLanguageController(Settings::shared(), parent)
{
}

TMXFilteredSystemLanguageController::TMXFilteredSystemLanguageController(Settings &settings, QObject *parent)
    : TMXSystemLanguageController(parent)
    , m_settings(&settings)
{
}

TMXFilteredSystemLanguageController::~TMXFilteredSystemLanguageController() = default;

QList<TMXLanguageSpec> TMXFilteredSystemLanguageController::languageSpecs() const
{
    if (m_settings && m_settings->boolValue(TextSettings::kUsePreferredLanguages)) {
        QStringList codes;
        for (const QVariant &entry : m_settings->listValue(TextSettings::kPreferredLanguages)) {
            // An entry that is not a map, or has nothing under this key, reads as an empty string
            // and is skipped. When nothing is left, the system list is shown instead of an empty
            // one.
            const QString code = entry.toMap().value(kCodeField).toString();
            if (!code.isEmpty())
                codes.append(code);
        }
        if (!codes.isEmpty())
            return codeArrayToSpecArray(codes);
    }
    return systemLanguageSpecs();
}

void TMXFilteredSystemLanguageController::awakeFromNib()
{
    // The flag keeps a second awakening from registering the same observers again.
    if (!m_observing && m_settings) {
        m_observing = true;
        for (const QString key : {TextSettings::kUsePreferredLanguages, TextSettings::kPreferredLanguages})
            m_settings->observe(key, this, [this](const QVariant &) { resetContent(); });
    }
    TMXSystemLanguageController::awakeFromNib();
}
