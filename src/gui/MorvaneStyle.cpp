/*
 * Adapts the Fusion style that it wraps as a proxy. Most requests pass through to that base style.
 * The overrides intercept focus and default-button frames, the disabled-text etching hint and the
 * sub-control rectangles of group boxes. The focus frame's colour is derived from the palette's
 * button colour. Group-box title and check-box rectangles are measured with a bold copy of the
 * widget's font and lifted by TITLE_RAISE.
 */
#include "MorvaneStyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// The group-box title and check box are raised this far into the frame's top margin.
int const TITLE_RAISE = 16;
// A flat group box indents its contents this far from its left edge.
int const FLAT_CONTENTS_INDENT = 16;

// Multiplies the button colour's saturation by 1.9 (capped at 255) and its value by 0.7, then
// darkens the result by a further factor of 1.2. Example: saturation 100 and value 200 become 190
// and 140, and darker(120) then brings the value to 116.
QColor focusFrameColor(QPalette const& palette)
{
    int hue = 0;
    int saturation = 0;
    int value = 0;
    palette.color(QPalette::Button).getHsv(&hue, &saturation, &value);
    int const strongerSaturation = std::min(255, static_cast<int>(saturation * 1.9));
    int const darkerValue = std::min(255, static_cast<int>(value * 0.7));
    return QColor::fromHsv(hue, strongerSaturation, darkerValue).darker(120);
}

}

MorvaneStyle::MorvaneStyle()
    : QProxyStyle(QStyleFactory::create("Fusion"))
{
}

// The empty overrides skip the base style's per-widget polishing and unpolishing.
void MorvaneStyle::polish(QWidget*)
{
}

void MorvaneStyle::unpolish(QWidget*)
{
}

// Leaves the palette as given instead of letting the base style adjust it.
void MorvaneStyle::polish(QPalette&)
{
}

int MorvaneStyle::styleHint(StyleHint hint, QStyleOption const* option, QWidget const* widget,
                            QStyleHintReturn* returnData) const
{
    // Zero turns off the etched shadow under disabled text.
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void MorvaneStyle::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                                 QWidget const* widget) const
{
    if (element == PE_FrameFocusRect || element == PE_FrameDefaultButton) {
        drawKeyboardFocusFrame(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A dotted one-pixel frame, drawn only for a focus-rectangle option after keyboard navigation; a
// default-button frame (a button option) is therefore never drawn.
void MorvaneStyle::drawKeyboardFocusFrame(QStyleOption const* option, QPainter* painter) const
{
    auto const* focusOption = qstyleoption_cast<QStyleOptionFocusRect const*>(option);
    if (!focusOption || focusOption->version < 1 || !(focusOption->state & State_KeyboardFocusChange))
        return;

    QRect const& r = focusOption->rect;
    painter->save();
    // With a transparent background, the gaps of the dotted brush stay unpainted. With the brush
    // origin at the rectangle's corner, the dot pattern stays aligned with the frame wherever it
    // is drawn.
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setBrush(QBrush(focusFrameColor(focusOption->palette), Qt::Dense4Pattern));
    painter->setBrushOrigin(r.topLeft());
    painter->setPen(Qt::NoPen);
    // Four one-pixel strips, filled by the brush with no pen, form the edges; right() and bottom()
    // are the last pixels inside the rectangle.
    painter->drawRect(QRect(r.left(), r.top(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.bottom(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.top(), 1, r.height()));
    painter->drawRect(QRect(r.right(), r.top(), 1, r.height()));
    painter->restore();
}

QRect MorvaneStyle::subControlRect(ComplexControl control, QStyleOptionComplex const* option,
                                   SubControl subControl, QWidget const* widget) const
{
    // The base rectangle is computed first, so every path can fall back to it.
    QRect const baseRect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_GroupBox)
        return baseRect;
    return groupBoxSubControlRect(option, subControl, widget, baseRect);
}

QRect MorvaneStyle::groupBoxSubControlRect(QStyleOptionComplex const* option, SubControl subControl,
                                           QWidget const* widget, QRect const& baseRect) const
{
    auto const* groupBoxOption = qstyleoption_cast<QStyleOptionGroupBox const*>(option);
    if (!groupBoxOption || groupBoxOption->version < 1)
        return baseRect;

    if (subControl == SC_GroupBoxFrame)
        return baseRect;
    if (subControl == SC_GroupBoxContents) {
        if (!(groupBoxOption->features & QStyleOptionFrame::Flat))
            return baseRect;
        // For a flat box with a title, the contents begin below the title height plus a margin
        // that depends on the label's vertical alignment. With a 14-pixel font and centred
        // alignment, that is 7 + 14 = 21. Without a title, the contents start at 0. This top is
        // absolute, not offset by the rectangle's top.
        int titleHeight = 0;
        int topMargin = 0;
        if (!groupBoxOption->text.isEmpty()) {
            // The alignment is asked of the base style, not of this proxy.
            int const alignment =
                baseStyle()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, groupBoxOption, widget);
            titleHeight = groupBoxOption->fontMetrics.height();
            if (alignment & Qt::AlignVCenter)
                topMargin = titleHeight / 2;
            else if (alignment & Qt::AlignTop)
                topMargin = titleHeight;
        }
        QRect const& r = groupBoxOption->rect;
        return QRect(QPoint(r.left() + FLAT_CONTENTS_INDENT, topMargin + titleHeight), r.bottomRight());
    }

    // The check box and the label need the widget's font; without a QGroupBox, the base rectangle
    // stands.
    auto const* groupBox = qobject_cast<QGroupBox const*>(widget);
    if (!groupBox)
        return baseRect;
    QFont boldFont = groupBox->font();
    boldFont.setWeight(QFont::Bold);
    QFontMetrics const boldMetrics(boldFont);

    if (subControl == SC_GroupBoxCheckBox) {
        int const indicatorWidth = pixelMetric(PM_IndicatorWidth, option, widget);
        int const indicatorHeight = pixelMetric(PM_IndicatorHeight, option, widget);
        // The indicator sits 2 pixels below the centring offset; the rectangle reaches TITLE_RAISE above it.
        int const indicatorTop = (boldMetrics.height() - indicatorHeight) / 2 + 2;
        // Example: bold height 16 and indicator height 14 give indicatorTop 3, so the rectangle
        // starts at -13 and is 30 high.
        return QRect(baseRect.left(), indicatorTop - TITLE_RAISE, indicatorWidth, indicatorHeight + TITLE_RAISE);
    }
    if (subControl == SC_GroupBoxLabel) {
        QRect const title = boldMetrics.boundingRect(groupBox->title());
        // Example: a 60 by 15 title gives 62 by 17; raising the top by 16 while the bottom stays
        // fixed makes it 33 high.
        QRect label(baseRect.topLeft(), QSize(title.width() + 2, title.height() + 2));
        label.setTop(label.top() - TITLE_RAISE);
        return label;
    }
    return baseRect;
}
