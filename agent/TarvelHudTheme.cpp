/*
 * Supplies the panel's colours and turns them into the one style sheet its controls use. Each
 * colour sits in a function-local static, so it is made at the first call, in whatever order
 * callers ask, and the returned reference stays good while the program runs. makeStyleSheet()
 * reads these same accessors, writes them as text through css() and verticalGradient(), and fills
 * a numbered template with them. styleSheet() keeps that text, so it is put together once.
 */
#include "TarvelHudTheme.h"

namespace {
// Alpha is written on the 0 to 255 scale, like the other channels: borderColor(), white at 0.22,
// becomes rgba(255, 255, 255, 56).
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The coordinates are fractions of the painted box, so the stops run from its top edge (0) to its
// bottom edge (1) at any height.
QString verticalGradient(const QGradientStops &stops)
{
    QString stopList;
    // Each stop brings its own leading comma, because the list is put straight after "y2:1" below.
    // The first stop of normalGradient() gives ", stop:0 rgba(64, 64, 64, 204)".
    for (const QGradientStop &stop : stops)
        stopList += QStringLiteral(", stop:%1 %2").arg(stop.first).arg(css(stop.second));
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1%1)").arg(stopList);
}

// Level and alpha both run from 0 to 1; without an alpha the grey is opaque.
QColor grey(qreal level, qreal alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

QString makeStyleSheet()
{
    const QString text = css(TarvelHudTheme::textColor());
    const QString dimText = css(TarvelHudTheme::dimTextColor());
    const QString border = css(TarvelHudTheme::borderColor());
    const QString highlight = css(TarvelHudTheme::cellHighlightColor());
    const QString selectedText = css(TarvelHudTheme::cellSelectedTextColor());
    const QString gradient = verticalGradient(TarvelHudTheme::normalGradient());
    const QString stroke = css(TarvelHudTheme::scrollerStroke());
    // Black at 0.3 darkens whatever lies beneath, which makes text fields look sunken at any panel
    // colour.
    const QString well = css(grey(0.0, 0.3));
    // Almost opaque, unlike the panel: menus, tool tips and drop-down lists open over other text,
    // which would otherwise show through.
    const QString menu = css(grey(0.16, 0.97));

    // Where two rules match a control equally well, the later one wins. QLabel must therefore stay
    // below QWidget to get the dim colour, and the :disabled and :selected item rules below the
    // plain item rule.
    const QString sheet = QStringLiteral(R"(
QWidget { color: %1; }
QLabel { color: %2; }
QLineEdit {
  background: %3; border: 1px solid %4; border-radius: 10px;
  padding: 2px 6px; selection-background-color: %5; selection-color: %6;
}
QLineEdit:focus { border-color: %7; }
QComboBox {
  background: %8; border: 1px solid %4; border-radius: 4px; padding: 1px 20px 1px 6px;
  selection-background-color: %5;
}
QComboBox:disabled { color: %2; }
QComboBox::drop-down { border: none; width: 18px; }
QComboBox::down-arrow { image: none; }
QComboBox QAbstractItemView {
  background: %9; border: 1px solid %4; color: %1; outline: none;
  selection-background-color: %5; selection-color: %6;
}
QTableView {
  background: transparent; alternate-background-color: rgba(255, 255, 255, 10);
  border: 1px solid %4; gridline-color: transparent; outline: none;
  selection-background-color: %5; selection-color: %6;
}
QHeaderView { background: transparent; }
QHeaderView::section {
  background: %8; color: %1; border: none; border-right: 1px solid %4;
  border-bottom: 1px solid %4; padding: 1px 6px;
}
QTableCornerButton::section { background: %8; border: none; }
QTextEdit {
  background: %3; border: 1px solid %4; border-radius: 4px;
  selection-background-color: %5; selection-color: %6;
}
QScrollBar:vertical { background: transparent; width: 10px; margin: 1px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 1px; }
QScrollBar::handle {
  background: rgba(255, 255, 255, 50); border: 1px solid %10; border-radius: 4px;
  min-height: 20px; min-width: 20px;
}
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolButton { background: transparent; border: none; border-radius: 3px; padding: 1px; }
QToolButton:hover { background: rgba(255, 255, 255, 40); }
QToolButton:pressed { background: rgba(255, 255, 255, 70); }
QToolButton::menu-indicator { image: none; width: 0px; }
QToolButton[hudPushButton="true"] {
  background: %8; border: 1px solid %4; border-radius: 4px; padding: 1px 8px;
}
QMenu { background: %9; border: 1px solid %4; padding: 3px 0px; }
QMenu::item { padding: 3px 20px 3px 22px; color: %1; }
QMenu::item:selected { background: %5; color: %6; }
QMenu::item:disabled { color: %2; }
QMenu::separator { height: 1px; background: %4; margin: 3px 6px; }
QToolTip { background: %9; color: %1; border: 1px solid %4; }
)");
    // A single arg() call replaces all markers in one pass and reads %10 as ten, not as %1 and a
    // 0. Values go by position: the focus ring is %7, the gradient %8, the menu %9, the stroke
    // %10. Add new ones at the end, or renumber the template.
    return sheet.arg(text, dimText, well, border, highlight, selectedText, css(TarvelHudTheme::focusRingColor()),
                     gradient, menu, stroke);
}
} // namespace

const QColor &TarvelHudTheme::scrollerStroke()
{
    static const QColor color = grey(0.5);
    return color;
}

const QColor &TarvelHudTheme::cellHighlightColor()
{
    static const QColor color = QColor::fromRgbF(0.449f, 0.461f, 0.488f, 1.0f);
    return color;
}

const QColor &TarvelHudTheme::cellSelectedTextColor()
{
    static const QColor color(Qt::white);
    return color;
}

// Goes into the style sheet as the background of combo boxes, header sections and push buttons
// alike.
const QGradientStops &TarvelHudTheme::normalGradient()
{
    static const QGradientStops stops{{0.0, grey(0.251, AlphaValue)}, {1.0, grey(0.15, AlphaValue)}};
    return stops;
}

const QColor &TarvelHudTheme::windowBackgroundColor()
{
    // A little denser than the controls, so that what lies behind does not crowd the results.
    static const QColor color = grey(0.07, 0.88);
    return color;
}

const QColor &TarvelHudTheme::titleBarColor()
{
    static const QColor color = grey(0.22, AlphaValue);
    return color;
}

// Translucent white lightens what it is drawn on, so one value suits the fields, the menus and the
// table.
const QColor &TarvelHudTheme::borderColor()
{
    static const QColor color = grey(1.0, 0.22);
    return color;
}

const QColor &TarvelHudTheme::textColor()
{
    static const QColor color(Qt::white);
    return color;
}

// Marks labels as well as disabled combo boxes and menu items, so a change here shows in all of
// them.
const QColor &TarvelHudTheme::dimTextColor()
{
    static const QColor color = grey(1.0, 0.7);
    return color;
}

// Painted by the split view's own handles; the style sheet does not use it.
const QColor &TarvelHudTheme::dividerColor()
{
    static const QColor color = grey(2.0 / 3.0);
    return color;
}

const QColor &TarvelHudTheme::focusRingColor()
{
    static const QColor color(0x5e, 0x9e, 0xff);
    return color;
}

// The first call builds the text from the colours above; later calls return the same string.
const QString &TarvelHudTheme::styleSheet()
{
    static const QString sheet = makeStyleSheet();
    return sheet;
}
