#pragma once

#include <QtGlobal>

// Words and characters of some units: the words of their source- and target-language variants,
// and the words and characters of all their variants.
struct WordCounts
{
    qint64 sourceWords = 0;
    qint64 targetWords = 0;
    qint64 words = 0;
    qint64 characters = 0;

    WordCounts &operator+=(const WordCounts &other)
    {
        sourceWords += other.sourceWords;
        targetWords += other.targetWords;
        words += other.words;
        characters += other.characters;
        return *this;
    }
    WordCounts &operator-=(const WordCounts &other)
    {
        sourceWords -= other.sourceWords;
        targetWords -= other.targetWords;
        words -= other.words;
        characters -= other.characters;
        return *this;
    }
    friend bool operator==(const WordCounts &, const WordCounts &) = default;
};
