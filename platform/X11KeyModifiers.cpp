/*
 * Converts Qt modifiers to X11 masks, lists the masks to grab for a combination and strips an
 * event's state down to what can be compared with it. The functions are pure. maskHoldingKeycodes,
 * given Num Lock's keycodes, yields the numLockMask that lockVariants and significant expect.
 */
#include "X11KeyModifiers.h"

#include <algorithm>

quint16 X11KeyModifiers::fromQt(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= Shift;
    if (modifiers & Qt::ControlModifier)
        mask |= Control;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1;
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4;
    return mask;
}

QList<quint16> X11KeyModifiers::lockVariants(quint16 modifiers, quint16 numLockMask)
{
    QList<quint16> variants;
    // Control (0x04) with Num Lock on 0x10 gives 0x04, 0x06, 0x14 and 0x16. With a numLockMask of
    // 0 the last two repeat the first two, and 0x04 and 0x06 remain.
    for (const quint16 locks : {quint16(0), Lock, numLockMask, quint16(Lock | numLockMask)}) {
        const quint16 mask = modifiers | locks;
        if (!variants.contains(mask))
            variants.append(mask);
    }
    return variants;
}

quint16 X11KeyModifiers::significant(quint16 state, quint16 numLockMask)
{
    // With Num Lock on 0x10, state 0x116 (button 1, Num Lock, Caps Lock, Control) becomes 0x04.
    return state & AllModifiers & ~Lock & ~numLockMask;
}

quint16 X11KeyModifiers::maskHoldingKeycodes(std::span<const quint8> modifierMap,
                                             int keycodesPerModifier,
                                             std::span<const quint8> keycodes)
{
    quint16 mask = 0;
    if (keycodesPerModifier <= 0)
        return mask;
    // Only complete rows are read, so a map shorter than eight rows is never read past its end.
    const auto rows = std::min<std::size_t>(8, modifierMap.size() / std::size_t(keycodesPerModifier));
    for (std::size_t row = 0; row < rows; ++row) {
        const auto slots = modifierMap.subspan(row * std::size_t(keycodesPerModifier),
                                               std::size_t(keycodesPerModifier));
        const bool holds = std::any_of(slots.begin(), slots.end(), [&](quint8 code) {
            // Zero fills unused slots, so a zero among the wanted keycodes must not match them.
            return code != 0 && std::find(keycodes.begin(), keycodes.end(), code) != keycodes.end();
        });
        if (holds)
            mask |= quint16(1u << row);
    }
    return mask;
}
