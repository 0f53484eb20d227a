#pragma once

#include <foundation/foundation_export.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

/*
 * The user's settings, with the factory values beneath them.
 *
 * A key the user never set reads its factory value; a key neither layer has reads as false, 0
 * or empty. Once factory values are loaded from a file, that file names every key the program
 * reads: reading a key it lacks warns, once per key, because a misspelt key would otherwise read
 * as false without a word. Values are read at the moment of use, never cached by callers. Every set (and every
 * reset to the factory value) emits `valueChanged` for that key, which views and observers
 * follow with `observe`. The user layer is a JSON file under the user's configuration folder,
 * so lists and maps keep their shape; byte data is stored as {"@data": base64}, in the factory
 * file too. Main thread only.
 */
class TARVEL_FOUNDATION_EXPORT Settings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Settings)
public:
    // Settings kept in `filePath` (created when first written).
    explicit Settings(const QString &filePath, QObject *parent = nullptr);
    ~Settings() override;

    // The application's settings: ~/.config/<organization>/<application>.json.
    static Settings &shared();
    static QString defaultFilePath();

    // Reads a JSON object of factory values from a file or resource (":/defaultPrefs.json")
    // into the factory layer. A missing or unreadable file leaves the layer as it was and says why.
    // Values registered one by one (as tests do) do not make reads of other keys warn.
    bool loadFactoryValues(const QString &path, QString *errorMessage = nullptr);
    void registerFactoryValues(const QVariantMap &values);
    QVariant factoryValue(const QString &key) const;

    QVariant value(const QString &key) const;
    bool isSetByUser(const QString &key) const;
    bool boolValue(const QString &key) const;
    qint64 integerValue(const QString &key) const;
    double doubleValue(const QString &key) const;
    QString stringValue(const QString &key) const;
    QByteArray dataValue(const QString &key) const;
    QVariantList listValue(const QString &key) const;
    QStringList stringListValue(const QString &key) const;
    QVariantMap mapValue(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    // Forgets the user's value, so the factory value shows again.
    void resetToFactoryValue(const QString &key);
    QStringList keys() const; // of both layers, sorted

    // Writes pending changes; false with the reason when the file cannot be written.
    bool sync(QString *errorMessage = nullptr);

    // Calls `onChange` with the new value whenever `key` is set, for as long as `context` lives.
    QMetaObject::Connection observe(const QString &key, QObject *context,
                                    std::function<void(const QVariant &)> onChange);

Q_SIGNALS:
    void valueChanged(const QString &key, const QVariant &value);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
