#pragma once

#include <lookup/lookup_export.h>

#include <lookup/SearchMode.h>

#include <QString>

/*
 * What the lookup controller needs of the lookup panel: its search field, the results table and
 * the two language lists. The panel implements it; the controller works without one.
 */
class TARVEL_LOOKUP_EXPORT LookupView
{
public:
    virtual ~LookupView();

    virtual void setSearchPlaceholder(const QString &placeholder) = 0;
    // The search field's mode menu shows this mode's entry checked and the others not (none
    // for a value outside the enumeration).
    virtual void setCheckedSearchMode(SearchMode mode) = 0;
    virtual void scrollResultsToTop() = 0;
    // The "languageCode" of the selected entry of each language list; empty when none.
    virtual QString selectedSourceLanguageCode() const = 0;
    virtual QString selectedTargetLanguageCode() const = 0;
};
