#pragma once

#include <lookup/lookup_export.h>

#include <lookup/SearchMode.h>

#include <foundation/Predicate.h>
#include <foundation/SortDescriptor.h>
#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class LookupView;
class RecordListController;
class RecordStore;
class TMXPreparedSearch;
class TMXWordScoreSortDescriptor;

/*
 * The lookup controller: turns the search term and the search mode into the filter
 * and the ordering of the result list, the units of one store. Typing starts a short delay, so
 * a burst of changes runs one look-up after the last. It tells the highlighting which ranges of
 * a shown text match, copies the selected results, and applies a new source or target language
 * to the store. Main thread only.
 */
class TARVEL_LOOKUP_EXPORT LookupController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString termToLookup READ termToLookup WRITE setTermToLookup NOTIFY termToLookupChanged)
    Q_PROPERTY(SearchMode searchMode READ searchMode WRITE setSearchMode NOTIFY searchModeDidChange)
    Q_PROPERTY(bool isRelevanceSearch READ isRelevanceSearch NOTIFY isRelevanceSearchChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool isLoadingTMX READ isLoadingTMX WRITE setIsLoadingTMX NOTIFY isLoadingTMXChanged)
public:
    // What a copy of the selected results holds; the copy menu's entries in their order.
    enum class CopiedTexts { SourceAndTarget, AllVariants, Source, Target };

    // The longest term looked up, in UTF-16 units: a selection beyond a few paragraphs is no
    // term, and a look-up's cost grows with the term's length while the main thread waits.
    static constexpr qsizetype MaximumTermLength = 4096;

    // The result list holds the units of `store` (not null).
    explicit LookupController(RecordStore *store, QObject *parent = nullptr);
    ~LookupController() override;

    // The first controller made and still alive; none before.
    static LookupController *sharedInstance();

    RecordListController *resultList() const { return m_results; }
    LookupView *view() const { return m_view; }
    // Not owned; the placeholder becomes "Search".
    void setView(LookupView *view);

    const QString &termToLookup() const { return m_termToLookup; }
    // Trimmed of white space and line ends and cut to `MaximumTermLength` (never inside a
    // surrogate pair); starts the delay when "searchWhileTyping" is on. Every way a term comes
    // in (the search field, the hot key, other programs) ends here.
    void setTermToLookup(const QString &term);
    SearchMode searchMode() const { return m_searchMode; }
    void setSearchMode(SearchMode mode);
    bool isRelevanceSearch() const { return m_isRelevanceSearch; }
    bool isSearching() const { return m_isSearching; }
    bool isLoadingTMX() const { return m_isLoadingTMX; }
    // While loading, the result list does not follow the store and look-ups wait for the end.
    void setIsLoadingTMX(bool loading);
    bool isLookupPending() const { return m_lookupTimer.isActive(); }
    // The search data of the store is being prepared on its own thread; look-ups meanwhile
    // answer from the plain filters.
    bool isPreparingSearch() const;

    // The search field's action: it comes on Return when "searchWhileTyping" is off, and on
    // every change (after the term setter started the delay) when it is on.
    void searchFieldAction();
    void updateSearchTimer();
    void searchTimerFired();
    void doLookup();
    void resetSortDescriptor();
    // A choice from the search field's mode menu; looks up at once.
    void searchModeChanged(SearchMode mode, const QString &title);
    // Every header of the store takes the language; the result list fetches again.
    void sourceLanguageChanged(const QString &code);
    void targetLanguageChanged(const QString &code);

    QList<TextRange> highlightedSearchTermRangesInSourceString(const QString &string) const;
    QList<TextRange> highlightedSearchTermRangesInTargetString(const QString &string) const;
    // Every occurrence of the whole term, in the relevance modes only.
    QList<TextRange> highlightedEntireSearchTermRangesInSourceString(const QString &string) const;
    QList<TextRange> highlightedEntireSearchTermRangesInTargetString(const QString &string) const;

    // To the general clipboard; a value outside the enumeration copies no text.
    void copySelectedTMXTUs(CopiedTexts texts);

    // The filter of a mode for a non-empty term; every unit for a value outside the enumeration.
    static Predicate filterForSearchMode(SearchMode mode, const QString &term);
    // The same filter, answered from the store's prepared texts where the mode searches text.
    Predicate preparedFilterForSearchMode(SearchMode mode, const QString &term);
    TMXPreparedSearch *preparedSearch() const { return m_prepared; }
    static bool isRelevanceMode(SearchMode mode);
    static int lookupDelayMilliseconds(SearchMode mode);

Q_SIGNALS:
    void termToLookupChanged();
    void searchModeDidChange(); // searchModeChanged is the menu command
    void isRelevanceSearchChanged();
    void isSearchingChanged();
    void isLoadingTMXChanged();
    void isPreparingSearchChanged();

private:
    enum class Ordering { None, Index, Relevance };

    // The ordering the term and mode call for, with the relevance ordering brought up to date;
    // `changedInPlace` tells whether that changed the order it gives.
    Ordering orderingForLookup(bool *changedInPlace);
    void applyOrdering(Ordering ordering);
    void finishLoading();
    void applyLookup();
    void resultsChanged();
    void setIsRelevanceSearch(bool on);
    void setIsSearching(bool on);

    QPointer<RecordStore> m_store;
    TMXPreparedSearch *m_prepared; // before the result list: it hears of a change first
    RecordListController *m_results;
    LookupView *m_view = nullptr;
    QString m_termToLookup;
    SearchMode m_searchMode = SearchMode::SourceContainsIgnoringCase;
    bool m_isRelevanceSearch = false;
    bool m_isSearching = false;
    bool m_isLoadingTMX = false;
    bool m_applyingLookup = false;
    bool m_lookupAfterLoad = false;
    QTimer m_lookupTimer;
    SortDescriptor m_indexSortDescriptor;
    std::shared_ptr<TMXWordScoreSortDescriptor> m_relevanceSortDescriptor;
    Ordering m_appliedOrdering = Ordering::None;
};
