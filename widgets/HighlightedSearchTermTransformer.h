#pragma once

#include <widgets/SearchTermHighlighter.h>
#include <widgets/widgets_export.h>

#include <lookup/StyledString.h>

#include <foundation/ValueTransformer.h>

/*
 * A text as the lookup panel's lower section shows it: a StyledString in the system font at
 * the "tmxFontSize" setting (never below 6), white, with the matches and the whole-term
 * occurrences the highlighter reports marked in the colours and weight of the settings, its
 * markup as token labels (SegmentTokens::cellString) for a view to show as tokens. It is never cut. One-way; registered under its class name. It reads the settings and the
 * lookup controller, so it serves the main thread only.
 */
class TARVEL_WIDGETS_EXPORT HighlightedSearchTermTransformer final : public ValueTransformer
{
public:
    // Marks by the shared lookup controller's source-text rules.
    HighlightedSearchTermTransformer();
    explicit HighlightedSearchTermTransformer(SearchTermHighlighter highlighter,
                                                          SearchTermHighlighter::Side side = SearchTermHighlighter::Side::Source);

    static QString name();
    // Registers an instance that follows the shared lookup controller under `name()`.
    static void registerTransformer();

    StyledString highlightedString(const QString &text) const;
    // A string to its StyledString; anything else, a null string included, to none.
    QVariant transformedValue(const QVariant &value) const override;

private:
    SearchTermHighlighter m_highlighter;
    SearchTermHighlighter::Side m_side;
};
