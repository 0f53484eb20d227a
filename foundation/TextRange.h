#pragma once

#include <QtGlobal>

// A range of UTF-16 code units in a text. Not found is the location 2147483647 with length 0.
struct TextRange
{
    static constexpr qsizetype NotFound = 2147483647;

    qsizetype location = NotFound;
    qsizetype length = 0;

    constexpr bool isFound() const { return location != NotFound; }
    constexpr qsizetype end() const { return location + length; }
    friend constexpr bool operator==(const TextRange &, const TextRange &) = default;
};
