/*
 * Gives the word counts of a unit's variants and passes changes in a variant on to whoever watches
 * the unit. A text or language change first announces the unit's keys that depend on it, then
 * enqueues a notification that carries the unit.
 */
#include "TMXModelObject_TU.h"

#include "TMXModelObject_TUV.h"

#include <foundation/NotificationQueue.h>

QString TMXModelObject_TU::tuTextChangedNotificationName()
{
    return QStringLiteral("tuTextChanged");
}

QString TMXModelObject_TU::tuLanguagesChangedNotificationName()
{
    return QStringLiteral("tuLanguagesChanged");
}

QString TMXModelObject_TU::tuvsChangedNotificationName()
{
    return QStringLiteral("tuvsChanged");
}

qint64 TMXModelObject_TU::sourceLanguageWordCount() const
{
    const TMXModelObject_TUV *tuv = sourceLanguageTuv();
    return tuv ? tuv->wordCount() : 0;
}

qint64 TMXModelObject_TU::targetLanguageWordCount() const
{
    const TMXModelObject_TUV *tuv = targetLanguageTuv();
    return tuv ? tuv->wordCount() : 0;
}

// Variants in further languages count too: with 5 source words, 6 target words and 4 in a third
// language this gives 15.
qint64 TMXModelObject_TU::totalWordCount() const
{
    qint64 total = 0;
    for (const TMXModelObject_TUV *tuv : m_tuvs)
        total += tuv->wordCount();
    return total;
}

void TMXModelObject_TU::observeTuvs(const QList<TMXModelObject_TUV *> &tuvs)
{
    for (TMXModelObject_TUV *tuv : m_tuvs) {
        // An empty list stands for all variants; listed ones that are not in this unit are passed
        // over.
        if (tuvs.isEmpty() || tuvs.contains(tuv))
            tuv->setFollowed(true);
    }
}

void TMXModelObject_TU::unobserveTuvs(const QList<TMXModelObject_TUV *> &tuvs)
{
    for (TMXModelObject_TUV *tuv : m_tuvs) {
        if (tuvs.isEmpty() || tuvs.contains(tuv))
            tuv->setFollowed(false);
    }
}

// A unit deleted since the change (an undo that takes back its creation) has nothing to show.
void TMXModelObject_TU::tuvTextChanged(TMXModelObject_TUV *tuv)
{
    if (isFault() || isDeleted() || !tuv || tuv->isFault())
        return;
    // Comes before the announcements, so that a count read in response is not one cached from the
    // old text.
    tuv->dropWordCaches();
    const auto announce = [this](const QString &key) {
        announceWillChange(key);
        announceDidChange(key);
    };
    // Target goes first: a variant that is both gets only this key. One that is neither announces
    // no key but still enqueues the notification.
    if (tuv == targetLanguageTuv())
        announce(QStringLiteral("targetLanguageTuv")); // and with it targetLanguageText
    else if (tuv == sourceLanguageTuv())
        announce(QStringLiteral("sourceLanguageText"));
    NotificationQueue::defaultQueue().enqueue({tuTextChangedNotificationName(), this, {}});
}

void TMXModelObject_TU::tuvLanguageChanged()
{
    if (isFault() || isDeleted())
        return;
    for (const QString &key : {QStringLiteral("segValuesAsLanguageKeyedDictionary"),
                               QStringLiteral("variantsAsLanguageKeyedDictionary")}) {
        announceWillChange(key);
        announceDidChange(key);
    }
    NotificationQueue::defaultQueue().enqueue({tuLanguagesChangedNotificationName(), this, {}});
}
