#pragma once

#include <QStringList>
#include <QXmlStreamReader>

// The lower-case names of the elements inside each seg element of a TMX document, in order:
// what a file's inline markup is, whatever its segment texts say.
template<typename Source>
QStringList segmentElements(Source &&source)
{
    QStringList result;
    QXmlStreamReader r(std::forward<Source>(source));
    int inSeg = 0;
    QString current;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (inSeg)
                current += r.name().toString().toLower() + u' ';
            if (r.name().compare(u"seg", Qt::CaseInsensitive) == 0)
                ++inSeg;
        } else if (r.isEndElement() && r.name().compare(u"seg", Qt::CaseInsensitive) == 0) {
            --inSeg;
            result << current;
            current.clear();
        }
    }
    return result;
}
