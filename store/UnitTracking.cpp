/*
 * Collects changes to variants during one turn of the main loop and reacts to them together in the
 * next. A store's `State` is told of inserted units and changed variants, queues what concerns a
 * followed variant, and schedules a single deferred call. `runPending` then lets new units start
 * following and has the changed units announce their derived values and post notifications. Each
 * unit or variant is queued once per kind of change, however often it changed.
 */
#include "UnitTracking_p.h"

#include "RecordStore.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/DeferredCalls.h>
#include <foundation/NotificationQueue.h>

namespace {
// Together with the store it identifies the deferred call, so scheduling and cancelling must use
// the same pair.
constexpr const char *kAction = "unitTracking";

void setFollowed(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &tuvs, bool on)
{
    // Goes through the unit's own variants, so entries of `tuvs` that belong to another unit are
    // ignored.
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        if (tuvs.isEmpty() || tuvs.contains(tuv))
            tuv->setFollowed(on);
    }
}
} // namespace

void UnitTracking::announce(TMXModelObject_TU &unit, const QString &key)
{
    // For derived values, which have no setter to report them: nothing changes between the two
    // calls, but observers are told to read the value again.
    if (RecordStore *store = unit.store()) {
        store->announceWillChange(&unit, key);
        store->announceDidChange(&unit, key);
    }
}


namespace UnitTracking {
QString tuTextChangedNotificationName()
{
    return QStringLiteral("tuTextChanged");
}

QString tuLanguagesChangedNotificationName()
{
    return QStringLiteral("tuLanguagesChanged");
}

QString tuvsChangedNotificationName()
{
    return QStringLiteral("tuvsChanged");
}

void observeTuvs(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &tuvs)
{
    setFollowed(unit, tuvs, true);
}

void unobserveTuvs(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &tuvs)
{
    setFollowed(unit, tuvs, false);
}

State::State(RecordStore *store)
    : m_store(store)
{
}

State::~State()
{
    // The deferred call captures `this` and must not run once the state is gone.
    DeferredCalls::cancel({m_store, kAction, nullptr});
}

void State::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    DeferredCalls::schedule({m_store, kAction, nullptr}, [this] { runPending(); });
}

void State::unitInserted(TMXModelObject_TU *tu)
{
    // What is set while a new unit is being filled in this turn therefore queues no reactions.
    tu->setFollowsVariants(false);
    m_startFollowing.push_back(tu);
    schedule();
}

bool State::follows(const TMXModelObject_TU *tu, const TMXModelObject_TUV *tuv) const
{
    return tu && tu->followsVariants() && tuv->isFollowed() && !tu->isTurningIntoFault() && !tu->isDeleted()
        && !tu->isFault() && !tuv->isDeleted() && !tuv->isFault();
}

void State::variantChanged(TMXModelObject_TUV *tuv, const QString &key)
{
    const bool text = key == u"segValue";
    if (text)
        dropWordCache(tuv); // asked again within this turn, the words must be those of the new text
    if (!text && key != u"xml__lang")
        return;
    TMXModelObject_TU *tu = tuv->tu();
    if (!follows(tu, tuv))
        return;
    // The sets answer whether a change is already queued; the lists keep the order in which the
    // changes came.
    if (text && !m_pendingText.contains({tu, tuv})) {
        m_pendingText.insert({tu, tuv});
        m_textReactions.emplace_back(tu, tuv);
    } else if (!text && !m_pendingLanguage.contains(tu)) {
        m_pendingLanguage.insert(tu);
        m_languageReactions.push_back(tu);
    }
    schedule();
}

void State::runPending()
{
    DeferredCalls::cancel({m_store, kAction, nullptr});
    m_scheduled = false;
    // The queues are emptied before any reaction runs. A change made by a reaction lands in fresh
    // queues and schedules a new call, instead of altering the lists being walked.
    const auto starting = std::exchange(m_startFollowing, {});
    const auto texts = std::exchange(m_textReactions, {});
    const auto languages = std::exchange(m_languageReactions, {});
    m_pendingText.clear();
    m_pendingLanguage.clear();
    for (TMXModelObject_TU *tu : starting)
        tu->setFollowsVariants(true);
    for (const auto &[tu, tuv] : texts)
        tuvTextChanged(tu, tuv);
    for (TMXModelObject_TU *tu : languages)
        tuvLanguageChanged(tu);
}

// A unit deleted since the change (an undo that takes back its creation) has nothing to show.
void State::tuvTextChanged(TMXModelObject_TU *tu, TMXModelObject_TUV *tuv)
{
    if (tu->isFault() || tu->isDeleted() || !tuv || tuv->isFault())
        return;
    tuv->dropWordCaches();
    // A variant that is both target and source is announced as target alone.
    if (tuv == tu->targetLanguageTuv())
        announce(*tu, QStringLiteral("targetLanguageTuv")); // and with it targetLanguageText
    else if (tuv == tu->sourceLanguageTuv())
        announce(*tu, QStringLiteral("sourceLanguageText"));
    NotificationQueue::defaultQueue().enqueue({tuTextChangedNotificationName(), tu, {}});
}

void State::tuvLanguageChanged(TMXModelObject_TU *tu)
{
    if (tu->isFault() || tu->isDeleted())
        return;
    for (const QString &key : {QStringLiteral("segValuesAsLanguageKeyedDictionary"),
                               QStringLiteral("variantsAsLanguageKeyedDictionary")})
        announce(*tu, key);
    NotificationQueue::defaultQueue().enqueue({tuLanguagesChangedNotificationName(), tu, {}});
}

void State::clear()
{
    // Without the cancel, a call scheduled earlier would still run after the queues were emptied.
    DeferredCalls::cancel({m_store, kAction, nullptr});
    m_scheduled = false;
    m_words.clear();
    m_startFollowing = {};
    m_textReactions = {};
    m_languageReactions = {};
    m_pendingText.clear();
    m_pendingLanguage.clear();
}
} // namespace UnitTracking
