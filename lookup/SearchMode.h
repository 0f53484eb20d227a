#pragma once

#include <lookup/lookup_export.h>

#include <QtGlobal>

#include <optional>

/*
 * The look-up's search modes, in the order of the panel's mode menu: the source, the target or
 * any variant contains the term, each ignoring case, exactly, or ignoring case and accents; then
 * the relevance modes, which order the units by the term words they share. The numbers are
 * what the menu's entries carry and what `tarvel-cli -m` takes; everywhere else a mode is one
 * of these.
 */
enum class SearchMode : int {
    SourceContainsIgnoringCase,
    SourceContainsExact,
    SourceContainsIgnoringCaseAndAccents,
    TargetContainsIgnoringCase,
    TargetContainsExact,
    TargetContainsIgnoringCaseAndAccents,
    AnyLanguageContainsIgnoringCase,
    AnyLanguageContainsExact,
    AnyLanguageContainsIgnoringCaseAndAccents,
    SourceSharesWordIgnoringCase,
    SourceSharesWordExact,
    SourceSharesWordIgnoringCaseAndAccents,
    SourceHasAllWordsIgnoringCase,
    SourceHasAllWordsIgnoringCaseAndAccents,
};

inline constexpr int SearchModeCount = int(SearchMode::SourceHasAllWordsIgnoringCaseAndAccents) + 1;

// The mode numbered `number`; none outside 0 to 13.
TARVEL_LOOKUP_EXPORT std::optional<SearchMode> searchModeFromNumber(qint64 number);
