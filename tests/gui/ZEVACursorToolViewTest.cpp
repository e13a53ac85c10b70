// The cursor tool beside a 3D view of a real visualization under Xvfb: the cursor moved into the
// storm reads the sample drawn there with its colour, and the view shows the cursor only while the
// tool is shown. Pictures go to test-pictures/.
#include "OnScreenTestSupport.h"
#include "ZEVACursorToolDialogTestSupport.h"

#include "ZEVACameraInteractor.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkDataArray.h>

#include <gtest/gtest.h>

using namespace CursorToolTest;

namespace {

// Writes the picture as a PNG under test-pictures in the working directory, making the folder
// first; the result of save is not checked, so a failed write does not fail the test.
void save(QImage const& image, QString const& name)
{
    QDir().mkpath("test-pictures");
    image.save(QDir("test-pictures").absoluteFilePath(name + ".png"));
}

// Share of pixels that differ clearly between two pictures of one size.
double changed(QImage const& a, QImage const& b)
{
    // Pictures of different sizes, or a null first picture, count as unchanged (0), so a failed
    // grab makes the final expectation fail instead of passing.
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QColor const p(a.pixel(x, y));
            QColor const q(b.pixel(x, y));
            // A pixel counts when the summed absolute difference of its red, green and blue
            // channels exceeds 30; e.g. (100,100,100) against (110,110,115) sums to 35 and adds 1,
            // the bool converting to 0 or 1.
            differing += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 30;
        }
    // The result is a fraction in 0..1; e.g. 480 differing pixels in an 800 by 600 grab give 480 /
    // 480000 = 0.001, the threshold used at the end of the test.
    return double(differing) / (a.width() * a.height());
}

// The point of the data set with the largest sample: the storm's core.
vtkIdType strongestPoint(vtkDataSet& dataSet)
{
    vtkDataArray* samples = dataSet.GetPointData()->GetScalars();
    // Linear scan keeping the first id of the largest sample, so ties keep the lowest id; an empty
    // array gives 0.
    vtkIdType strongest = 0;
    for (vtkIdType id = 1; id < samples->GetNumberOfTuples(); ++id)
        if (samples->GetTuple1(id) > samples->GetTuple1(strongest))
            strongest = id;
    return strongest;
}

}

TEST(CursorToolView, CursorInTheStormReadsItsValueBesideTheScene)
{
    ASSERT_TRUE(OnScreenTest::SURFACE_FORMAT_SET);
    // The same names the cursor tool fixture sets in SetUpTestSuite.
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3D");
    VisualizationTestSupport::FrameFixture fixture;
    SampleData::SampleProduct volume = squareVolume();
    // 121 by 121 points instead of the square volume's 61.
    volume.xPoints = volume.yPoints = 121;
    ZEVADataFrame::Ptr frame = fixture.frameOf(volume);
    ASSERT_TRUE(frame);

    QVTKOpenGLNativeWidget view;
    view.resize(800, 600);
    view.move(0, 0);
    view.show();
    FakeMainWindow main(view.renderWindow());
    ZEVAViewAngle fromTheSouth;
    // The camera sits south of the origin and above it, and looks back along the opposite vector
    // towards the origin.
    fromTheSouth.setCameraPosition(ZEVAPoint3D(0, -150000, 120000));
    fromTheSouth.setCameraDirection(ZEVAPoint3D(0, 150000, -120000));
    *main.renderer->getCameraInteractor() = fromTheSouth;
    // Assigning only copies the view angle into the camera interactor; applyCamera puts it on the
    // renderer's camera.
    main.renderer->getCameraInteractor()->applyCamera(true);

    VisualizationTestSupport::CountingObserver owner;
    owner.settings = main.settings;
    ZEVAVisualization visualization(&owner);
    visualization.setSourceData(frame);
    visualization.updateVisualization(true);
    // The visualization finishes asynchronously; the counting observer's finished count is polled
    // for up to 60 s before the results are handed to the renderer.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return owner.finished > 0; }, 60000));
    main.renderer->setInfoData(frame, main.settings);
    main.renderer->setVisualization(visualization.getResults());
    ZEVADataType const type = frame->getData3d()->getFile()->getDataType();
    main.frame = frame;
    main.dataSet = visualization.getVTKDataSet();
    // The colormap is built from the product's colour settings in display values, so the tool's
    // colour swatch can show the colour drawn at the sample.
    main.colormap.reset(new ZEVAColormap(frame->getProductSettings()->getColorMap(), type, ZEVAColormap::DISPLAY_VALUES));
    ASSERT_TRUE(main.dataSet);

    ZEVACursorToolDialog tool(nullptr, &main);
    main.tool = &tool;
    tool.resetCursor();
    tool.showDialog();
    tool.move(820, 0);
    main.renderer->render();

    // Into the storm's core: the data set's own point, placed as the 3D element draws it.
    vtkIdType const core = strongestPoint(*main.dataSet);
    double point[3];
    main.dataSet->GetPoint(core, point);
    double const scale = main.settings->getVerticalScale();
    ZEVAGridGeometry const grid(*frame->getData3d()->getFile());
    // The placement arithmetic of sceneOfIndex, applied to the data set's own point: scene =
    // position + point times scale on each axis. The point's z already holds the level spacing, so
    // only scale.z is applied.
    ZEVASceneLayout::Placement const drawn = ZEVASceneLayout(*frame, grid.getRadarScenePosition(scale), scale)
                                                  .getPlacements()
                                                  .value(ZEVADisplayState::LAYER_3DPRODUCT);
    main.cursor().SetPosition(drawn.position.x + point[0] * drawn.scale.x, drawn.position.y + point[1] * drawn.scale.y,
                              drawn.position.z + point[2] * drawn.scale.z);
    // update() makes the cursor report its position to FakeMainWindow::pointWidgetUpdated, which
    // passes it to the tool and refreshes its readouts.
    main.cursor().update();
    main.renderer->render();
    // Lets queued Qt events run so that label texts and styles reach the widgets before they are
    // read.
    QCoreApplication::processEvents();

    // The raw sample, truncated to int, is what the data type formats for display, so the expected
    // text comes from the same conversion.
    int const strongest = static_cast<int>(main.dataSet->GetPointData()->GetScalars()->GetTuple1(core));
    EXPECT_NE(strongest, 0);
    EXPECT_EQ(text(tool, "dataValueLabel"), type.getDisplayStr(strongest));
    EXPECT_EQ(text(tool, "dataUnitLabel"), "dBZ");
    // The swatch must have a colour other than white at the storm's core.
    EXPECT_NE(widget<QPushButton>(tool, "colorButton")->styleSheet(), WHITE_SWATCH);

    // Checking the expand button shows the home-point frame, so the saved picture includes the
    // whole tool.
    widget<QToolButton>(tool, "expandButton")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget<QFrame>(tool, "homePointFrame")->isVisible());
    QImage const withCursor = view.grabFramebuffer();
    QImage const toolPicture = tool.grab().toImage();
    // The scene and the tool side by side, 10 pixels apart on a dark gray background, as tall as
    // the taller of the two.
    QImage beside(withCursor.width() + toolPicture.width() + 10, qMax(withCursor.height(), toolPicture.height()),
                  QImage::Format_RGB32);
    beside.fill(Qt::darkGray);
    QPainter painter(&beside);
    painter.drawImage(0, 0, withCursor);
    painter.drawImage(withCursor.width() + 10, 0, toolPicture);
    painter.end();
    save(beside, "cursor-tool-beside-scene");

    // Once the tool is hidden and the view is rendered again, the cursor must be gone, so more
    // than 0.1% of the pixels must differ from the grab taken with the cursor.
    tool.hideDialog();
    main.renderer->render();
    QImage const withoutCursor = view.grabFramebuffer();
    save(withoutCursor, "cursor-tool-hidden");
    EXPECT_GT(changed(withCursor, withoutCursor), 0.001);
}
