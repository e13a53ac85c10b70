#ifndef ZEVACURSORTOOLDIALOGTESTSUPPORT_H
#define ZEVACURSORTOOLDIALOGTESTSUPPORT_H

// The cursor tool beside a stand-in for the main window: it serves a data frame, a 3D data set, the
// general settings and a renderer with the 3D cursor, and forwards the cursor's moves to the tool as
// the main window does. Needs an X display (Xvfb).
#include "ZEVACursorToolDialog.h"

#include "../visualization/VisualizationTestSupport.h"

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVAGridGeometry.h"
#include "ZEVAPointWidget.h"
#include "ZEVAPointWidgetObserver.h"
#include "ZEVARenderer.h"
#include "ZEVASceneLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace CursorToolTest {

// The main window's side: what the tool asks for and the cursor's listener.
class FakeMainWindow : public ZEVADialogParentInterface, public ZEVAPointWidgetObserver
{
public:
    explicit FakeMainWindow(vtkRenderWindow* window)
        : settings(new ZEVAGeneralSettings)
        , renderer(new ZEVARenderer(window, nullptr, this, false))
    {
    }

    ZEVAColormap::CPtr getCurrentColorMap() const override { return colormap; }
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return frame; }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override
    {
        return ZEVADisplayState::CPtr(new ZEVADisplayState);
    }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return ZEVAViewAngle::CPtr(new ZEVAViewAngle); }
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return dataSet; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return renderer; }

    void pointWidgetUpdated(ZEVAPointWidget*, ZEVAPoint3D const& point) override
    {
        if (!tool)
            return;
        tool->newCursorPosition(point);
        tool->updateValues();
    }

    ZEVAPointWidget& cursor() const { return *renderer->getPointWidget(); }

    ZEVAColormap::CPtr colormap{ new ZEVAColormap };
    ZEVADataFrame::CPtr frame;
    vtkSmartPointer<vtkDataSet> dataSet;
    ZEVAGeneralSettings::Ptr settings;
    ZEVARenderer::Ptr renderer;
    ZEVACursorToolDialog* tool = nullptr;
};

enum class Axis { X, Y, Z };

// A data set laid out as the 3D element's (grid index times 1, 1, 5 from the origin) whose samples
// are one more than their own index along one axis, so that a probe tells which point it hit.
inline vtkSmartPointer<vtkImageData> indexVolume(int xPoints, int yPoints, int zPoints, Axis axis)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(xPoints, yPoints, zPoints);
    image->SetSpacing(1.0, 1.0, ZEVAGridGeometry::LEVEL_SPACING);
    image->SetOrigin(0.0, 0.0, 0.0);
    vtkNew<vtkUnsignedCharArray> samples;
    samples->SetNumberOfValues(vtkIdType(xPoints) * yPoints * zPoints);
    vtkIdType id = 0;
    for (int k = 0; k < zPoints; ++k)
        for (int j = 0; j < yPoints; ++j)
            for (int i = 0; i < xPoints; ++i)
                samples->SetValue(id++, static_cast<unsigned char>(1 + (axis == Axis::X ? i : axis == Axis::Y ? j : k)));
    image->GetPointData()->SetScalars(samples);
    return image;
}

template <typename T>
T* widget(QObject const& dialog, QString const& name)
{
    T* found = dialog.findChild<T*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

inline QString text(QObject const& dialog, QString const& labelName)
{
    QLabel* label = widget<QLabel>(dialog, labelName);
    return label ? label->text() : QString();
}

inline QStringList const HOME_READOUTS = { "northLabel", "eastLabel", "rangeLabel", "slantLabel", "bearingLabel",
                                           "elevationLabel", "homeLocationLabel", "homeElevationLabel" };
inline QStringList const DATA_READOUTS = { "dataValueLabel", "dataUnitLabel", "heightValueLabel", "heightUnitLabel",
                                           "latLabel", "lonLabel", "terrainElevationLabel" };
inline QString const WHITE_SWATCH = "QPushButton { background-color: rgb(255, 255, 255); }";

// The sample volume on the earth that distances and bearings are measured on, so that a metre in the
// volume's plane is a metre of the readouts near the site.
inline SampleData::SampleProduct measuredVolume()
{
    SampleData::SampleProduct volume = VisualizationTestSupport::exampleVolume();
    volume.earthRadiusCm = 637813700;
    volume.invFlatteningMillionths = 298257000;
    return volume;
}

// A 61 km square volume of 10 levels 500 m apart, radar in its centre 100 m above sea level.
inline SampleData::SampleProduct squareVolume()
{
    SampleData::SampleProduct volume = measuredVolume();
    volume.xPoints = volume.yPoints = 61;
    volume.xRadar = volume.yRadar = -1;
    return volume;
}

// 200 columns by 100 rows of 1 km and 3 levels; the radar at column 20, row 70.
inline SampleData::SampleProduct wideVolume()
{
    SampleData::SampleProduct volume = measuredVolume();
    volume.xPoints = 200;
    volume.yPoints = 100;
    volume.zPoints = 3;
    volume.xRadar = 20000;
    volume.yRadar = 70000;
    volume.time = volume.time.addSecs(600);
    return volume;
}

// A data store with the sample site's terrain and landmarks, an off-screen view for the renderer
// and a fresh settings file for every test.
class CursorToolTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        _fixture.reset(new VisualizationTestSupport::FrameFixture);
    }

    static void TearDownTestSuite()
    {
        _fixture.reset();
        ZEVAConfig::destroy();
    }

    void SetUp() override
    {
        ZEVAConfig::instance()->get()->clear();
        ZEVAConfig::instance()->release();
        _window->SetOffScreenRendering(1);
        _window->SetSize(300, 200);
        _interactor->SetRenderWindow(_window);
        _interactor->Initialize();
        main.reset(new FakeMainWindow(_window));
    }

    void TearDown() override
    {
        tool.reset();
        main.reset();
    }

    // The tool, made as the main window makes it.
    ZEVACursorToolDialog& makeTool()
    {
        tool.reset(new ZEVACursorToolDialog(nullptr, main.get()));
        main->tool = tool.get();
        return *tool;
    }

    // Shows a frame of the volume with the given data set, as after a finished visualization and a
    // change of site.
    void showVolume(SampleData::SampleProduct const& volume, vtkSmartPointer<vtkDataSet> dataSet)
    {
        main->frame = _fixture->frameOf(volume);
        ASSERT_TRUE(main->frame);
        main->dataSet = dataSet;
        tool->updateValues();
        tool->resetCursor();
    }

    ZEVAFile const& file() const { return *main->frame->getData3d()->getFile(); }

    // The 3D element's placement of the shown volume in the scene.
    ZEVASceneLayout::Placement placement3d() const
    {
        double const scale = main->settings->getVerticalScale();
        ZEVASceneLayout const layout(*main->frame, ZEVAGridGeometry(file()).getRadarScenePosition(scale), scale);
        return layout.getPlacements().value(ZEVADisplayState::LAYER_3DPRODUCT);
    }

    // Scene point of a (possibly fractional) grid index as the 3D element draws it.
    ZEVAPoint3D sceneOfIndex(double i, double j, double k) const
    {
        ZEVASceneLayout::Placement const p = placement3d();
        return ZEVAPoint3D(p.position.x + i * p.scale.x, p.position.y + j * p.scale.y,
                           p.position.z + k * ZEVAGridGeometry::LEVEL_SPACING * p.scale.z);
    }

    // Moves the cursor as a drag does: the cursor takes the point and reports it to the main window.
    void moveCursor(ZEVAPoint3D const& scene)
    {
        main->cursor().SetPosition(scene.x, scene.y, scene.z);
        main->cursor().update();
    }

    // Moves the cursor to a tool point (z in metres above sea level) of the shown volume.
    void moveCursorToMetres(ZEVAPoint3D const& point)
    {
        moveCursor(ZEVAPoint3D(point.x, point.y, point.z * main->settings->getVerticalScale()));
    }

    static std::unique_ptr<VisualizationTestSupport::FrameFixture> _fixture;
    vtkNew<vtkRenderWindow> _window;
    vtkNew<vtkGenericRenderWindowInteractor> _interactor;
    std::unique_ptr<FakeMainWindow> main;
    std::unique_ptr<ZEVACursorToolDialog> tool;
};

std::unique_ptr<VisualizationTestSupport::FrameFixture> CursorToolTest::_fixture;

}

#endif
