#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>

class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * Units follow their variants: at the next turn of the main loop after a followed variant's
 * text or language changed, the unit announces its derived values as changed and posts a
 * notification on the default queue. A unit follows its variants from the turn after it was
 * inserted; an operation that changes many variants at once can stop following them meanwhile.
 */
namespace UnitTracking {

// Posted by the unit whose variant's text changed (with no sender when a variant is added).
TARVEL_STORE_EXPORT QString tuTextChangedNotificationName();
// Posted by the unit whose variants' languages changed.
TARVEL_STORE_EXPORT QString tuLanguagesChangedNotificationName();
// Posted with no sender when variants are removed from a unit.
TARVEL_STORE_EXPORT QString tuvsChangedNotificationName();

// Start or stop following the given variants of the unit; none: all of them.
TARVEL_STORE_EXPORT void observeTuvs(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &tuvs = {});
TARVEL_STORE_EXPORT void unobserveTuvs(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &tuvs = {});

} // namespace UnitTracking
