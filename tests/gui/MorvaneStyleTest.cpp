// The viewer's widget style: its hints, its focus and default-button frames and its group-box layout.
#include "MorvaneStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that pairs a fresh MorvaneStyle with a separate Fusion style, so each test can compare
// the custom style against plain Fusion.
class MorvaneStyleTest : public ::testing::Test
{
protected:
    // Paints one primitive on a white 20 x 12 image and returns it.
    QImage paintPrimitive(QStyle::PrimitiveElement element, QStyleOption const& option) const
    {
        // The white ARGB32 fill lets countNonWhite treat any changed pixel as painted. The size of
        // 20 x 12 matches the option rectangles used below, so a frame reaches every edge of the
        // image.
        QImage image(20, 12, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        _style->drawPrimitive(element, &option, &painter);
        return image;
    }

    // The palette is built from the single button colour #c0d7f0, which the colour test recomputes
    // on its own.
    static QStyleOptionFocusRect focusOption(QStyle::State state)
    {
        QStyleOptionFocusRect option;
        option.rect = QRect(0, 0, 20, 12);
        option.state = state;
        option.palette = QPalette(QColor("#c0d7f0"));
        return option;
    }

    std::unique_ptr<MorvaneStyle> _style = std::make_unique<MorvaneStyle>();
    // Created through the factory on its own, apart from any base style inside MorvaneStyle, to
    // serve as the reference for the hints, metrics and rectangles that should stay Fusion's.
    std::unique_ptr<QStyle> _fusion{ QStyleFactory::create("Fusion") };
};

// The loops include bottom() and right(), because QRect's bottom is top + height - 1. QRect(0, 0,
// 20, 1) therefore checks the 20 pixels of row 0.
int countNonWhite(QImage const& image, QRect const& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

TEST_F(MorvaneStyleTest, BuildsOnFusion)
{
    ASSERT_TRUE(_style->baseStyle());
    // Compared in lower case, so the capitalisation of the base style's object name does not
    // matter.
    EXPECT_EQ(_style->baseStyle()->objectName().toLower(), "fusion");
}

TEST_F(MorvaneStyleTest, DisabledTextIsNotEtchedAndOtherHintsAreFusions)
{
    EXPECT_EQ(_style->styleHint(QStyle::SH_EtchDisabledText), 0);
    for (QStyle::StyleHint hint : { QStyle::SH_GroupBox_TextLabelVerticalAlignment, QStyle::SH_DialogButtonLayout,
                                    QStyle::SH_ComboBox_Popup, QStyle::SH_Slider_AbsoluteSetButtons })
        EXPECT_EQ(_style->styleHint(hint), _fusion->styleHint(hint)) << hint;
    for (QStyle::PixelMetric metric : { QStyle::PM_IndicatorWidth, QStyle::PM_ButtonMargin, QStyle::PM_ScrollBarExtent })
        EXPECT_EQ(_style->pixelMetric(metric), _fusion->pixelMetric(metric)) << metric;
}

TEST_F(MorvaneStyleTest, PolishingLeavesWidgetsAndPalettesAlone)
{
    QPalette palette(QColor("#123456"));
    QPalette const before = palette;
    _style->polish(palette);
    EXPECT_EQ(palette, before);

    QPushButton button;
    button.setAttribute(Qt::WA_Hover, false);
    _style->polish(&button);
    EXPECT_FALSE(button.testAttribute(Qt::WA_Hover)) << "Fusion's polish would turn hover on for buttons";
}

TEST_F(MorvaneStyleTest, FocusFrameOnlyAfterKeyboardFocusChange)
{
    // With focus alone, as after a mouse click, not a single pixel may be painted.
    QImage const byMouse = paintPrimitive(QStyle::PE_FrameFocusRect, focusOption(QStyle::State_HasFocus));
    EXPECT_EQ(countNonWhite(byMouse, byMouse.rect()), 0);

    QImage const byKeyboard = paintPrimitive(QStyle::PE_FrameFocusRect,
                                             focusOption(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange));
    // A dotted one-pixel frame on all four sides, nothing inside it.
    QRect const r = byKeyboard.rect();
    // The bands are the top row, the bottom row, the left column and the right column. Length is
    // 20 for the rows and 12 for the columns. A top row passes with 9 to 19 painted pixels.
    for (QRect const& band : { QRect(0, 0, r.width(), 1), QRect(0, r.bottom(), r.width(), 1), QRect(0, 0, 1, r.height()),
                               QRect(r.right(), 0, 1, r.height()) }) {
        int const dots = countNonWhite(byKeyboard, band);
        int const length = std::max(band.width(), band.height());
        EXPECT_GE(dots, length / 2 - 1);
        EXPECT_LT(dots, length) << "dotted, not solid";
    }
    // The 18 x 10 interior inside the one-pixel border must stay white.
    EXPECT_EQ(countNonWhite(byKeyboard, r.adjusted(1, 1, -1, -1)), 0);
}

TEST_F(MorvaneStyleTest, FocusFrameColourIsTheButtonColourStrengthenedAndDarkened)
{
    QImage const frame = paintPrimitive(QStyle::PE_FrameFocusRect,
                                        focusOption(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange));
    QColor button("#c0d7f0");
    // Hue is kept, saturation is multiplied by 1.9 and value by 0.7, each capped at 255, then the
    // colour is darkened by 120. For #c0d7f0, saturation goes from 51 to 96, and value goes from
    // 240 to 168, then to 140.
    QColor const expected =
        QColor::fromHsv(button.hue(), std::min(255, int(button.saturation() * 1.9)), std::min(255, int(button.value() * 0.7)))
            .darker(120);
    bool found = false;
    // Only row 0 is searched, and one exact match is enough, because the gaps of the dotted frame
    // stay white.
    for (int x = 0; x < frame.width() && !found; ++x)
        found = frame.pixel(x, 0) == expected.rgb();
    EXPECT_TRUE(found) << expected.name().toStdString();
}

TEST_F(MorvaneStyleTest, DefaultButtonFrameIsNeverDrawn)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 20, 12);
    // Keyboard focus together with the DefaultButton feature is the case most likely to draw a
    // frame, yet the image must stay white.
    option.state = QStyle::State_Enabled | QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    option.features = QStyleOptionButton::DefaultButton;
    QImage const image = paintPrimitive(QStyle::PE_FrameDefaultButton, option);
    EXPECT_EQ(countNonWhite(image, image.rect()), 0);
}

// A checkable, titled group box drawn with MorvaneStyle. option() builds the option the widget
// itself would pass to the style.
class MorvaneStyleGroupBoxTest : public MorvaneStyleTest
{
protected:
    void SetUp() override
    {
        _groupBox.setStyle(_style.get());
        _groupBox.setTitle("Radar layers");
        _groupBox.setCheckable(true);
        _groupBox.resize(240, 120);
    }

    QStyleOptionGroupBox option() const
    {
        QStyleOptionGroupBox opt;
        // initFrom takes rect, state, palette and fontMetrics from the group box. The Flat feature
        // is added only when the box is flat, which changes the contents layout.
        opt.initFrom(&_groupBox);
        opt.text = _groupBox.title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
        if (_groupBox.isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        return opt;
    }

    QRect rect(QStyle::SubControl subControl, QStyleOptionGroupBox const& opt, QWidget const* widget) const
    {
        return _style->subControlRect(QStyle::CC_GroupBox, &opt, subControl, widget);
    }

    QRect fusionRect(QStyle::SubControl subControl, QStyleOptionGroupBox const& opt, QWidget const* widget) const
    {
        return _fusion->subControlRect(QStyle::CC_GroupBox, &opt, subControl, widget);
    }

    // The expected label and checkbox sizes are measured with the group box's font in bold.
    QFontMetrics boldMetrics() const
    {
        QFont bold = _groupBox.font();
        bold.setWeight(QFont::Bold);
        return QFontMetrics(bold);
    }

    QGroupBox _groupBox;
};

TEST_F(MorvaneStyleGroupBoxTest, CheckBoxAndLabelReachSixteenPixelsAboveTheirPlaces)
{
    for (bool flat : { false, true }) {
        SCOPED_TRACE(flat ? "flat" : "framed");
        _groupBox.setFlat(flat);
        QStyleOptionGroupBox const opt = option();

        int const indicatorHeight = _style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, &_groupBox);
        // The checkbox is centred on the bold title height and moved down 2. With a bold height of
        // 17 and an indicator of 13, indicatorTop is 4, so the expected rectangle runs from -12 to
        // 16.
        int const indicatorTop = (boldMetrics().height() - indicatorHeight) / 2 + 2;
        QRect const checkBox = rect(QStyle::SC_GroupBoxCheckBox, opt, &_groupBox);
        EXPECT_EQ(checkBox.left(), fusionRect(QStyle::SC_GroupBoxCheckBox, opt, &_groupBox).left());
        EXPECT_EQ(checkBox.width(), _style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, &_groupBox));
        // Only the top is raised by 16. The left edge stays Fusion's, the width stays the
        // indicator width, and the bottom stays the indicator's bottom.
        EXPECT_EQ(checkBox.top(), indicatorTop - 16);
        EXPECT_EQ(checkBox.bottom(), indicatorTop + indicatorHeight - 1);

        QRect const title = boldMetrics().boundingRect(_groupBox.title());
        QRect const base = fusionRect(QStyle::SC_GroupBoxLabel, opt, &_groupBox);
        QRect const label = rect(QStyle::SC_GroupBoxLabel, opt, &_groupBox);
        EXPECT_EQ(label.left(), base.left());
        // The label is 2 pixels wider than the bold title. It also reaches 16 pixels above
        // Fusion's top while ending one pixel below the title height.
        EXPECT_EQ(label.width(), title.width() + 2);
        EXPECT_EQ(label.bottom(), base.top() + title.height() + 1);
        EXPECT_EQ(label.top(), base.top() - 16);

        // The frame rectangle must equal Fusion's in both the flat and the framed case.
        EXPECT_EQ(rect(QStyle::SC_GroupBoxFrame, opt, &_groupBox), fusionRect(QStyle::SC_GroupBoxFrame, opt, &_groupBox));
    }
}

TEST_F(MorvaneStyleGroupBoxTest, FlatContentsAreIndentedBelowTheTitleBand)
{
    _groupBox.setFlat(true);
    struct Case { QString title; int band; };
    for (Case const& c : { Case{ "Radar layers", -1 }, Case{ "", 0 } }) {
        SCOPED_TRACE(c.title.toStdString());
        _groupBox.setTitle(c.title);
        QStyleOptionGroupBox const opt = option();
        int const height = opt.fontMetrics.height();
        int const alignment = _fusion->styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, &opt, &_groupBox);
        // The margin mirrors Fusion's label alignment hint: half the font height for AlignVCenter,
        // the full height for AlignTop, otherwise none. With a height of 16 and AlignVCenter, a
        // titled box's band is 8 + 16 = 24, while an empty title gives 0.
        int const margin = (alignment & Qt::AlignVCenter) ? height / 2 : (alignment & Qt::AlignTop) ? height : 0;
        int const band = c.band < 0 ? margin + height : c.band;

        QRect const contents = rect(QStyle::SC_GroupBoxContents, opt, &_groupBox);
        // Flat contents are indented 16 pixels and still extend to the option's bottom-right
        // corner.
        EXPECT_EQ(contents.left(), opt.rect.left() + 16);
        EXPECT_EQ(contents.top(), band);
        EXPECT_EQ(contents.bottomRight(), opt.rect.bottomRight());
    }
}

TEST_F(MorvaneStyleGroupBoxTest, FramedContentsAndOptionsWithoutAGroupBoxKeepFusionsRectangles)
{
    QStyleOptionGroupBox const opt = option();
    EXPECT_EQ(rect(QStyle::SC_GroupBoxContents, opt, &_groupBox),
              fusionRect(QStyle::SC_GroupBoxContents, opt, &_groupBox));

    // With no widget, or with a widget that is not a QGroupBox, the label and checkbox rectangles
    // must match Fusion's exactly.
    QWidget notAGroupBox;
    for (QStyle::SubControl subControl : { QStyle::SC_GroupBoxLabel, QStyle::SC_GroupBoxCheckBox }) {
        EXPECT_EQ(rect(subControl, opt, nullptr), fusionRect(subControl, opt, nullptr)) << subControl;
        EXPECT_EQ(rect(subControl, opt, &notAGroupBox), fusionRect(subControl, opt, &notAGroupBox)) << subControl;
    }
}

TEST_F(MorvaneStyleTest, OtherComplexControlsKeepFusionsRectangles)
{
    // A horizontal slider at position 40 of 100 serves as a complex control other than a group
    // box, whose groove and handle rectangles must match Fusion's.
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 20);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.sliderPosition = 40;
    for (QStyle::SubControl subControl : { QStyle::SC_SliderGroove, QStyle::SC_SliderHandle })
        EXPECT_EQ(_style->subControlRect(QStyle::CC_Slider, &slider, subControl),
                  _fusion->subControlRect(QStyle::CC_Slider, &slider, subControl));
}

}
