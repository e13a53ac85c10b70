// The extra window's life: titles while empty, loading and shown, its stored geometry, closing with
// the title-bar button, quick reopening and the main window going away while a scene is built.
#include "ZEVADoubleModeDialogTestSupport.h"

#include "TestLogCapture.h"
#include "ZEVALog.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace DoubleModeTest;

namespace {

// Title the dialog is expected to show with nothing loaded: right after construction, and again
// after a title-bar close has released the data.
QString const EMPTY_TITLE = "(No data loaded.)";
// Title expected right after opening whenever the frame, state or angle is missing or the frame
// holds no 3D data; the tests compare it before any waiting.
QString const LOADING_NOTHING_TITLE = "Loading: (No data loaded)";

// Fixture over the suite's shared data store; its helpers read and remove the settings key where
// the dialog keeps its window geometry.
class ZEVADoubleModeDialogTest : public DoubleModeSuite
{
protected:
    // A moment of the main window: a frame of a volume written at the given minute, the default
    // display state and the camera from the south.
    struct Moment
    {
        // Filled by momentAt; it is null when the fixture could not make a frame, so each test
        // asserts it before use.
        ZEVADataFrame::Ptr frame;
        // Each Moment gets a fresh state, so a test that hides a layer in it changes no other
        // test.
        ZEVADisplayState::Ptr state{ new ZEVADisplayState };
        ZEVAViewAngle::Ptr angle{ new ZEVAViewAngle(fromTheSouth()) };
    };

    // fixture is the suite-wide static, so a given minute yields a frame from the same store in
    // every test.
    static Moment momentAt(int minute)
    {
        Moment moment;
        moment.frame = fixture->frameOf(volumeAt(minute));
        return moment;
    }

    // Reads between the config's get and release and releases before returning; an invalid
    // QVariant means the key is absent.
    static QVariant storedGeometry()
    {
        QSettings* settings = ZEVAConfig::instance()->get();
        QVariant const value = settings->value(ZEVAConfig::DIALOG_GROUP + "/" + ZEVAConfig::DIALOG_EXTRAWIN_POS);
        ZEVAConfig::instance()->release();
        return value;
    }

    // Removing the key makes the next dialog construction take its first-start path, which the
    // first test checks through the log.
    static void forgetGeometry()
    {
        QSettings* settings = ZEVAConfig::instance()->get();
        settings->remove(ZEVAConfig::DIALOG_GROUP + "/" + ZEVAConfig::DIALOG_EXTRAWIN_POS);
        ZEVAConfig::instance()->release();
    }
};

// The main window's answer to finished(int): hide the window and uncheck its action.
struct MainWindowAction
{
    // Each finished(int) appends its result, hides the dialog and clears checked, so a test sees
    // both what the dialog reported and the main window's answer.
    explicit MainWindowAction(ZEVADoubleModeDialog& dialog)
    {
        QObject::connect(&dialog, &QDialog::finished, [this, &dialog](int result) {
            finishedResults << result;
            dialog.hideDialog();
            checked = false;
        });
    }

    // Same order as the main window: data first, then show, then check the action; setData alone
    // leaves the window hidden, as a later test asserts.
    void open(ZEVADoubleModeDialog& dialog, ZEVADataFrame::CPtr frame, ZEVADisplayState::CPtr state,
              ZEVAViewAngle::CPtr angle)
    {
        dialog.setData(frame, state, angle);
        dialog.showDialog();
        checked = true;
    }

    // Mirrors the main window's action: true after open, false once finished has arrived.
    bool checked = false;
    // Every finished result in arrival order; the title-bar close test expects exactly one 0.
    QList<int> finishedResults;
};

}

// With the key removed, construction alone must log the missing position, store a geometry at once
// and leave a hidden, empty 800 by 600 window without settings or state.
TEST_F(ZEVADoubleModeDialogTest, FirstStartFindsNoGeometryAndTheHiddenNewWindowStoresIt)
{
    forgetGeometry();
    TestLogCapture log;
    // No parent, so the dialog is a top-level window owned by this test's scope.
    ZEVADoubleModeDialog dialog(nullptr, nullptr);

    EXPECT_TRUE(log.hasLine("D: Previous dialog position not found!"));
    EXPECT_TRUE(log.hasLine("D: Store ZEVADoubleModeDialog location.."));
    EXPECT_TRUE(storedGeometry().isValid()) << "the constructor's hide writes the key";
    EXPECT_FALSE(dialog.dialogVisible());
    EXPECT_EQ(EMPTY_TITLE, dialog.windowTitle());
    EXPECT_EQ(QSize(800, 600), dialog.size());
    EXPECT_FALSE(dialog.getVisualizationGeneralSettings());
    EXPECT_FALSE(dialog.getVisualizationDisplayState());
}

// Each case leaves one input out; the dialog must still open, keep the action checked, log that it
// closes current data and leave the camera at its home position.
TEST_F(ZEVADoubleModeDialogTest, OpeningWithoutCompleteDataShowsAnEmptyView)
{
    Moment const moment = momentAt(0);
    ASSERT_TRUE(moment.frame);
    // Built from the store with nothing else, this frame serves the case named for a frame without
    // 3D data.
    ZEVADataFrame::Ptr const frameWithout3d(new ZEVADataFrame(fixture->store()));
    struct Case
    {
        char const* what;
        ZEVADataFrame::CPtr frame;
        ZEVADisplayState::CPtr state;
        ZEVAViewAngle::CPtr angle;
    };
    Case const cases[] = {
        { "no data shown", ZEVADataFrame::CPtr(), moment.state, moment.angle },
        { "a frame without 3D data", frameWithout3d, moment.state, moment.angle },
        { "no display state", moment.frame, ZEVADisplayState::CPtr(), moment.angle },
        { "no view angle", moment.frame, moment.state, ZEVAViewAngle::CPtr() },
    };
    // Each case gets its own log capture, dialog and action, so one case's lines or title cannot
    // satisfy the next.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TestLogCapture log;
        ZEVADoubleModeDialog dialog(nullptr, nullptr);
        MainWindowAction action(dialog);
        action.open(dialog, c.frame, c.state, c.angle);

        EXPECT_TRUE(dialog.dialogVisible());
        EXPECT_TRUE(action.checked);
        EXPECT_EQ(LOADING_NOTHING_TITLE, dialog.windowTitle());
        EXPECT_TRUE(log.hasLine("D: No data. Closing current data.."));
        EXPECT_FALSE(dialog.getVisualizationGeneralSettings());
        EXPECT_FALSE(dialog.getVisualizationDisplayState());
        // samePoint allows 0.001 on each axis, so the camera must sit at 2,000,000 on z straight
        // above the origin.
        EXPECT_TRUE(samePoint(ZEVAPoint3D(0, 0, 2000000), navigatorOf(viewOf(dialog))->getCameraPosition()))
            << "the camera waits at the home view";
    }
}

// The title reads "Loading: " plus the data id from setData on, keeps it through showDialog and
// becomes the bare id once the scene is shown.
TEST_F(ZEVADoubleModeDialogTest, OpeningWithDataTitlesLoadingAtOnceAndTheBareDataIdWhenShown)
{
    Moment const moment = momentAt(5);
    ASSERT_TRUE(moment.frame);
    // Layer 41 is hidden before opening, so a hidden layer 41 in the dialog's state can only have
    // come from this state.
    moment.state->getLayer(41)->setVisible(false);
    QString const dataId = dataIdOf(moment.frame);
    // Guards that dataIdOf gave the site-prefixed form before the titles built from it are
    // compared.
    ASSERT_TRUE(dataId.startsWith("KORPPOO: ")) << dataId.toStdString();

    TestLogCapture log;
    ZEVADoubleModeDialog dialog(nullptr, nullptr);
    dialog.setData(moment.frame, moment.state, moment.angle);
    EXPECT_EQ("Loading: " + dataId, dialog.windowTitle());
    EXPECT_FALSE(dialog.dialogVisible()) << "setData only prepares";
    dialog.showDialog();
    EXPECT_EQ("Loading: " + dataId, dialog.windowTitle());

    // waitForTitle lets the event loop run for up to 60000 ms, since the bare title comes only
    // after the scene has been built.
    ASSERT_TRUE(waitForTitle(dialog, dataId));
    EXPECT_TRUE(log.hasLine("D: ZEVADoubleModeDialog::initVisualizer() finished."));

    ZEVADisplayState::CPtr const ownState = dialog.getVisualizationDisplayState();
    ASSERT_TRUE(ownState);
    // Different pointers show a separate object; the layer-41 checks below show that its layers
    // were copied at open time.
    EXPECT_NE(moment.state.get(), ownState.get()) << "a copy of its own";
    EXPECT_EQ("Default", ownState->getName());
    EXPECT_FALSE(ownState->getLayer(41)->isVisible()) << "layers copied from the main window's state";
    // Only the main window's state changes here; the dialog's copy must keep the value it had when
    // it was opened.
    moment.state->getLayer(41)->setVisible(true);
    EXPECT_FALSE(ownState->getLayer(41)->isVisible()) << "later changes in the main window stay there";
    EXPECT_TRUE(dialog.getVisualizationGeneralSettings());
}

// The frame exists but its product file is deleted before opening; the dialog must open empty and
// send "Requested data not available." to the history.
TEST_F(ZEVADoubleModeDialogTest, AMomentWhoseFileLeftTheIndexOpensEmptyAndTellsTheHistory)
{
    SampleData::SampleProduct const volume = volumeAt(10);
    Moment moment;
    moment.frame = fixture->frameOf(volume);
    ASSERT_TRUE(moment.frame);
    // Deleting the volume's file from the store's 3d directory; the store's index has to notice
    // before the dialog is opened.
    ASSERT_TRUE(QFile::remove(fixture->path("3d") + "/" + SampleData::productFileName(volume)));
    // A fresh frame of the same site, moment, product and configuration is rebuilt until it finds
    // no 3D data, which shows the store has dropped the file.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        ZEVADataFrame const again(fixture->store(), moment.frame->getSite(), moment.frame->getMoment(),
                                  moment.frame->getProduct(), moment.frame->getConfiguration(), QString(), 3600, 1.5);
        return !again.getData3d();
    }));

    // Collects only the history lines sent while the dialog is created and opened.
    QStringList history;
    QMetaObject::Connection const connection =
        QObject::connect(ZEVALog::Instance(), QOverload<QString>::of(&ZEVALog::historyAdd),
                         [&](QString const& line) { history << line; });
    ZEVADoubleModeDialog dialog(nullptr, nullptr);
    MainWindowAction action(dialog);
    action.open(dialog, moment.frame, moment.state, moment.angle);
    // Disconnected at once, since the lambda writes to this local list.
    QObject::disconnect(connection);

    EXPECT_EQ(LOADING_NOTHING_TITLE, dialog.windowTitle());
    EXPECT_TRUE(history.contains("Requested data not available."));
    EXPECT_FALSE(dialog.getVisualizationDisplayState());
}

// A title-bar close must emit finished(0) once, hide and release the data; reopening must restore
// the chosen size, and so must a dialog built afterwards.
TEST_F(ZEVADoubleModeDialogTest, TitleBarCloseUnchecksTheActionReleasesTheDataAndReopeningRestoresTheGeometry)
{
    Moment const moment = momentAt(15);
    ASSERT_TRUE(moment.frame);
    QSize const chosenSize(640, 420);
    {
        ZEVADoubleModeDialog dialog(nullptr, nullptr);
        MainWindowAction action(dialog);
        action.open(dialog, moment.frame, moment.state, moment.angle);
        ASSERT_TRUE(waitForTitle(dialog, dataIdOf(moment.frame)));
        // 640 by 420 differs from the 800 by 600 default, so a restored size can be told apart
        // from a default one.
        dialog.resize(chosenSize);

        // close() returns true when the close was accepted.
        EXPECT_TRUE(dialog.close());
        EXPECT_EQ(QList<int>{ 0 }, action.finishedResults);
        EXPECT_FALSE(action.checked);
        EXPECT_FALSE(dialog.dialogVisible());
        EXPECT_EQ(EMPTY_TITLE, dialog.windowTitle());
        EXPECT_FALSE(dialog.getVisualizationGeneralSettings()) << "the data is released";

        // Back to the default first, so getting 640 by 420 again can only come from the stored
        // geometry read at show time.
        dialog.resize(800, 600);
        TestLogCapture log;
        action.open(dialog, moment.frame, moment.state, moment.angle);
        EXPECT_TRUE(log.hasLine("D: Previous dialog position found!"));
        EXPECT_EQ(chosenSize, dialog.size()) << "reopened";
        EXPECT_TRUE(waitForTitle(dialog, dataIdOf(moment.frame))) << "and shows the moment again";
        // Hidden inside the scope, as the first test shows that hiding writes the geometry key
        // that nextStart reads.
        dialog.hideDialog();
    }
    // Built after the first dialog is gone, so its size can come only from the settings key.
    ZEVADoubleModeDialog nextStart(nullptr, nullptr);
    EXPECT_EQ(chosenSize, nextStart.size()) << "a new start finds the geometry";
}

// Opening, hiding at once and opening the next moment must leave exactly one initVisualizer call
// and the second moment's title, even after a further second of events.
TEST_F(ZEVADoubleModeDialogTest, ReopeningWhileASceneIsBuiltReportsOnlyTheNewScene)
{
    Moment const first = momentAt(20);
    Moment const second = momentAt(25);
    ASSERT_TRUE(first.frame && second.frame);
    TestLogCapture log;
    ZEVADoubleModeDialog dialog(nullptr, nullptr);
    MainWindowAction action(dialog);
    action.open(dialog, first.frame, first.state, first.angle);
    // Hidden right after opening, before the first scene has had any time to be built.
    dialog.hideDialog();
    action.open(dialog, second.frame, second.state, second.angle);

    ASSERT_TRUE(waitForTitle(dialog, dataIdOf(second.frame)));
    // Gives any late work left over from the first opening 1000 ms to change the title or log a
    // second call.
    TestEnvironment::settle(1000);
    EXPECT_EQ(dataIdOf(second.frame), dialog.windowTitle());
    EXPECT_EQ(1, log.lines().count("D: ZEVADoubleModeDialog::initVisualizer() called."));
}

// The dialog is a child of a plain QWidget, so leaving the block deletes both while the scene may
// still be in progress.
TEST_F(ZEVADoubleModeDialogTest, ClosingTheMainWindowWhileAFrameIsBuiltEndsCleanly)
{
    Moment const moment = momentAt(30);
    ASSERT_TRUE(moment.frame);
    TestLogCapture log;
    {
        QWidget mainWindow;
        // Not deleted here: as its Qt parent, mainWindow deletes the dialog when the block ends.
        ZEVADoubleModeDialog* dialog = new ZEVADoubleModeDialog(&mainWindow, nullptr);
        MainWindowAction action(*dialog);
        action.open(*dialog, moment.frame, moment.state, moment.angle);
        // Asserted without waiting, so the start is logged during open and the scene is still
        // being built when the block ends.
        ASSERT_TRUE(log.hasLine("D: ZEVADoubleModeDialog::startVisualization() finished."));
        // The main window's destructor: hide the tool window, then release it with the window.
        dialog->hideDialog();
    }
    // Lets events that would finish the abandoned scene run for 1000 ms after the dialog is gone.
    TestEnvironment::settle(1000);
    EXPECT_TRUE(log.hasLine("D: ZEVADoubleModeDialog::~ZEVADoubleModeDialog() finished."));
    // The capture spans the whole test, so an initVisualizer call made at any point, even after
    // the destructor, would appear.
    EXPECT_FALSE(log.hasLine("D: ZEVADoubleModeDialog::initVisualizer() called.")) << "no scene after the end";
}
