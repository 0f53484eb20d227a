#pragma once

#include <text/TMXSystemLanguageController.h>

#include <QPointer>

class Settings;

/*
 * The language list limited to the user's preferred languages when "usePreferredLanguages"
 * is on and "preferredLanguages" names at least one; otherwise every system language. Once
 * awake it follows both settings and refills at each change.
 */
class TARVEL_TEXT_EXPORT TMXFilteredSystemLanguageController final : public TMXSystemLanguageController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFilteredSystemLanguageController)
public:
    // With the application's shared settings.
    explicit TMXFilteredSystemLanguageController(QObject *parent = nullptr);
    explicit TMXFilteredSystemLanguageController(Settings &settings, QObject *parent = nullptr);
    ~TMXFilteredSystemLanguageController() override;

    QList<TMXLanguageSpec> languageSpecs() const override;
    void awakeFromNib() override;

private:
    QPointer<Settings> m_settings; // settings that go away read as off
    bool m_observing = false;
};
