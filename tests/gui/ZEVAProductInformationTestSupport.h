/*
 * FakeDialogParent hands a dialog the frame and general settings a test assigns to its public
 * fields, and builds a default colormap, display state and view angle afresh on each call.
 * widget<T> finds a child by object name and records a non-fatal test failure naming it when it is
 * absent. Controls runs those lookups for every product information widget at construction, so it
 * must be built after the dialog has set up its form. ProductInformationTest builds three frames
 * once per suite through one FrameFixture and empties the shared configuration before each test,
 * so no test sees settings another one wrote.
 */
#ifndef ZEVAPRODUCTINFORMATIONTESTSUPPORT_H
#define ZEVAPRODUCTINFORMATIONTESTSUPPORT_H

// A main window stand-in serving data frames of sample volumes, and the product information
// window's widgets found by their object names.

#include "../visualization/VisualizationTestSupport.h"
#include "ComboBoxItems.h"

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVAProductInformationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include <memory>

namespace ProductInformationTestSupport {

// Serves the frame and general settings a test sets; everything else is a fresh default.
class FakeDialogParent : public ZEVADialogParentInterface
{
public:
    // The settings object exists from construction, so getCurrentGeneralSettings() has one to
    // return even when a test sets nothing; frame stays null until a test assigns it.
    FakeDialogParent()
        : settings(new ZEVAGeneralSettings)
    {
    }

    // Each call builds a new default colormap, so a change made through one result is not seen
    // through the next.
    ZEVAColormap::CPtr getCurrentColorMap() const override { return ZEVAColormap::CPtr(new ZEVAColormap); }
    // Returns whatever the test last assigned to frame, which is null until then.
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return frame; }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override
    {
        return ZEVADisplayState::CPtr(new ZEVADisplayState);
    }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return ZEVAViewAngle::CPtr(new ZEVAViewAngle); }
    // There is never a 3D data set to hand out, and the renderer pointer below is always empty.
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return nullptr; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return ZEVARenderer::Ptr(); }

    ZEVADataFrame::CPtr frame;
    // The same object is returned on every call, so a test can read back what the dialog wrote
    // into it.
    ZEVAGeneralSettings::Ptr settings;
};

template <typename T>
T* widget(QObject const& dialog, QString const& name)
{
    // findChild searches all descendants by default, so widgets nested in group boxes and stacked
    // pages are found too.
    T* found = dialog.findChild<T*>(name);
    // EXPECT rather than ASSERT: a missing widget marks the test failed, names the widget, and
    // null is still returned so the remaining lookups go on.
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// The widgets of the window, reached by the object names of its form.
struct Controls
{
    explicit Controls(QDialog const& dialog)
        : dataText(widget<QLabel>(dialog, "dataText"))
        , timeText(widget<QLabel>(dialog, "timeText"))
        , volumeText(widget<QLabel>(dialog, "volumeText"))
        , radarText(widget<QLabel>(dialog, "radarText"))
        , colormapCombo(widget<QComboBox>(dialog, "colormapCombo"))
        , renderCombo(widget<QComboBox>(dialog, "renderCombo"))
        , pages(widget<QStackedWidget>(dialog, "renderParameterWidget"))
        , volumeValueLow(widget<QDoubleSpinBox>(dialog, "volumeValueBoxLow"))
        , volumeValueHigh(widget<QDoubleSpinBox>(dialog, "volumeValueBoxHigh"))
        , volumeOpacityLow(widget<QDoubleSpinBox>(dialog, "volumeOpacityBoxLow"))
        , volumeOpacityHigh(widget<QDoubleSpinBox>(dialog, "volumeOpacityBoxHigh"))
        , volumeColorLow(widget<QPushButton>(dialog, "volumeColorButtonLow"))
        , volumeColorHigh(widget<QPushButton>(dialog, "volumeColorButtonHigh"))
        , surfaceGroup(widget<QGroupBox>(dialog, "isosurfaceGroupBox"))
        , resetButton(widget<QPushButton>(dialog, "resetButton"))
        , revertButton(widget<QPushButton>(dialog, "cancelButton"))
        , applyButton(widget<QPushButton>(dialog, "applyButton"))
        , dataFrame(widget<QFrame>(dialog, "dataFrame"))
        , expandButton(widget<QToolButton>(dialog, "expandButton"))
        , colorBar(widget<QVTKOpenGLNativeWidget>(dialog, "colorBarWidget"))
    {
        // The four isosurface rows are numbered from 1 in their object names but from 0 in the
        // arrays; for example i = 0 looks up "surfaceCheckBox1" and stores it in check[0].
        for (int i = 0; i < 4; ++i) {
            QString const n = QString::number(i + 1);
            check[i] = widget<QCheckBox>(dialog, "surfaceCheckBox" + n);
            value[i] = widget<QDoubleSpinBox>(dialog, "surfaceValueBox" + n);
            opacity[i] = widget<QSpinBox>(dialog, "surfaceOpacityBox" + n);
            color[i] = widget<QPushButton>(dialog, "surfaceColorButton" + n);
        }
    }

    QStringList colormapItems() const
    {
        return itemTexts(colormapCombo);
    }

    // Six buttons in a fixed order: the volume's low and high colors, then the isosurface colors
    // of rows 1 to 4.
    QList<QPushButton*> colorButtons() const
    {
        return { volumeColorLow, volumeColorHigh, color[0], color[1], color[2], color[3] };
    }

    QLabel* dataText;
    QLabel* timeText;
    QLabel* volumeText;
    QLabel* radarText;
    QComboBox* colormapCombo;
    QComboBox* renderCombo;
    QStackedWidget* pages;
    QDoubleSpinBox* volumeValueLow;
    QDoubleSpinBox* volumeValueHigh;
    QDoubleSpinBox* volumeOpacityLow;
    QDoubleSpinBox* volumeOpacityHigh;
    QPushButton* volumeColorLow;
    QPushButton* volumeColorHigh;
    QGroupBox* surfaceGroup;
    QPushButton* resetButton;
    // Found under the object name "cancelButton".
    QPushButton* revertButton;
    QPushButton* applyButton;
    QFrame* dataFrame;
    QToolButton* expandButton;
    QVTKOpenGLNativeWidget* colorBar;
    QCheckBox* check[4];
    QDoubleSpinBox* value[4];
    QSpinBox* opacity[4];
    QPushButton* color[4];
};

// Sample volumes of reflectivity (two moments) and radial velocity, indexed once per suite; every
// test starts from an empty settings file.
class ProductInformationTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test; organization and application names are set before
    // any frame is built.
    static void SetUpTestSuite()
    {
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        _fixture.reset(new VisualizationTestSupport::FrameFixture);
        // The sample is held by value, so the changes below touch only this local copy:
        // reflectivity at its own time, the later reflectivity 300 s after it, and velocity 600 s
        // after it with its raw type switched.
        SampleData::SampleProduct volume = VisualizationTestSupport::exampleVolume();
        _reflectivity = _fixture->frameOf(volume);
        volume.time = volume.time.addSecs(300);
        _laterReflectivity = _fixture->frameOf(volume);
        volume.time = volume.time.addSecs(300);
        volume.rawType = SampleData::RAW_VELOCITY8;
        _velocity = _fixture->frameOf(volume);
    }

    // Drops the three frames first and then the fixture that built them.
    static void TearDownTestSuite()
    {
        _reflectivity.reset();
        _laterReflectivity.reset();
        _velocity.reset();
        _fixture.reset();
    }

    void SetUp() override
    {
        // Stops each test at once if the suite setup failed to build any of the three frames.
        ASSERT_TRUE(_reflectivity && _laterReflectivity && _velocity);
        clearSettingsFile();
    }

    static void clearSettingsFile()
    {
        // Clears every key of the configuration, then calls release() on it.
        ZEVAConfig::instance()->get()->clear();
        ZEVAConfig::instance()->release();
    }

    // A frame of the store without any 3D data.
    static ZEVADataFrame::CPtr frameWithout3d() { return ZEVADataFrame::CPtr(new ZEVADataFrame(_fixture->store())); }

    // Shared by all tests of the suite; defined once at namespace scope below.
    static std::unique_ptr<VisualizationTestSupport::FrameFixture> _fixture;
    static ZEVADataFrame::CPtr _reflectivity;
    static ZEVADataFrame::CPtr _laterReflectivity;
    static ZEVADataFrame::CPtr _velocity;
};

std::unique_ptr<VisualizationTestSupport::FrameFixture> ProductInformationTest::_fixture;
ZEVADataFrame::CPtr ProductInformationTest::_reflectivity;
ZEVADataFrame::CPtr ProductInformationTest::_laterReflectivity;
ZEVADataFrame::CPtr ProductInformationTest::_velocity;

}

#endif
