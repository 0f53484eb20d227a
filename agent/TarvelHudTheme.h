#pragma once

#include <agent/agent_export.h>

#include <QColor>
#include <QGradientStops>
#include <QString>

/*
 * The colours of the lookup panel's dark, translucent HUD look, and the style sheet that gives
 * its controls that look. Each colour is made once and then reused.
 */
class TARVEL_AGENT_EXPORT TarvelHudTheme final
{
public:
    TarvelHudTheme() = delete;

    // Opacity of the panel's surfaces and of the control gradients.
    static constexpr qreal AlphaValue = 0.8;

    static const QColor &scrollerStroke();
    static const QColor &cellHighlightColor();
    static const QColor &cellSelectedTextColor();
    // Top to bottom: grey 0.251 to grey 0.15, at the theme's alpha.
    static const QGradientStops &normalGradient();

    static const QColor &windowBackgroundColor();
    static const QColor &titleBarColor();
    static const QColor &borderColor();
    static const QColor &textColor();
    static const QColor &dimTextColor();
    static const QColor &dividerColor();
    static const QColor &focusRingColor();

    // For the panel and every control in it.
    static const QString &styleSheet();
};
