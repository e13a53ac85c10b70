// The extra window's picture beside the main view's under Xvfb: both show the storm from the same
// camera at opening, each camera then moves alone, the two scenes share no VTK object, and newer
// data in the main view leaves the open window at its moment. Pictures go to test-pictures/.
#include "PixelClassification.h"
#include "ZEVADoubleModeDialogTestSupport.h"

#include <QApplication>
#include <QWheelEvent>

#include <vtkAbstractVolumeMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <vtkVolumeProperty.h>
#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropAssembly.h>
#include <vtkPropCollection.h>
#include <vtkRendererCollection.h>
#include <vtkVolume.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace DoubleModeTest;

namespace {

// Parts of the picture in fractions, origin at the upper left as in a QImage.
QRectF const SCENE(0.2, 0.25, 0.6, 0.55);
// Top-left corner: 4% of the width and 40% of the height.
QRectF const COLOR_BAR(0.01, 0.01, 0.04, 0.4);
// Lower-left corner, from 81% to 99% of the height and a third of the width.
QRectF const LEGEND(0.01, 0.81, 0.35, 0.18);

// Calls f for every pixel inside the fractional rectangle, which covers all of a rectangle's lines
// and columns since QRect's right and bottom are inclusive.
template <typename F>
void forEachPixel(QImage const& image, QRectF const& part, F f)
{
    // Truncating to whole pixels: for SCENE on an 800 by 598 picture, x runs 160 to 639 and y 149
    // to 476, since 0.25 × 598 gives 149 and 0.55 × 598 gives 328.
    QRect const pixels(int(part.x() * image.width()), int(part.y() * image.height()),
                       int(part.width() * image.width()), int(part.height() * image.height()));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            f(QColor(image.pixel(x, y)));
}

// Share of clearly coloured (not grey) pixels: the colour scale.
double colourful(QImage const& image, QRectF const& part)
{
    int all = 0;
    int coloured = 0;
    forEachPixel(image, part, [&](QColor const& c) {
        ++all;
        coloured += PixelClassification::isColoured(c.redF(), c.greenF(), c.blueF(), 64 / 255.0);
    });
    // An empty rectangle gives 0 rather than a division by zero.
    return all ? double(coloured) / all : 0.0;
}

// Share of pixels whose colour differs from the background's at the top in the middle.
double drawn(QImage const& image, QRectF const& part)
{
    // Background is sampled two rows below the top edge at the centre column, where the tests
    // expect no scene, legend or colour bar.
    QColor const background(image.pixel(image.width() / 2, 2));
    int all = 0;
    int other = 0;
    forEachPixel(image, part, [&](QColor const& c) {
        ++all;
        // A pixel counts as drawn when its channel differences sum to more than 15; a pixel off by
        // 6 in each channel sums to 18 and counts.
        other += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                     + std::abs(c.blue() - background.blue())
                 > 15;
    });
    return all ? double(other) / all : 0.0;
}

// Share of pixels that are nearly the same in two pictures of one size.
double alike(QImage const& a, QImage const& b)
{
    // Pictures of different sizes count as entirely unlike, so a size mismatch shows up as a
    // failed similarity check.
    if (a.size() != b.size())
        return 0.0;
    int same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QColor const p(a.pixel(x, y));
            QColor const q(b.pixel(x, y));
            // A pixel counts as the same only when each channel differs by less than 24 out of
            // 255.
            same += std::abs(p.red() - q.red()) < 24 && std::abs(p.green() - q.green()) < 24
                    && std::abs(p.blue() - q.blue()) < 24;
        }
    return double(same) / (a.width() * a.height());
}

QImage picture(QVTKOpenGLNativeWidget& view, QString const& name)
{
    // Reads what the widget last rendered; the PNG goes to test-pictures under the working
    // directory and replaces any earlier picture with that name.
    QImage const image = view.grabFramebuffer();
    QDir().mkpath("test-pictures");
    image.save(QDir("test-pictures").absoluteFilePath(name + ".png"));
    return image;
}

void wheel(QWidget& view, int steps)
{
    QPoint const centre(view.width() / 2, view.height() / 2);
    for (int i = 0; i < steps; ++i) {
        // One notch is 120 units of vertical angle delta; each event goes straight to the view at
        // its centre through sendEvent, so it has been handled when wheel returns.
        QWheelEvent event(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
}

// Every prop a renderer draws, down through assemblies, with the mappers, textures and properties
// that draw it: the toolkit's graphics objects belong to one render window. Meshes and images that
// no one changes once loaded (terrain tiles) may feed both scenes.
void collectProp(vtkProp* prop, std::set<vtkObject*>& objects)
{
    // insert reports false for a prop already seen, so a part reached twice is walked only once.
    if (!prop || !objects.insert(prop).second)
        return;
    // vtkPropAssembly keeps its parts as vtkProp and vtkAssembly as vtkProp3D, so each kind needs
    // its own traversal before recursing.
    if (vtkPropAssembly* assembly = vtkPropAssembly::SafeDownCast(prop)) {
        vtkPropCollection* parts = assembly->GetParts();
        parts->InitTraversal();
        while (vtkProp* part = parts->GetNextProp())
            collectProp(part, objects);
    } else if (vtkAssembly* assembly = vtkAssembly::SafeDownCast(prop)) {
        vtkProp3DCollection* parts = assembly->GetParts();
        parts->InitTraversal();
        while (vtkProp3D* part = parts->GetNextProp3D())
            collectProp(part, objects);
    }
    if (vtkActor* actor = vtkActor::SafeDownCast(prop)) {
        // Mapper, texture and property join the set even when null; the null entries are removed
        // at the end.
        objects.insert({ actor->GetMapper(), actor->GetTexture(), actor->GetProperty() });
    } else if (vtkVolume* volume = vtkVolume::SafeDownCast(prop)) {
        objects.insert({ volume->GetMapper(), volume->GetProperty() });
    }
    // Without this, a missing texture in both windows would show up as one shared object.
    objects.erase(nullptr);
}

// Walks every renderer in the window, so objects in overlay renderers are collected as well as
// those in the main one.
std::set<vtkObject*> drawnObjects(vtkRenderWindow* window)
{
    std::set<vtkObject*> objects;
    vtkRendererCollection* renderers = window->GetRenderers();
    renderers->InitTraversal();
    while (vtkRenderer* renderer = renderers->GetNextItem()) {
        vtkPropCollection* props = renderer->GetViewProps();
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            collectProp(prop, objects);
    }
    return objects;
}

// Each test gets a fresh dialog at the top-left of the screen at 800 by 600, and the destructor
// hides it before the member is destroyed.
class ZEVADoubleModeDialogViewTest : public DoubleModeSuite
{
protected:
    ZEVADoubleModeDialogViewTest()
        : dialog(nullptr, nullptr)
    {
        dialog.move(0, 0);
        dialog.resize(800, 600);
    }

    ~ZEVADoubleModeDialogViewTest() override { dialog.hideDialog(); }

    // The main view beside the extra window, of the extra view's size, showing the volume written
    // at the given minute.
    std::unique_ptr<MainView> showInMainView(int minute, bool radarLayersOnly)
    {
        // The starting size is replaced by the extra view's size in openExtraWindow.
        std::unique_ptr<MainView> main(new MainView(QSize(800, 598)));
        // At x 820, just right of the 800-wide dialog, so the two windows do not overlap on
        // screen.
        main->view().move(820, 0);
        // Layers 41 to 44 are hidden in the main state before the frame is shown; the dialog later
        // copies this state.
        if (radarLayersOnly)
            for (int key : { 41, 42, 43, 44 })
                main->owner.state->getLayer(key)->setVisible(false);
        ZEVADataFrame::Ptr const frame = fixture->frameOf(volumeAt(minute));
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value; the caller still gets the view.
        EXPECT_TRUE(frame && main->showFrame(frame));
        return main;
    }

    // The main window's show sequence of the extra window, then its scene.
    bool openExtraWindow(MainView& main)
    {
        // The angle is a copy of the main navigator's placement taken now, so the dialog starts
        // where the main camera stands.
        dialog.setData(main.frame, main.currentDisplayState(), main.currentViewAngle());
        dialog.showDialog();
        // Matches the sizes once the dialog has laid out its view, because alike treats pictures
        // of different sizes as entirely unlike.
        main.view().resize(viewOf(dialog)->size());
        // True once the title has become the bare data id within 60 seconds, which means the scene
        // is shown.
        return waitForTitle(dialog, dataIdOf(main.frame));
    }

    ZEVADoubleModeDialog dialog;
};

}

// Same camera position and direction within 0.001, more than 95% of pixels alike, and the overlays
// found in their parts of the picture.
TEST_F(ZEVADoubleModeDialogViewTest, BothViewsShowTheStormFromTheMainCameraWithLegendColourBarAndCompass)
{
    std::unique_ptr<MainView> const main = showInMainView(0, true);
    ASSERT_TRUE(openExtraWindow(*main));
    QVTKOpenGLNativeWidget& extra = *viewOf(dialog);
    ASSERT_EQ(main->view().size(), extra.size());
    EXPECT_TRUE(samePoint(main->navigator()->getCameraPosition(), navigatorOf(&extra)->getCameraPosition()));
    EXPECT_TRUE(samePoint(main->navigator()->getCameraDirection(), navigatorOf(&extra)->getCameraDirection()));

    QImage const mainPicture = picture(main->view(), "main-view");
    QImage const extraPicture = picture(extra, "extra-window");
    // The outline's lines alone cover about one hundredth of the scene; the storm's surfaces far more.
    EXPECT_GT(drawn(mainPicture, SCENE), 0.1) << "the storm in the main view";
    EXPECT_GT(drawn(extraPicture, SCENE), 0.1) << "the storm in the extra window";
    EXPECT_GT(alike(mainPicture, extraPicture), 0.95) << "the same moment from the same camera";
    EXPECT_GT(colourful(extraPicture, COLOR_BAR), 0.1) << "the colour bar";
    EXPECT_GT(drawn(extraPicture, LEGEND), 0.01) << "the legend";
    // The compass part: the right 22% of the width and the top quarter of the height.
    EXPECT_GT(drawn(extraPicture, QRectF(0.78, 0.0, 0.22, 0.25)), 0.01) << "the compass";
}

// A wheel in the extra view must move only its camera, and a turn in the main view only the main
// camera.
TEST_F(ZEVADoubleModeDialogViewTest, EachCameraMovesAlone)
{
    std::unique_ptr<MainView> const main = showInMainView(5, true);
    ASSERT_TRUE(openExtraWindow(*main));
    QVTKOpenGLNativeWidget& extra = *viewOf(dialog);
    ZEVACameraInteractor* const extraNavigator = navigatorOf(&extra);
    // One navigator per view; if they were the same object, the independence checks below would be
    // meaningless.
    ASSERT_NE(main->navigator(), extraNavigator);
    ZEVAPoint3D const opening = main->navigator()->getCameraPosition();
    QImage const mainBefore = picture(main->view(), "main-before-turns");

    wheel(extra, 5);
    QImage const extraZoomed = picture(extra, "extra-zoomed");
    EXPECT_FALSE(samePoint(opening, extraNavigator->getCameraPosition())) << "the wheel moved the extra camera";
    EXPECT_TRUE(samePoint(opening, main->navigator()->getCameraPosition())) << "and not the main camera";
    // Zooming the extra view may change at most 1% of the main picture, while the zoomed extra
    // picture must differ from it in more than 10%.
    EXPECT_GT(alike(mainBefore, picture(main->view(), "main-after-extra-zoom")), 0.99);
    EXPECT_LT(alike(mainBefore, extraZoomed), 0.9);

    ZEVAPoint3D const extraPlace = extraNavigator->getCameraPosition();
    // The turn is applied and rendered in the main view only; the extra picture is then taken
    // again and compared with the zoomed one.
    main->navigator()->rotateCameraTarget(0.6, 0.0);
    main->navigator()->applyCamera(false);
    main->renderer->render();
    EXPECT_FALSE(samePoint(opening, main->navigator()->getCameraPosition())) << "the main camera turned";
    EXPECT_TRUE(samePoint(extraPlace, extraNavigator->getCameraPosition())) << "the extra camera stayed";
    EXPECT_GT(alike(extraZoomed, picture(extra, "extra-after-main-turn")), 0.99);
}

// All layers stay visible, so every layer's props, mappers, textures and properties take part in
// the comparison.
TEST_F(ZEVADoubleModeDialogViewTest, TheTwoScenesShareNoObjectThatEitherDraws)
{
    std::unique_ptr<MainView> const main = showInMainView(10, false);
    ASSERT_TRUE(openExtraWindow(*main));
    std::set<vtkObject*> const mainObjects = drawnObjects(main->view().renderWindow());
    std::set<vtkObject*> const extraObjects = drawnObjects(viewOf(dialog)->renderWindow());
    // More than ten objects shows that the walk reached layers and overlays, not just an empty
    // renderer.
    ASSERT_GT(extraObjects.size(), 10u) << "layers, overlays and their parts";

    std::vector<vtkObject*> shared;
    // Both sets are ordered by pointer value, as set_intersection requires, so each common object
    // is listed once.
    std::set_intersection(mainObjects.begin(), mainObjects.end(), extraObjects.begin(), extraObjects.end(),
                          std::back_inserter(shared));
    // One failure per shared object, naming its VTK class, so every shared kind is reported in a
    // single run.
    for (vtkObject* object : shared)
        ADD_FAILURE() << "both views draw a " << object->GetClassName();
    picture(main->view(), "main-view-all-layers");
    picture(*viewOf(dialog), "extra-window-all-layers");
}

// Wheel turns sent before the scene is built must not survive: once the title shows, the camera
// has to stand exactly at the copied angle.
TEST_F(ZEVADoubleModeDialogViewTest, ATurnWhileTheSceneIsBuiltGivesWayToTheCopiedCamera)
{
    std::unique_ptr<MainView> const main = showInMainView(15, true);
    ZEVAViewAngle::CPtr const angle = main->currentViewAngle();
    dialog.setData(main->frame, main->currentDisplayState(), angle);
    dialog.showDialog();
    wheel(*viewOf(dialog), 3);
    ASSERT_TRUE(waitForTitle(dialog, dataIdOf(main->frame)));
    EXPECT_TRUE(samePoint(angle->getCameraPosition(), navigatorOf(viewOf(dialog))->getCameraPosition()));
}

TEST_F(ZEVADoubleModeDialogViewTest, NewerDataInTheMainViewLeavesTheOpenWindowAtItsMomentUntilReopened)
{
    std::unique_ptr<MainView> const main = showInMainView(20, true);
    ASSERT_TRUE(openExtraWindow(*main));
    QString const openedMoment = dataIdOf(main->frame);
    QImage const extraBefore = picture(*viewOf(dialog), "extra-before-new-volume");

    ZEVADataFrame::Ptr const newer = fixture->frameOf(volumeAt(25));
    ASSERT_TRUE(newer && main->showFrame(newer));
    // section(": ", 1) drops everything up to the first ": ", leaving the part of the new data id
    // that the main legend must contain.
    EXPECT_TRUE(main->renderer->getLegendLines().join("\n").contains(newer->getDataId(main->owner.settings).section(": ", 1)))
        << "the main view shows the new volume";
    // While the main view moves on, the open window keeps its title and, within 1% of pixels, its
    // picture.
    EXPECT_EQ(openedMoment, dialog.windowTitle());
    EXPECT_GT(alike(extraBefore, picture(*viewOf(dialog), "extra-after-new-volume")), 0.99);

    dialog.hideDialog();
    // main.frame now holds the newer frame, so reopening must show a different title than before.
    ASSERT_TRUE(openExtraWindow(*main)) << "reopening takes the main view's newest moment";
    EXPECT_NE(openedMoment, dialog.windowTitle());
}
