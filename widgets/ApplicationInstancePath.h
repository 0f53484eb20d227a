#pragma once

#include <widgets/widgets_export.h>

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

/*
 * An installed application as a value: the path of its .desktop file. Lists of applications
 * (open-with choosers) hold these, and the settings keep their stored form. Two values are
 * the same application when their paths are equal; the name shown is read from the desktop
 * entry each time, so a value outlives the installation of its application.
 */
class TARVEL_WIDGETS_EXPORT ApplicationInstancePath final
{
public:
    // An empty value: no path.
    ApplicationInstancePath() = default;
    explicit ApplicationInstancePath(QString path);

    const QString &path() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }

    // The application's display name; none when its desktop entry is gone or unreadable.
    std::optional<QString> displayName() const;
    // The display name, or "[Application not found]". Desktop entries carry no version of
    // their application, so none is appended.
    QString description() const;

    // Negative, zero or positive, by path.
    int compare(const ApplicationInstancePath &other) const;
    // The same, by display name; a value without one sorts as an empty name.
    int displayNameCompare(const ApplicationInstancePath &other) const;

    // The stored form for the settings: the path as the single archived object, which is
    // the null object for an empty value.
    QByteArray encodeWithCoder() const;
    // None for data that is no such stored form (damaged, foreign, another version).
    static std::optional<ApplicationInstancePath> initWithCoder(const QByteArray &data);

    friend bool operator==(const ApplicationInstancePath &a, const ApplicationInstancePath &b)
    {
        return a.m_path == b.m_path;
    }

private:
    QString m_path;
};

TARVEL_WIDGETS_EXPORT size_t qHash(const ApplicationInstancePath &value, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(ApplicationInstancePath)
