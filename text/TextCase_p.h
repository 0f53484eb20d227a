#pragma once

#include <foundation/TextCompare.h>

#include <QSet>
#include <QString>
#include <QStringView>

namespace TextCase {

// Full lower case by the root locale's rules, which look at the characters around each one
// (a word-final «Σ» becomes «ς»); QString::toLower maps each character on its own.
QString lowercased(QStringView text);

// Upper-cases the character that starts at `at`, in place; its upper case may be longer.
void uppercaseCharacterAt(QString &text, qsizetype at);

// Calls `take` with each word whose key has not been met before: under CaseInsensitive the
// key is the word lower-cased, else the word itself. Diacritics play no part.
template<typename Words, typename Take>
void forEachUniqueWord(const Words &words, TextCompare::Options options, Take take)
{
    const bool foldCase = options & TextCompare::CaseInsensitive;
    QSet<QString> keys;
    for (const QString &word : words) {
        const qsizetype before = keys.size();
        keys.insert(foldCase ? word.toLower() : word);
        if (keys.size() != before)
            take(word);
    }
}

} // namespace TextCase
