#pragma once

#include <platform/platform_export.h>

#include <QList>
#include <Qt>

#include <span>

// Core X11 modifier masks and the arithmetic around them: a global grab must be repeated for
// each state of the lock modifiers, and which ModN is Num Lock depends on the server's
// modifier map.
class TARVEL_PLATFORM_EXPORT X11KeyModifiers final
{
public:
    static constexpr quint16 Shift = 0x01;
    static constexpr quint16 Lock = 0x02;
    static constexpr quint16 Control = 0x04;
    static constexpr quint16 Mod1 = 0x08;
    static constexpr quint16 Mod2 = 0x10;
    static constexpr quint16 Mod3 = 0x20;
    static constexpr quint16 Mod4 = 0x40;
    static constexpr quint16 Mod5 = 0x80;
    static constexpr quint16 AllModifiers = 0xff;

    // Shift, Control, Alt (Mod1) and Meta/Super (Mod4), the usual X11 assignment.
    static quint16 fromQt(Qt::KeyboardModifiers modifiers);

    // The masks to grab so that the combination works whatever the state of Caps Lock and
    // Num Lock: without, with either, with both; no mask twice.
    static QList<quint16> lockVariants(quint16 modifiers, quint16 numLockMask);

    // The modifiers of an event state that select a combination: everything but the locks
    // and the pointer-button and keyboard-group bits.
    static quint16 significant(quint16 state, quint16 numLockMask);

    // The modifier bits whose rows in a modifier map (8 rows of keycodesPerModifier keycodes,
    // row i being mask 1 << i, 0 for an unused slot) hold any of the given keycodes.
    static quint16 maskHoldingKeycodes(std::span<const quint8> modifierMap, int keycodesPerModifier,
                                       std::span<const quint8> keycodes);
};
