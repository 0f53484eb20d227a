/*
 * Finds the variants of one document's store that hold the term and fit the language. The records
 * are cut into slices that are scanned in parallel, each collecting its own finds. Joining these
 * in slice order keeps the store's order, whichever thread finishes first.
 */
#include "CrossDocumentSearch.h"

#include "TMXDocument.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace {
// Large enough that handing a slice to a thread costs little beside scanning it.
constexpr qsizetype SliceSize = 1 << 14;

struct Slice
{
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<TMXModelObject_TUV *> found;
};

// Language codes are compared without regard to case (display names give them upper-cased),
// and a code holds its regional forms but not a longer code: "EN" holds "en-US", not "enm".
bool isInLanguage(const QString &language, const QString &code)
{
    if (!language.startsWith(code, Qt::CaseInsensitive))
        return false;
    // The prefix test has shown the language to be at least as long as the code, so with unequal
    // sizes the index is in range.
    return language.size() == code.size() || language[code.size()] == u'-' || language[code.size()] == u'_';
}

// Writes to its own slice only and shares the rest as const, so the threads need no lock.
void scan(Slice &slice, const RecordStore::RecordList &records, const TextCompare::Searcher &term, const QString &code)
{
    for (qsizetype i = slice.begin; i < slice.end; ++i) {
        auto *tuv = static_cast<TMXModelObject_TUV *>(records[i]);
        // The language is tested before the text is searched; an empty code lets every language
        // through.
        if (!code.isEmpty() && !isInLanguage(tuv->xml__lang(), code))
            continue;
        if (term.find(tuv->segView()).isFound())
            slice.found.push_back(tuv);
    }
}
} // namespace

TextCompare::Options CrossDocumentSearchSpec::compareOptions() const
{
    return matchCase ? TextCompare::Exact : TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
}

QString CrossDocumentSearchSpec::languageCode() const
{
    return sourceLanguage.isEmpty() ? QString()
                                    : TMXLanguageCodeTransformer::displayNameToLanguageCode(sourceLanguage, false);
}

std::vector<TMXModelObject_TUV *> CrossDocumentSearch::tuvsOfDocument(TMXDocument &document,
                                                                      const CrossDocumentSearchSpec &spec)
{
    if (spec.isEmpty())
        return {};
    const RecordStore &store = *document.store();
    const RecordStore::RecordList records = store.fetch(store.model().tuv());
    const TextCompare::Searcher term(spec.searchTerm, spec.compareOptions());
    const QString code = spec.languageCode();
    std::vector<Slice> slices;
    // The last slice is cut to what is left: 40000 records give 0 to 16384, 16384 to 32768 and
    // 32768 to 40000, each end excluded.
    for (qsizetype at = 0; at < records.size(); at += SliceSize)
        slices.push_back({at, std::min(at + SliceSize, records.size()), {}});
    // Blocks until every slice is done, which lets the lambda refer to locals.
    QtConcurrent::blockingMap(slices, [&](Slice &slice) { scan(slice, records, term, code); });
    std::vector<TMXModelObject_TUV *> found;
    found.reserve(std::accumulate(slices.cbegin(), slices.cend(), size_t(0),
                                  [](size_t n, const Slice &s) { return n + s.found.size(); }));
    for (const Slice &slice : slices)
        found.insert(found.end(), slice.found.cbegin(), slice.found.cend());
    return found;
}
