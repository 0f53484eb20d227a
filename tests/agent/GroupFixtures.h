#pragma once

#include <agent/AgentSettings.h>
#include <agent/TMXFileGroups.h>

#include <foundation/Alert.h>
#include <foundation/Settings.h>
#include <lookup/LookupSettings.h>

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Small TMX files, file groups in the settings and recorded alerts, for the agent's tests.
namespace GroupFixtures {

struct TmxFile
{
    int units = 1;
    QString textPrefix = QStringLiteral("unit");
    QStringList languages{QStringLiteral("en-GB"), QStringLiteral("de-DE")};
    bool brokenAfterUnits = false; // a mismatched tag on the line after the last unit
};

// One unit per line from line 5 on, so a break after n units is on line 5 + n.
inline QByteArray tmxText(const TmxFile &file)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
                      "<header creationtool=\"test\" srclang=\"en-GB\" datatype=\"plaintext\"/>\n<body>\n";
    for (int i = 0; i < file.units; ++i) {
        text += "<tu>";
        for (const QString &language : file.languages)
            text += QStringLiteral("<tuv xml:lang=\"%1\"><seg>%2 %3 %1</seg></tuv>")
                        .arg(language, file.textPrefix)
                        .arg(i)
                        .toUtf8();
        text += "</tu>\n";
    }
    if (file.brokenAfterUnits)
        return text + "<tu><tuv xml:lang=\"en-GB\"><seg>broken</tuv></tu>\n</body>\n</tmx>\n";
    return text + "</body>\n</tmx>\n";
}

inline QString writeTmx(const QString &path, const TmxFile &file = {})
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(tmxText(file)) < 0)
        return {};
    return path;
}

// A group as the settings hold it; no name leaves the key out.
inline QVariantMap group(const std::optional<QString> &name, const QStringList &paths)
{
    QVariantList files;
    for (const QString &path : paths)
        files.append(TMXFileGroups::fileEntry(path, path.section(QLatin1Char('/'), -1)));
    QVariantMap group = TMXFileGroups::groupOfFiles(files);
    if (name)
        group.insert(QStringLiteral("name"), *name);
    return group;
}

inline void setGroups(const QVariantList &groups, int currentTag = 0)
{
    Settings::shared().setValue(LookupSettings::kTmxFileGroups, groups);
    Settings::shared().setValue(AgentSettings::kCurrentTMXFileGroupTag, currentTag);
}

inline void resetSettings(const QStringList &keys)
{
    for (const QString &key : keys)
        Settings::shared().resetToFactoryValue(key);
}

// Answers every alert with its default button and keeps what it asked, for as long as it lives.
class AlertRecorder
{
public:
    AlertRecorder()
        : m_previous(Alert::setPresenter([this](const AlertRequest &request) {
            requests.append(request);
            if (onAlert)
                onAlert(request);
            return 0;
        }))
    {
    }
    ~AlertRecorder() { Alert::setPresenter(m_previous); }
    AlertRecorder(const AlertRecorder &) = delete;
    AlertRecorder &operator=(const AlertRecorder &) = delete;

    QList<AlertRequest> requests;
    std::function<void(const AlertRequest &)> onAlert; // runs while the alert is "open"

private:
    Alert::Presenter m_previous;
};

} // namespace GroupFixtures
