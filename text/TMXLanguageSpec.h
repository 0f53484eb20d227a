#pragma once

#include <QString>

// A row of the language lists: «English (EN-GB)», «en-GB», «EN-GB».
struct TMXLanguageSpec
{
    QString displayName;   // word-capitalised language name and `TMXCode`
    QString canonicalCode; // the canonical language identifier of the code
    QString TMXCode;       // `canonicalCode` upper-cased

    friend bool operator==(const TMXLanguageSpec &, const TMXLanguageSpec &) = default;
};
