/*
 * Keeps settings in two layers, a user layer that QSettings holds in a JSON file and an in-memory
 * factory layer that is never written back. Reads look in the user layer first and fall back to
 * the factory layer, and the typed getters are conversions on top of that one lookup. Sets and
 * resets touch the user layer alone and then emit the change signal that observers filter by key.
 * The same recursive JSON conversion serves the user file and the factory file, so both accept the
 * same value shapes. The user file is checked before QSettings opens it, so that content that does
 * not parse is moved aside first.
 */
#include "Settings.h"

#include "FoundationLogging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace {
const QString kDataKey = QStringLiteral("@data");

QVariant fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // The object must hold this key and nothing else to be read as bytes; {"@data": "AQI=",
        // "x": 1} stays a map. A map whose only key is @data therefore cannot be stored as a map.
        if (object.size() == 1 && object.begin().key() == kDataKey)
            return QByteArray::fromBase64(object.begin().value().toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &element : json.toArray())
            list.append(fromJson(element));
        return list;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        return json.toVariant();
    }
}

// Inverse of fromJson, though the exact type is not always kept: an int comes back as a 64-bit
// integer and a string list as a variant list. The typed getters hide this by converting on each
// read.
QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        // JSON has no byte type, and storing the bytes as text would damage any that are not valid
        // text, so they are wrapped as base64 under the marker key.
        return QJsonObject{{kDataKey, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(toJson(element));
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        // Other types take Qt's own conversion, so a QUrl, for example, is written as a string and
        // reads back as one.
        return QJsonValue::fromVariant(value);
    }
}

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(device.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcFoundation) << "settings file is not a JSON object:" << error.errorString()
                                << "at offset" << error.offset;
        // Returning false makes QSettings report FormatError, the status checkUserFile tests for.
        return false;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), fromJson(it.value()));
    return true;
}

// Receives the complete key map each time, not only the changed keys. Keys stay flat, so a key
// such as "a/b" is one top-level member and not a nested object.
bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    // Each registerFormat call takes another of the few custom format slots QSettings has, so the
    // registration runs once and its result is reused.
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("json"), readJsonSettings, writeJsonSettings);
    return format;
}

// A settings file that does not parse would be overwritten by the next write; keep it aside.
// A folder in its place can be neither read nor replaced: say what that means for this run.
void checkUserFile(const QString &filePath)
{
    const QFileInfo file(filePath);
    if (!file.exists())
        return;
    // Tested before the probe because a folder is to stay where it is, not be renamed as a damaged
    // file would be.
    if (file.isDir()) {
        qCWarning(lcFoundation).noquote() << "settings file" << filePath
                                          << "is a folder, not a file: the factory settings are used, and changes will not be saved";
        return;
    }
    // Constructing the probe already reads the file through readJsonSettings, so its status tells
    // at once whether the content parses. A status other than FormatError leaves the file in
    // place.
    QSettings probe(filePath, jsonFormat());
    if (probe.status() != QSettings::FormatError)
        return;
    const QString aside = filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    if (QFile::rename(filePath, aside))
        qCWarning(lcFoundation).noquote() << "settings file" << filePath << "could not be read; kept as" << aside;
}
} // namespace

struct Settings::Private
{
    // The comma expression runs checkUserFile before `user` is constructed on the same path.
    // Opening `user` first would let it meet the unparsed file before it could be moved.
    explicit Private(const QString &filePath)
        : user((checkUserFile(filePath), filePath), jsonFormat())
    {
    }

    // Once per key, and only once the factory file is in: before that there is nothing to
    // tell a misspelt key from.
    void warnOfKeyWithoutFactoryValue(const QString &key)
    {
        // Relaxed order is enough, as the flag only decides whether to warn and no other data is
        // read on the strength of it.
        if (!factoryFileLoaded.load(std::memory_order_relaxed))
            return;
        const QMutexLocker locker(&warnedMutex); // a read off the main thread must not race here
        if (warnedKeys.contains(key))
            return;
        warnedKeys.insert(key);
        qCWarning(lcFoundation) << "setting" << key << "is read but has no factory value";
    }

    QSettings user;
    QVariantMap factory;
    // Set only by loadFactoryValues, so registerFactoryValues on its own leaves the warnings off.
    std::atomic<bool> factoryFileLoaded{false};
    QMutex warnedMutex;
    QSet<QString> warnedKeys;
};

Settings::Settings(const QString &filePath, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(filePath))
{
}

Settings::~Settings()
{
    // The outcome is not reported here; a caller that must know whether the write worked calls
    // sync() beforehand.
    d->user.sync();
}

Settings &Settings::shared()
{
    // The application object owns the instance and deletes it on its own destruction. QPointer
    // then turns null, so a later call builds a new instance instead of returning a dangling one;
    // that new instance starts with an empty factory layer.
    static QPointer<Settings> settings;
    if (!settings)
        settings = new Settings(defaultFilePath(), QCoreApplication::instance());
    return *settings;
}

QString Settings::defaultFilePath()
{
    // One file for every Tarvel program (the agent, the editor, the command line), whatever
    // the executable is called.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tarvel/Tarvel.json");
}

bool Settings::loadFactoryValues(const QString &path, QString *errorMessage)
{
    const auto fail = [&](const QString &why) {
        if (errorMessage)
            *errorMessage = why;
        qCWarning(lcFoundation).noquote() << why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("cannot read factory settings %1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return fail(tr("factory settings %1 are not a JSON object: %2 at offset %3")
                        .arg(path, error.errorString()).arg(error.offset));
    }
    // Reached only after the whole file has parsed, which is why a failed load leaves the factory
    // layer untouched.
    registerFactoryValues(fromJson(doc.object()).toMap());
    d->factoryFileLoaded.store(true, std::memory_order_relaxed);
    return true;
}

// Merges into the layer: a key already present is replaced and the others stay, so a later call
// wins. No valueChanged is emitted, even where the effective value changes.
void Settings::registerFactoryValues(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        d->factory.insert(it.key(), it.value());
}

QVariant Settings::factoryValue(const QString &key) const
{
    return d->factory.value(key);
}

// With a factory value of 10, a user value of 12 gives 12, and no user value gives 10. A key in
// neither layer gives an invalid QVariant, which the typed getters turn into their empty value.
// The factory lookup comes first so that a key unknown to it is warned about even when the user
// has set it.
QVariant Settings::value(const QString &key) const
{
    const auto factory = d->factory.constFind(key);
    if (factory == d->factory.cend())
        d->warnOfKeyWithoutFactoryValue(key);
    if (d->user.contains(key))
        return d->user.value(key);
    return factory == d->factory.cend() ? QVariant() : *factory;
}

bool Settings::isSetByUser(const QString &key) const
{
    // Tests for presence, not difference: a user value equal to the factory value still counts as
    // set.
    return d->user.contains(key);
}

bool Settings::boolValue(const QString &key) const
{
    return value(key).toBool();
}

qint64 Settings::integerValue(const QString &key) const
{
    return value(key).toLongLong();
}

double Settings::doubleValue(const QString &key) const
{
    return value(key).toDouble();
}

QString Settings::stringValue(const QString &key) const
{
    return value(key).toString();
}

QByteArray Settings::dataValue(const QString &key) const
{
    return value(key).toByteArray();
}

QVariantList Settings::listValue(const QString &key) const
{
    return value(key).toList();
}

// After a reload the list arrives as a variant list, and toStringList converts its elements to
// strings.
QStringList Settings::stringListValue(const QString &key) const
{
    return value(key).toStringList();
}

QVariantMap Settings::mapValue(const QString &key) const
{
    return value(key).toMap();
}

// An invalid value means reset, so null is not stored as a user value that would hide the factory
// one. The signal follows the store, so a directly connected slot that calls value() sees the new
// value. It is emitted even when the value is unchanged.
void Settings::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        resetToFactoryValue(key);
        return;
    }
    d->user.setValue(key, value);
    Q_EMIT valueChanged(key, value);
}

void Settings::resetToFactoryValue(const QString &key)
{
    d->user.remove(key);
    // Carries the value now in effect, which is invalid when the key has no factory value. It is
    // emitted even if the user had never set the key.
    Q_EMIT valueChanged(key, d->factory.value(key));
}

// User keys a and b with factory keys b and c give a, b, c; a key in both layers is listed once.
QStringList Settings::keys() const
{
    QStringList all = d->user.allKeys() + d->factory.keys();
    all.sort();
    all.removeDuplicates();
    return all;
}

bool Settings::sync(QString *errorMessage)
{
    // Besides writing, QSettings takes in changes other processes made to the file; those arrive
    // without valueChanged.
    d->user.sync();
    if (d->user.status() == QSettings::NoError)
        return true;
    if (errorMessage)
        *errorMessage = tr("cannot write the settings file %1").arg(d->user.fileName());
    return false;
}

QMetaObject::Connection Settings::observe(const QString &key, QObject *context,
                                          std::function<void(const QVariant &)> onChange)
{
    // Every observer hears every change and compares the key itself, by exact match. `onChange` is
    // not called with the current value on connecting, so a caller that needs it reads it
    // separately. The returned connection allows disconnecting before `context` is destroyed.
    return connect(this, &Settings::valueChanged, context,
                   [key, onChange = std::move(onChange)](const QString &changed, const QVariant &value) {
                       if (changed == key)
                           onChange(value);
                   });
}
