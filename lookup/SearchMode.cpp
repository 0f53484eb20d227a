/*
 * Checks a number in 64 bits before narrowing it to a mode: 13 passes, 14 gives none.
 */
#include "SearchMode.h"

std::optional<SearchMode> searchModeFromNumber(qint64 number)
{
    if (number < 0 || number >= SearchModeCount)
        return std::nullopt;
    return SearchMode(number);
}
