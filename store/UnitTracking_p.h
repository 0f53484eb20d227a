#pragma once

#include <store/UnitTracking.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class RecordStore;
class TMXModelObject_TU;
class TMXModelObject_TUV;

namespace UnitTracking {

// Tells the unit's observers that a value derived from `key` changed.
void announce(TMXModelObject_TU &unit, const QString &key);

/*
 * What a store keeps so that units follow their variants: the variants' word caches, the
 * units that start following at the next turn of the main loop, and the reactions waiting
 * for that turn. A burst of edits gives one reaction per unit and variant; one deferred call
 * per store runs them all, and a reset drops them with the records.
 */
class State
{
public:
    struct WordCache
    {
        std::optional<QSet<QString>> words;
        std::optional<QSet<QString>> uniqueWords;
        std::optional<qint64> wordCount;
    };

    explicit State(RecordStore *store);
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State();

    WordCache &wordCache(const TMXModelObject_TUV *tuv) { return m_words[tuv]; }
    void dropWordCache(const TMXModelObject_TUV *tuv) { m_words.erase(tuv); }

    // A unit new to the store follows its variants from the next turn on.
    void unitInserted(TMXModelObject_TU *tu);
    // A variant's value changed on the observed path.
    void variantChanged(TMXModelObject_TUV *tuv, const QString &key);
    // Runs what waits for the next turn now (tests, and the store before it reports).
    void runPending();
    void clear();

private:
    void schedule();
    bool follows(const TMXModelObject_TU *tu, const TMXModelObject_TUV *tuv) const;
    // The reactions of a unit to its variant's new text and to its variants' new languages.
    static void tuvTextChanged(TMXModelObject_TU *tu, TMXModelObject_TUV *tuv);
    static void tuvLanguageChanged(TMXModelObject_TU *tu);

    RecordStore *m_store;
    std::unordered_map<const TMXModelObject_TUV *, WordCache> m_words;
    std::vector<TMXModelObject_TU *> m_startFollowing;
    std::vector<std::pair<TMXModelObject_TU *, TMXModelObject_TUV *>> m_textReactions;
    QSet<std::pair<const void *, const void *>> m_pendingText;
    std::vector<TMXModelObject_TU *> m_languageReactions;
    QSet<const void *> m_pendingLanguage;
    bool m_scheduled = false;
};

} // namespace UnitTracking
