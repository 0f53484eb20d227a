#include "UnitTracking_p.h"

#include "RecordStore.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/DeferredCalls.h>

namespace {
constexpr const char *kAction = "unitTracking";
}

UnitTracking::UnitTracking(RecordStore *store)
    : m_store(store)
{
}

UnitTracking::~UnitTracking()
{
    DeferredCalls::cancel({m_store, kAction, nullptr});
}

void UnitTracking::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    DeferredCalls::schedule({m_store, kAction, nullptr}, [this] { runPending(); });
}

void UnitTracking::unitInserted(TMXModelObject_TU *tu)
{
    tu->setFollowsVariants(false);
    m_startFollowing.push_back(tu);
    schedule();
}

bool UnitTracking::follows(const TMXModelObject_TU *tu, const TMXModelObject_TUV *tuv) const
{
    return tu && tu->followsVariants() && tuv->isFollowed() && !tu->isTurningIntoFault() && !tu->isDeleted()
        && !tu->isFault() && !tuv->isDeleted() && !tuv->isFault();
}

void UnitTracking::variantChanged(TMXModelObject_TUV *tuv, const QString &key)
{
    const bool text = key == u"segValue";
    if (text)
        dropWordCache(tuv); // asked again within this turn, the words must be those of the new text
    if (!text && key != u"xml__lang")
        return;
    TMXModelObject_TU *tu = tuv->tu();
    if (!follows(tu, tuv))
        return;
    if (text && !m_pendingText.contains({tu, tuv})) {
        m_pendingText.insert({tu, tuv});
        m_textReactions.emplace_back(tu, tuv);
    } else if (!text && !m_pendingLanguage.contains(tu)) {
        m_pendingLanguage.insert(tu);
        m_languageReactions.push_back(tu);
    }
    schedule();
}

void UnitTracking::runPending()
{
    DeferredCalls::cancel({m_store, kAction, nullptr});
    m_scheduled = false;
    const auto starting = std::exchange(m_startFollowing, {});
    const auto texts = std::exchange(m_textReactions, {});
    const auto languages = std::exchange(m_languageReactions, {});
    m_pendingText.clear();
    m_pendingLanguage.clear();
    for (TMXModelObject_TU *tu : starting)
        tu->setFollowsVariants(true);
    for (const auto &[tu, tuv] : texts)
        tu->tuvTextChanged(tuv);
    for (TMXModelObject_TU *tu : languages)
        tu->tuvLanguageChanged();
}

void UnitTracking::clear()
{
    DeferredCalls::cancel({m_store, kAction, nullptr});
    m_scheduled = false;
    m_words.clear();
    m_startFollowing = {};
    m_textReactions = {};
    m_languageReactions = {};
    m_pendingText.clear();
    m_pendingLanguage.clear();
}
