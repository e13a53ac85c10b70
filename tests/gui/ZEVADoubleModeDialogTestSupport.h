#ifndef ZEVADOUBLEMODEDIALOGTESTSUPPORT_H
#define ZEVADOUBLEMODEDIALOGTESTSUPPORT_H

// The extra window beside a stand-in for the main window's 3D view: a view of its own with its own
// renderer and visualization, showing frames of generated volumes from one data store.
#include "ZEVADoubleModeDialog.h"

#include "OnScreenTestSupport.h"

#include "../visualization/VisualizationTestSupport.h"

#include "ZEVAApplication.h"
#include "ZEVACameraInteractor.h"
#include "ZEVAConfig.h"
#include "ZEVARenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace DoubleModeTest {

// A 121 km square volume, 5 km high, with the radar in its centre, at the given minute past 14:00.
inline SampleData::SampleProduct volumeAt(int minute)
{
    SampleData::SampleProduct sampleFile = VisualizationTestSupport::exampleVolume();
    sampleFile.xPoints = sampleFile.yPoints = 121;
    sampleFile.xRadar = sampleFile.yRadar = -1;
    sampleFile.time = QDateTime(QDate(2024, 6, 15), QTime(14, minute), Qt::UTC);
    return sampleFile;
}

// The camera of the main view: south of the volume, looking at its centre.
inline ZEVAViewAngle fromTheSouth()
{
    ZEVAViewAngle angle;
    angle.setCameraPosition(ZEVAPoint3D(0, -250000, 220000));
    angle.setCameraDirection(ZEVAPoint3D(0, 250000, -220000));
    return angle;
}

inline QVTKOpenGLNativeWidget* viewOf(ZEVADoubleModeDialog& dialog)
{
    return dialog.findChild<QVTKOpenGLNativeWidget*>("widget_VTK");
}

inline ZEVACameraInteractor* navigatorOf(QVTKOpenGLNativeWidget* view)
{
    return ZEVACameraInteractor::SafeDownCast(view->renderWindow()->GetInteractor()->GetInteractorStyle());
}

inline bool samePoint(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return std::fabs(a.x - b.x) < 1e-3 && std::fabs(a.y - b.y) < 1e-3 && std::fabs(a.z - b.z) < 1e-3;
}

inline bool waitForTitle(QWidget& window, QString const& title)
{
    return TestEnvironment::waitFor([&] { return window.windowTitle() == title; }, 60000);
}

// What the main window holds for the extra window: a 3D view of its own showing one frame through
// its own visualization, its display state and its camera.
class MainView
{
public:
    explicit MainView(QSize const& size)
    {
        _view.resize(size);
        _view.show();
        renderer.reset(new ZEVARenderer(_view.renderWindow(), nullptr, nullptr, false));
        ZEVACameraInteractor* navigator = renderer->getCameraInteractor();
        *navigator = fromTheSouth();
        navigator->applyCamera(true);
    }

    // Builds the frame's scene and shows it, as the main window does with a finished visualization.
    bool showFrame(ZEVADataFrame::Ptr newFrame)
    {
        frame = newFrame;
        int const before = owner.finished;
        visualization.reset(new ZEVAVisualization(&owner));
        visualization->setSourceData(frame);
        visualization->updateVisualization(true);
        if (!TestEnvironment::waitFor([&] { return owner.finished > before; }, 60000))
            return false;
        renderer->setInfoData(frame, owner.settings);
        renderer->setVisualization(visualization->getResults());
        renderer->render();
        return true;
    }

    // The main window's current view angle: its navigator's placement at this moment.
    ZEVAViewAngle::CPtr currentViewAngle() const
    {
        ZEVAViewAngle::Ptr angle(new ZEVAViewAngle);
        *angle = *renderer->getCameraInteractor();
        return angle;
    }

    ZEVADisplayState::CPtr currentDisplayState() const { return owner.state; }
    ZEVACameraInteractor* navigator() const { return renderer->getCameraInteractor(); }
    QVTKOpenGLNativeWidget& view() { return _view; }

    // Settings of the main window: the visualization's observer.
    VisualizationTestSupport::CountingObserver owner;
    ZEVAVisualization::Ptr visualization;
    ZEVADataFrame::Ptr frame;
    ZEVARenderer::Ptr renderer;

private:
    QVTKOpenGLNativeWidget _view;
};

// Product directories and data store of a suite, named application settings for the settings file.
class DoubleModeSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        fixture.reset(new VisualizationTestSupport::FrameFixture);
    }

    static void TearDownTestSuite()
    {
        fixture.reset();
        ZEVAConfig::destroy();
    }

    // The main window's data id of a frame: site and data time in the saved general settings.
    static QString dataIdOf(ZEVADataFrame::CPtr frame)
    {
        return frame->getDataId(ZEVAGeneralSettings::CPtr(new ZEVAGeneralSettings));
    }

    static std::unique_ptr<VisualizationTestSupport::FrameFixture> fixture;
};

std::unique_ptr<VisualizationTestSupport::FrameFixture> DoubleModeSuite::fixture;

}

#endif
