/*
 * Gives the keys of two groups of settings as compile-time constants, without any logic. A value
 * is found by the string, not by the constant's name: renaming a constant is harmless once its
 * uses follow, but changing a string loses touch with values kept under the old one. The two
 * choices of units are numbered differently, 0 being the selected units in the batch modification
 * and all units in search and replace, so a value must not be carried from one to the other.
 */
#pragma once

#include <QLatin1String>

// The settings of the batch modification and of search and replace, each named once; the
// factory values are in the program's defaultPrefs.json.
namespace ModificationSettings {

// Batch modification: which units (0 selected, 1 displayed, 2 all; else none) and its steps.
inline constexpr QLatin1String kBatchAffectedTUs{"batchModify_AffectedTUs"};
inline constexpr QLatin1String kBatchRemoveNonSourceOrTargetVariants{"batchModify_RemoveNonSourceOrTargetVariants"};
inline constexpr QLatin1String kBatchRemoveSpecificVariants{"batchModify_RemoveSpecificVariants"};
// A language display name.
inline constexpr QLatin1String kBatchVariantToRemove{"batchModify_VariantToRemove"};
inline constexpr QLatin1String kBatchRemoveNumericVariants{"batchModify_RemoveNumericVariants"};
inline constexpr QLatin1String kBatchRemovePunctuationVariants{"batchModify_RemovePunctuationVariants"};
// A value of its own: setting both keys above does not set this one.
inline constexpr QLatin1String kBatchRemoveNumericOrPunctuationVariants{"batchModify_RemoveNumericOrPunctuationVariants"};
inline constexpr QLatin1String kBatchStripTags{"batchModify_StripTags"};
inline constexpr QLatin1String kBatchTrimVariants{"batchModify_TrimVariants"};
// Differs from kBatchRemoveNonSourceOrTargetVariants only in its ending. The two are separate
// settings, so take care which one a step reads.
inline constexpr QLatin1String kBatchRemoveNonSourceOrTargetTUVs{"batchModify_RemoveNonSourceOrTargetTUVs"};
inline constexpr QLatin1String kBatchRemoveEmptyTUs{"batchModify_RemoveEmptyTUs"};

// Search and replace.
inline constexpr QLatin1String kSearchFor{"searchReplace_SearchFor"};
inline constexpr QLatin1String kReplaceWith{"searchReplace_ReplaceWith"};
inline constexpr QLatin1String kCaseSensitive{"searchReplace_CaseSensitive"};
// 0 all units, 1 the displayed ones, 2 the selected ones; else none.
inline constexpr QLatin1String kTranslationUnitScope{"searchReplace_TranslationUnitScope"};
inline constexpr QLatin1String kInTUNotes{"searchReplace_InTUNotes"};
// The unit's key ends in "Notes" and this one in "NoteText", so neither can be formed from the
// other by swapping the prefix.
inline constexpr QLatin1String kVariantNoteText{"searchReplace_VariantNoteText"};
inline constexpr QLatin1String kInTUPropertyType{"searchReplace_InTUPropertyType"};
inline constexpr QLatin1String kVariantPropertyType{"searchReplace_VariantPropertyType"};
inline constexpr QLatin1String kInTUPropertyText{"searchReplace_InTUPropertyText"};
// The string has an underscore before "RestrictToType" that the constant's name lacks; the same
// holds for the "Type" key below and for the variant pair.
inline constexpr QLatin1String kInTUPropertyTextRestrictToType{"searchReplace_InTUPropertyText_RestrictToType"};
inline constexpr QLatin1String kInTUPropertyTextType{"searchReplace_InTUPropertyText_Type"};
inline constexpr QLatin1String kVariantPropertyText{"searchReplace_VariantPropertyText"};
inline constexpr QLatin1String kVariantPropertyTextRestrictToType{"searchReplace_VariantPropertyText_RestrictToType"};
// Separate from the unit's type key, so units and variants can each be restricted to a different
// type.
inline constexpr QLatin1String kVariantPropertyTextType{"searchReplace_VariantPropertyText_Type"};
inline constexpr QLatin1String kInTUIdentifier{"searchReplace_InTUIdentifier"};
inline constexpr QLatin1String kInTUDataType{"searchReplace_InTUDataType"};
inline constexpr QLatin1String kVariantDataType{"searchReplace_VariantDataType"};
inline constexpr QLatin1String kInTUCreationTool{"searchReplace_InTUCreationTool"};
inline constexpr QLatin1String kVariantCreationTool{"searchReplace_VariantCreationTool"};
inline constexpr QLatin1String kInTUCreator{"searchReplace_InTUCreator"};
inline constexpr QLatin1String kVariantCreator{"searchReplace_VariantCreator"};
inline constexpr QLatin1String kInTUChanger{"searchReplace_InTUChanger"};
inline constexpr QLatin1String kVariantChanger{"searchReplace_VariantChanger"};
inline constexpr QLatin1String kVariantLanguage{"searchReplace_VariantLanguage"};
// Shares most of its name with kSearchVariantTextScope, which holds a numbered choice of variants.
inline constexpr QLatin1String kVariantText{"searchReplace_VariantText"};
// 1: the variants of the document's source and target languages; else all.
inline constexpr QLatin1String kSearchVariantTextScope{"searchReplace_SearchVariantTextScope"};
// Reset with the others; no pass reads them.
inline constexpr QLatin1String kDocumentScope{"searchReplace_DocumentScope"};
// Unlike kVariantLanguage above, this belongs to the keys that are only reset, so changing its
// value has no effect on a pass.
inline constexpr QLatin1String kVariantLanguageScope{"searchReplace_VariantLanguageScope"};
inline constexpr QLatin1String kInTUSegmentType{"searchReplace_InTUSegmentType"};
inline constexpr QLatin1String kInTUOriginalFormat{"searchReplace_InTUOriginalFormat"};
inline constexpr QLatin1String kInTUSourceLanguage{"searchReplace_InTUSourceLanguage"};
inline constexpr QLatin1String kVariantSegmentType{"searchReplace_VariantSegmentType"};
// A key that gains a reader should move up out of this last group, so that the group's comment
// stays true.
inline constexpr QLatin1String kVariantOriginalFormat{"searchReplace_VariantOriginalFormat"};

} // namespace ModificationSettings
