#pragma once

#include <store/TMXSegmentText.h>

#include <QString>

// Segment texts in tests with their tags marked: each tag in brackets, «[<hi >]bold[</hi>] and
// <hi >literal</hi>» (no other brackets in the text).

// The segment of a marked text: the brackets go, what they held are its known tags.
inline TMXSegmentText segmentOf(const QString &marked)
{
    TMXSegmentText segment;
    for (qsizetype at = 0; at < marked.size();) {
        const qsizetype open = marked.indexOf(u'[', at);
        const qsizetype close = open < 0 ? -1 : marked.indexOf(u']', open);
        if (close < 0) {
            segment.appendText(QStringView(marked).sliced(at));
            break;
        }
        segment.appendText(QStringView(marked).sliced(at, open - at));
        segment.appendTag(QStringView(marked).sliced(open + 1, close - open - 1));
        at = close + 1;
    }
    return segment;
}

// The text with its tags (known or guessed) in brackets.
inline QString marked(const TMXSegmentText &segment)
{
    QString text;
    for (const TMXSegmentText::Piece &piece : segment.pieces())
        text += piece.isTag ? u'[' + piece.text.toString() + u']' : piece.text.toString();
    return text;
}
