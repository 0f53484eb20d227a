/*
 * Runs the look-up: it holds the term and the search mode, and turns them into a filter and an
 * ordering on a list of translation units. A change of term or the field's action starts a timer,
 * the timer leads to doLookup(), and applyLookup() sets ordering and filter, after which
 * resultsChanged() ends the search and may select the first hit. A table maps each mode to where
 * it looks and how it compares, and filtering, ordering and highlighting all read it. While a file
 * loads, the list stops following the store and look-ups wait until finishLoading().
 */
#include "LookupController.h"

#include "LookupSettings.h"
#include "LookupView.h"
#include "TMXPreparedSearch.h"
#include "TMXShownTextPredicate.h"
#include "TMXTuvWordMatching.h"
#include "TMXWordScorePredicate.h"
#include "TMXWordScoreSortDescriptor.h"

#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXModel.h>
#include <store/TMXModelObject.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXSegmentMarkup.h>

#include <text/TMXStringExtensions.h>

#include <foundation/Settings.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <iterator>
#include <optional>
#include <utility>

namespace {
LookupController *s_sharedInstance = nullptr;

constexpr TextCompare::Options kCaseAndDiacritics = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;

// The first three look for the term as one string in the named text; Relevance works with the
// words of the term and also changes the ordering.
enum class Where { Source, Target, AnyVariant, Relevance };

// One row of the search-mode table.
struct SearchModeRow
{
    Where where;
    TextCompare::Options options;
    bool allWords = false; // relevance modes: every term word required
};

std::optional<SearchModeRow> rowOfMode(SearchMode mode)
{
    // A mode's number is its index here, so a row put in the middle would shift every later mode.
    // The assertion below checks the number of rows, not their order.
    static const SearchModeRow table[] = { // by the mode's number
        {Where::Source, TextCompare::CaseInsensitive},         // 0
        {Where::Source, TextCompare::Exact},                   // 1
        {Where::Source, kCaseAndDiacritics},                   // 2
        {Where::Target, TextCompare::CaseInsensitive},         // 3
        {Where::Target, TextCompare::Exact},                   // 4
        {Where::Target, kCaseAndDiacritics},                   // 5
        {Where::AnyVariant, TextCompare::CaseInsensitive},     // 6
        {Where::AnyVariant, TextCompare::Exact},               // 7
        {Where::AnyVariant, kCaseAndDiacritics},               // 8
        {Where::Relevance, TextCompare::CaseInsensitive},      // 9
        {Where::Relevance, TextCompare::Exact},                // 10
        {Where::Relevance, kCaseAndDiacritics},                // 11
        {Where::Relevance, TextCompare::CaseInsensitive, true}, // 12
        {Where::Relevance, kCaseAndDiacritics, true},          // 13
    };
    static_assert(std::size(table) == SearchModeCount);
    const int number = int(mode);
    // An enum can hold a number outside the table, for example from a cast. Callers take the empty
    // result as no filter, no highlighting and index order.
    if (number < 0 || number >= SearchModeCount)
        return std::nullopt;
    return table[number];
}

// Ranges found in a segment as it is shown (without its markup), given as ranges of the segment.
template<typename Find>
QList<TextRange> rangesInShownText(const QString &segment, const Find &find)
{
    // Without an opening bracket there is no markup, so the shown text is the segment itself and
    // no mapping has to be built.
    if (!segment.contains(u'<'))
        return find(segment);
    const TMXSegmentMarkup::MarkupFreeText shown(segment);
    QList<TextRange> ranges = find(shown.text());
    // Positions found in the shown text do not count the markup before them, so they are mapped
    // back before a caller applies them to the segment.
    for (TextRange &range : ranges)
        range = shown.segmentRange(range);
    return ranges;
}

QList<TextRange> firstOccurrence(const QString &string, const QString &term, TextCompare::Options options)
{
    return rangesInShownText(string, [&](const QString &shown) {
        const TextRange found = TextCompare::find(shown, term, options);
        return found.isFound() ? QList<TextRange>{found} : QList<TextRange>{};
    });
}

bool searchWhileTyping()
{
    return Settings::shared().boolValue(LookupSettings::kSearchWhileTyping);
}

QString trimmedTerm(const QString &term)
{
    return TMXStringExtensions::stringByTrimmingWhitespace(term.trimmed());
}

// The beginning of a term too long to look up, ending on a whole character.
QString boundedTerm(const QString &term)
{
    const QString trimmed = trimmedTerm(term);
    if (trimmed.size() <= LookupController::MaximumTermLength)
        return trimmed;
    qsizetype length = LookupController::MaximumTermLength;
    // A high surrogate as the last kept unit has its other half beyond the cut, so it is dropped
    // too and the term ends one unit shorter.
    if (trimmed.at(length - 1).isHighSurrogate())
        --length;
    // The cut can fall just after a space between words, hence the second trimming.
    return trimmedTerm(trimmed.first(length));
}
} // namespace

// The store must not be null here, because its model is read to set up the result list; later uses
// do check for null. The relevance descriptor starts with an empty term and gets its real one from
// orderingForLookup().
LookupController::LookupController(RecordStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prepared(new TMXPreparedSearch(store, this))
    , m_results(new RecordListController(store, store->model().tu(), this))
    , m_indexSortDescriptor(QStringLiteral("index"), true)
    , m_relevanceSortDescriptor(std::make_shared<TMXWordScoreSortDescriptor>(QString(), TextCompare::Exact))
{
    // The first controller made becomes the shared one and later ones leave it in place. Its
    // destructor clears the pointer, and controllers that already exist do not take over.
    if (!s_sharedInstance)
        s_sharedInstance = this;
    m_relevanceSortDescriptor->setPreparedSearch(m_prepared);
    m_lookupTimer.setSingleShot(true);
    connect(&m_lookupTimer, &QTimer::timeout, this, &LookupController::searchTimerFired);
    // Every rearrangement of the list arrives here, whatever caused it; resultsChanged() itself
    // tells the outcome of a look-up from other changes.
    connect(m_results, &ListController::arrangedObjectsChanged, this, &LookupController::resultsChanged);
    connect(m_prepared, &TMXPreparedSearch::preparingInBackgroundChanged, this,
            &LookupController::isPreparingSearchChanged);
}

LookupController::~LookupController()
{
    if (s_sharedInstance == this)
        s_sharedInstance = nullptr;
}

LookupController *LookupController::sharedInstance()
{
    return s_sharedInstance;
}

void LookupController::setView(LookupView *view)
{
    m_view = view;
    if (m_view)
        m_view->setSearchPlaceholder(tr("Search"));
}

void LookupController::setTermToLookup(const QString &term)
{
    const QString bounded = term.isNull() ? QString() : boundedTerm(term);
    if (bounded != m_termToLookup) {
        m_termToLookup = bounded;
        Q_EMIT termToLookupChanged();
    }
    // The timer starts even if the bounded term is the same as before. With searching while typing
    // off, the term is just stored until searchFieldAction().
    if (searchWhileTyping())
        updateSearchTimer();
}

void LookupController::setSearchMode(SearchMode mode)
{
    if (mode == m_searchMode)
        return;
    m_searchMode = mode;
    Q_EMIT searchModeDidChange();
}

// While a group is read the results stay as they were, and a look-up asked for waits for the
// end: the store is not ready to search, and a million units must not be fetched per batch.
void LookupController::setIsLoadingTMX(bool loading)
{
    if (loading == m_isLoadingTMX)
        return;
    m_isLoadingTMX = loading;
    if (loading) {
        // Search data prepared from the old contents would not match the store once units are
        // being added.
        m_prepared->drop();
        m_results->setFollowsStore(false);
    } else {
        // The loading flag is already false at this point, so a look-up asked for from here on
        // runs at once. Listeners hear of the end of loading after the list follows the store
        // again.
        finishLoading();
    }
    Q_EMIT isLoadingTMXChanged();
}

// The search data's preparation is asked for first, so that the list's filter, a prepared one
// too, answers plainly while it runs instead of preparing it all here. A look-up asked for
// during the load takes effect before the list takes in what was read: the list is arranged
// once, with its filter, not once with every unit and again for the term.
void LookupController::finishLoading()
{
    if (m_store)
        m_store->processPendingChanges(); // the last batch announced now, not after the preparing starts
    // Prepares for the comparison of the current mode, the one the next look-up will most likely
    // need; a mode without a row falls back to ignoring case.
    m_prepared->prepareInBackground(
        rowOfMode(m_searchMode).value_or(SearchModeRow{Where::Source, TextCompare::CaseInsensitive}).options);
    // Reading and clearing in one step keeps the request from being repeated after the next load.
    const bool lookUp = std::exchange(m_lookupAfterLoad, false);
    if (lookUp)
        applyLookup();
    m_results->setFollowsStore(true);
    // If taking in the units has already signalled a change, the search has ended and this call
    // does nothing.
    if (lookUp)
        resultsChanged(); // when the list had nothing new to take in
}

bool LookupController::isPreparingSearch() const
{
    return m_prepared->isPreparingInBackground();
}

void LookupController::setIsRelevanceSearch(bool on)
{
    if (on == m_isRelevanceSearch)
        return;
    m_isRelevanceSearch = on;
    Q_EMIT isRelevanceSearchChanged();
}

void LookupController::setIsSearching(bool on)
{
    if (on == m_isSearching)
        return;
    m_isSearching = on;
    Q_EMIT isSearchingChanged();
}

void LookupController::searchFieldAction()
{
    // With searching while typing on, setTermToLookup() has already started the timer.
    if (!searchWhileTyping())
        updateSearchTimer();
}

int LookupController::lookupDelayMilliseconds(SearchMode mode)
{
    // Relevance look-ups cost more, so wait a little longer.
    return isRelevanceMode(mode) ? 300 : 200;
}

void LookupController::updateSearchTimer()
{
    // With a delay of 200 ms, keystrokes at 0, 100 and 200 ms lead to one look-up, at 400 ms.
    m_lookupTimer.start(lookupDelayMilliseconds(m_searchMode)); // restarts a pending one
}

void LookupController::searchTimerFired()
{
    m_lookupTimer.stop();
    doLookup();
}

bool LookupController::isRelevanceMode(SearchMode mode)
{
    const std::optional<SearchModeRow> row = rowOfMode(mode);
    return row && row->where == Where::Relevance;
}

// Builds the filter that needs no prepared data. An unknown mode or an empty term gives a
// default-constructed predicate.
Predicate LookupController::filterForSearchMode(SearchMode mode, const QString &term)
{
    const std::optional<SearchModeRow> row = rowOfMode(mode);
    if (!row || term.isEmpty())
        return Predicate();
    using Field = TMXShownTextPredicate::Field;
    switch (row->where) {
    case Where::Source:
        return TMXShownTextPredicate::predicate(Field::SourceText, term, row->options);
    case Where::Target:
        return TMXShownTextPredicate::predicate(Field::TargetText, term, row->options);
    case Where::AnyVariant:
        return TMXShownTextPredicate::predicate(Field::AnyVariantText, term, row->options);
    case Where::Relevance:
        return TMXWordScorePredicate::predicate(term, row->options, row->allWords);
    }
    return Predicate();
}

Predicate LookupController::preparedFilterForSearchMode(SearchMode mode, const QString &term)
{
    using Field = TMXPreparedSearch::Field;
    const std::optional<SearchModeRow> row = rowOfMode(mode);
    if (!row || term.isEmpty())
        return filterForSearchMode(mode, term);
    // The plain filter goes along as the last argument, so that the prepared one has something to
    // fall back on while its data is not ready.
    if (row->where == Where::Relevance)
        return m_prepared->relevant(term, row->options, row->allWords, filterForSearchMode(mode, term));
    // Relevance has returned above, so what is neither source nor target here is any variant.
    const Field field = row->where == Where::Source ? Field::SourceText
        : row->where == Where::Target              ? Field::TargetText
                                                   : Field::AnyVariantText;
    return m_prepared->containing(field, term, row->options, filterForSearchMode(mode, term));
}

void LookupController::doLookup()
{
    if (m_isLoadingTMX) {
        // Repeated requests during a load merge into one, which uses the term and mode in force
        // when the load ends.
        m_lookupAfterLoad = true;
        return;
    }
    applyLookup();
    // Changes signalled inside applyLookup() were ignored, so the finished list is judged here;
    // this also ends a search whose filter changed nothing.
    resultsChanged();
}

// Filter and ordering take effect together, so the results are judged (and their first one
// selected) only once both apply: the relevance ordering is brought up to date before the
// filter arranges the list, and an arrangement in between does not count.
void LookupController::applyLookup()
{
    const bool hasTerm = !m_termToLookup.isEmpty();
    const Predicate filter = preparedFilterForSearchMode(m_searchMode, m_termToLookup);
    // An empty term turns this off even in a relevance mode, in step with the ordering, which is
    // then by index.
    setIsRelevanceSearch(hasTerm && isRelevanceMode(m_searchMode));
    setIsSearching(true);
    bool changedInPlace = false;
    // The flag for an in-place change is not needed here: the list already holds this same
    // descriptor object, so the arrangement that follows the new filter orders by the new term.
    const Ordering ordering = orderingForLookup(&changedInPlace);
    m_applyingLookup = true;
    m_results->setFilterPredicate(filter);
    // Needed just when the kind of ordering changes, such as from a source mode to a relevance
    // mode.
    if (ordering != m_appliedOrdering)
        applyOrdering(ordering);
    m_applyingLookup = false;
}

// Decides the ordering for the current term and mode and, for relevance, updates the shared
// descriptor. It does not touch the list; the caller applies the ordering, or rearranges when the
// flag reports a change.
LookupController::Ordering LookupController::orderingForLookup(bool *changedInPlace)
{
    *changedInPlace = false;
    const std::optional<SearchModeRow> row = rowOfMode(m_searchMode);
    // The descriptor is left as it was, so it keeps the term of the last relevance look-up while
    // the list is ordered by index.
    if (m_termToLookup.isEmpty() || !row || row->where != Where::Relevance)
        return Ordering::Index;
    // The all-words modes order like the shared-word ones; the descriptor recomputes its words
    // on a change.
    TMXWordScoreSortDescriptor &relevance = *m_relevanceSortDescriptor;
    // Taken before the setters run, because the descriptor is changed in place and its old state
    // is gone afterwards. Going from mode 9 to 11 keeps the term but changes the options, which
    // counts as a change.
    const QString termBefore = relevance.searchTerm();
    const TextCompare::Options optionsBefore = relevance.stringCompareOptions();
    const QStringList wordsBefore = relevance.uniqueWords(); // they follow the minimum word size too
    relevance.setStringCompareOptions(row->options);
    relevance.setSearchTerm(m_termToLookup);
    *changedInPlace = relevance.searchTerm() != termBefore || relevance.stringCompareOptions() != optionsBefore
                      || relevance.uniqueWords() != wordsBefore;
    return Ordering::Relevance;
}

void LookupController::applyOrdering(Ordering ordering)
{
    // Recorded so that later look-ups can tell whether the list needs other descriptors; set
    // descriptors through this method, or the record goes stale.
    m_appliedOrdering = ordering;
    if (ordering == Ordering::Relevance)
        m_results->setSortDescriptors({SortDescriptor(m_relevanceSortDescriptor)});
    else
        m_results->setSortDescriptors({m_indexSortDescriptor});
}

// Brings the ordering up to date without a new look-up, for instance after the minimum word size
// has changed: the filter stays and no search begins, so the first hit is not selected anew.
void LookupController::resetSortDescriptor()
{
    bool changedInPlace = false;
    const Ordering ordering = orderingForLookup(&changedInPlace);
    if (ordering != m_appliedOrdering)
        applyOrdering(ordering);
    else if (changedInPlace)
        m_results->rearrangeObjects(); // the same ordering object now orders differently
}

void LookupController::resultsChanged()
{
    if (m_applyingLookup || !m_isSearching)
        return; // only the first change after a look-up selects
    // Cleared before selecting, so that a later change of the list, such as units edited in the
    // store, does not move the user's selection back to the top.
    setIsSearching(false);
    if (Settings::shared().boolValue(LookupSettings::kSelectFirstSearchHit) && !m_results->arrangedObjects().isEmpty()) {
        m_results->setSelectionIndexes({0});
        if (m_view)
            m_view->scrollResultsToTop();
    }
}

void LookupController::searchModeChanged(SearchMode mode, const QString &title)
{
    // Signals only a real change, but the look-up below runs even when the same mode is chosen
    // again.
    setSearchMode(mode);
    if (m_view) {
        m_view->setSearchPlaceholder(title);
        m_view->setCheckedSearchMode(mode);
    }
    m_lookupTimer.stop(); // this look-up covers a pending one
    doLookup();
}

void LookupController::sourceLanguageChanged(const QString &code)
{
    if (!m_store)
        return;
    // The language is set on the store before fetching, so that the units are taken in under the
    // new one. No look-up starts here, so the filter object stays the same.
    TMXModelObject::setSourceLanguage(code, m_store);
    m_results->fetch();
}

void LookupController::targetLanguageChanged(const QString &code)
{
    if (!m_store)
        return;
    TMXModelObject::setTargetLanguage(code, m_store);
    m_results->fetch();
}

QList<TextRange> LookupController::highlightedSearchTermRangesInSourceString(const QString &string) const
{
    const std::optional<SearchModeRow> row = rowOfMode(m_searchMode);
    if (m_termToLookup.isEmpty() || !row)
        return {};
    switch (row->where) {
    case Where::Source:
    case Where::AnyVariant:
        return firstOccurrence(string, m_termToLookup, row->options);
    case Where::Relevance:
        // Relevance marks the term's words wherever they occur in the source text, not the term as
        // a whole, and passes on the minimum word size that relevance uses.
        return rangesInShownText(string, [&](const QString &shown) {
            return TMXStringExtensions::rangesForWords(
                TMXStringExtensions::uniqueWordsOfString(m_termToLookup, row->options), shown, row->options,
                TMXTuvWordMatching::minimumRelevanceWordSize());
        });
    case Where::Target:
        // Target modes mark nothing on the source side; their match is reported by the method for
        // the target string.
        break;
    }
    return {};
}

QList<TextRange> LookupController::highlightedSearchTermRangesInTargetString(const QString &string) const
{
    const std::optional<SearchModeRow> row = rowOfMode(m_searchMode);
    // Relevance modes are left out too, so on the target side nothing is marked for them.
    if (m_termToLookup.isEmpty() || !row || (row->where != Where::Target && row->where != Where::AnyVariant))
        return {};
    return firstOccurrence(string, m_termToLookup, row->options);
}

QList<TextRange> LookupController::highlightedEntireSearchTermRangesInSourceString(const QString &string) const
{
    const std::optional<SearchModeRow> row = rowOfMode(m_searchMode);
    // In the other modes the ordinary ranges already cover the whole term, so a second set matters
    // just for relevance, where those are single words.
    if (m_termToLookup.isEmpty() || string.isEmpty() || !row || row->where != Where::Relevance)
        return {};
    return rangesInShownText(string,
                             [&](const QString &shown) { return TextCompare::findAll(shown, m_termToLookup, row->options); });
}

QList<TextRange> LookupController::highlightedEntireSearchTermRangesInTargetString(const QString &) const
{
    // Whole-term ranges belong to the relevance modes, and those mark the source side alone.
    return {};
}

void LookupController::copySelectedTMXTUs(CopiedTexts texts)
{
    TabSeparatedText::UnitTextOptions options;
    switch (texts) {
    case CopiedTexts::SourceAndTarget:
        options.getSourceText = options.getTargetText = true;
        break;
    case CopiedTexts::AllVariants:
        // The source and target flags are set along with the one for all variants.
        options.allVariants = options.getSourceText = options.getTargetText = true;
        break;
    case CopiedTexts::Source:
        options.getSourceText = true;
        break;
    case CopiedTexts::Target:
        options.getTargetText = true;
        break;
    default:
        break;
    }
    // Upper-cased because the store holds its language codes that way. Without a view both codes
    // stay empty.
    options.sourceLanguage = m_view ? m_view->selectedSourceLanguageCode().toUpper() : QString();
    options.targetLanguage = m_view ? m_view->selectedTargetLanguageCode().toUpper() : QString();
    options.trimWhitespace = true;
    auto *data = new QMimeData;
    RecordClipboard::copyTUsFromSelectionOfArrayController(m_results, data, options);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
