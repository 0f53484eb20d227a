#pragma once

#include <QLatin1String>

// The settings keys of the editing and clipboard commands; unset, each reads as false or 0.
namespace EditingSettings {

// A double-click in one table moves to the other (the unit's variant, or back to the units)
// instead of editing in place.
inline constexpr QLatin1String kTableClickMoves{"tableClickMoves"};
// The units the add-notes dialog changes, `AddNotesAffects`.
inline constexpr QLatin1String kAddNoteAffects{"addNoteAffects"};
// 1: the listed notes replace a unit's notes; otherwise they are added.
inline constexpr QLatin1String kAddNoteMode{"addNoteMode"};
// The notes to add: maps of "xml__lang", "o_encoding" and "nodeValue".
inline constexpr QLatin1String kPasteNotesToAdd{"pasteNotesToAdd"};
// The tab-separated copy takes blanks off either end of each text.
inline constexpr QLatin1String kTrimWhitespace{"trimWhitespace"};
// A pasted variant replaces the unit's variant of its language instead of joining it.
inline constexpr QLatin1String kReplaceDroppedTuvsWithSameLanguage{"replaceDroppedTuvsWithSameLanguage"};

enum AddNotesAffects { SelectedUnits = 0, DisplayedUnits = 1, AllUnits = 2 };
inline constexpr int AddNoteModeReplace = 1;

} // namespace EditingSettings
