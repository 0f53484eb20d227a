#pragma once

#include <lookup/lookup_export.h>

#include <foundation/TextRange.h>

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

/*
 * A text with character formats, as a view draws it (`QTextLayout::setFormats`). The runs
 * cover the whole text in order, without gaps or empty runs, and two neighbours never hold the
 * same format; an empty text has none. Positions are UTF-16 code units.
 */
class TARVEL_LOOKUP_EXPORT StyledString final
{
public:
    StyledString() = default;
    // The whole text in one format.
    explicit StyledString(const QString &text, const QTextCharFormat &format = {});

    const QString &text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    const QList<QTextLayout::FormatRange> &formats() const { return m_runs; }
    // An empty format outside the text.
    QTextCharFormat formatAt(qsizetype position) const;

    // Adds the properties of `format` over the part of `range` that lies in the text; the
    // properties it does not set stay as they were.
    void mergeFormat(TextRange range, const QTextCharFormat &format);
    // The new characters take the format of the first one replaced (of the one before when
    // nothing is replaced).
    void replaceCharacters(TextRange range, const QString &with);

    friend bool operator==(const StyledString &a, const StyledString &b)
    {
        return a.m_text == b.m_text && a.m_runs == b.m_runs;
    }

private:
    // Index of the run that holds `position`, splitting a run so that one begins there.
    qsizetype splitAt(qsizetype position);
    void coalesce();

    QString m_text;
    QList<QTextLayout::FormatRange> m_runs;
};
