/*
 * Derives names, URLs and colours for paths, mostly by working on the text. File names are cut out
 * first and percent-decoded afterwards, while display names are taken literally, with no decoding.
 * The colour of an entry and the spelled-out path depend on one shared existence check, which asks
 * the file system anew at each call.
 */
#include "PathConversions.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStringDecoder>

namespace {

QString lastPathComponent(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    if (end == 1 && path.at(0) == u'/')
        return path.first(1);
    // For "/tm/a//" the end moves from 7 to 5, the last slash before it is at 3, and one character
    // from 4 is left: "a". Without a slash the index is -1, so the start is 0 and the whole text
    // is kept.
    const qsizetype start = path.lastIndexOf(u'/', end - 1) + 1;
    return path.sliced(start, end - start);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only well-formed escapes are decoded; a '%' that begins none stays.
QString percentDecoded(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const int high = i + 2 < utf8.size() ? hexValue(utf8.at(i + 1)) : -1;
        const int low = high >= 0 ? hexValue(utf8.at(i + 2)) : -1;
        if (utf8.at(i) == '%' && low >= 0) {
            // Escapes are gathered as bytes because one character may span several: "%C3%A9"
            // becomes two bytes and then "é". Output is not scanned again, so "%2541" gives "%41".
            bytes.append(char(high * 16 + low));
            i += 2;
        } else {
            bytes.append(utf8.at(i));
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    // One bad sequence undoes all decoding: "a%20%FF" comes back unchanged, "%20" included. The
    // error is known only after the conversion to QString above.
    return decoder.hasError() ? text : decoded;
}

} // namespace

namespace PathConversions {

QString displayName(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() && clean == u'/' ? clean : name;
}

// Each component's display name is its own name here, so the components of an existing path
// spell its absolute form.
QString pathWithDisplayNames(const QString &path)
{
    if (!existsAt(path))
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString fileName(const QString &pathOrURLText)
{
    // Cutting before decoding keeps an escaped slash inside the name: "/tm/a%2Fb" gives "a/b", not
    // "b".
    return percentDecoded(lastPathComponent(pathOrURLText));
}

QString URLtoFilePath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QUrl filePathToURL(const QString &path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool existsAt(const QString &path)
{
    // QFileInfo::exists follows symbolic links, so a link whose target is gone counts as missing.
    return !path.isEmpty() && QFileInfo::exists(path);
}

QColor textColor()
{
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor colorForPath(const QString &path)
{
    return existsAt(path) ? textColor() : missingFileColor();
}

} // namespace PathConversions
