// The main window's tool windows: actions and tool-bar buttons in step with the windows, refresh
// and the answers the windows get from the main window.
#include "ZEVAGuiToolWindowsTestSupport.h"

#include "ZEVACameraInteractor.h"
#include "ZEVACursorToolDialog.h"
#include "ZEVADoubleModeDialog.h"
#include "ZEVAGeneralSettingsDialog.h"
#include "ZEVAProductInformationDialog.h"

#include <functional>

namespace {

// One toggle case: its name for the test name, plus how to find the action and its window in a
// main window.
struct ToolWindowCase
{
    char const* name;
    std::function<QAction*(ZEVAGUI&)> action;
    std::function<QDialog*(ZEVAGUI&)> window;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(ToolWindowCase const& toolWindow, std::ostream* out)
{
    *out << toolWindow.name;
}

class ZEVAGuiToolWindowsTest : public MainWindowTest
{
};

class ZEVAGuiToolWindowToggleTest : public MainWindowTest, public ::testing::WithParamInterface<ToolWindowCase>
{
protected:
    // The action, its tool-bar button and the window agree on being shown.
    void expectShown(QAction* action, QDialog* window, bool shown) const
    {
        EXPECT_EQ(shown, window->isVisible());
        EXPECT_EQ(shown, action->isChecked());
        // ASSERT_NE in a void helper only returns from the helper, and the calling test goes on.
        QToolButton* button = buttonOf(action);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(shown, button->isChecked());
    }
};

TEST_P(ZEVAGuiToolWindowToggleTest, ActionAndButtonFollowTheWindowClosedByItsTitleBar)
{
    ZEVAGUI& main = openWindow();
    QAction* action = GetParam().action(main);
    QDialog* window = GetParam().window(main);
    // The action must be checkable so that its check state can mirror the window.
    ASSERT_TRUE(action->isCheckable());
    expectShown(action, window, false);

    // Each trigger toggles the window, and the action and its tool-bar button must follow.
    action->trigger();
    expectShown(action, window, true);
    action->trigger();
    expectShown(action, window, false);

    action->trigger();
    expectShown(action, window, true);
    // The title bar's close button sends the same close event.
    window->close();
    expectShown(action, window, false);

    // Opening again after a close only works if the close unchecked the action; a checked action
    // would be unchecked by this trigger instead.
    action->trigger();
    expectShown(action, window, true);
}

// The last argument names each instantiated test after the case's name.
INSTANTIATE_TEST_SUITE_P(
    ToolWindows, ZEVAGuiToolWindowToggleTest,
    ::testing::Values(
        ToolWindowCase{ "ProductInformation", [](ZEVAGUI& w) { return w.productInfo; },
                        [](ZEVAGUI& w) { return w.findChild<ZEVAProductInformationDialog*>(); } },
        ToolWindowCase{ "CursorTool", [](ZEVAGUI& w) { return w.cursorTool; },
                        [](ZEVAGUI& w) { return w.findChild<ZEVACursorToolDialog*>(); } },
        ToolWindowCase{ "ExtraWindow", [](ZEVAGUI& w) { return w.extraWindow; },
                        [](ZEVAGUI& w) { return w.findChild<ZEVADoubleModeDialog*>(); } },
        ToolWindowCase{ "GeneralSettings", [](ZEVAGUI& w) { return w.settings; },
                        [](ZEVAGUI& w) { return w.findChild<ZEVAGeneralSettingsDialog*>(); } }),
    [](::testing::TestParamInfo<ToolWindowCase> const& info) { return std::string(info.param.name); });

TEST_F(ZEVAGuiToolWindowsTest, ExtraWindowStartsFromTheMainViewsCamera)
{
    ZEVAGUI& main = openWindow();
    // getCurrentViewAngle gives a const pointer, so it is cast to edit the main view's angle in
    // place.
    ZEVAViewAngle::Ptr viewAngle = boost::const_pointer_cast<ZEVAViewAngle>(main.getCurrentViewAngle());
    viewAngle->setName("kept");
    viewAngle->setCameraPosition(ZEVAPoint3D(1.0, 2.0, 3.0));

    main.extraWindow->trigger();
    vtkSmartPointer<ZEVACameraInteractor> camera = main.getCurrentRenderer()->getCameraInteractor();
    ASSERT_NE(nullptr, camera.Get());
    // Opening the extra window must copy the main camera into its renderer; position x and z and
    // direction y are sampled.
    EXPECT_EQ(camera->getCameraPosition().x, viewAngle->getCameraPosition().x);
    EXPECT_EQ(camera->getCameraPosition().z, viewAngle->getCameraPosition().z);
    EXPECT_EQ(camera->getCameraDirection().y, viewAngle->getCameraDirection().y);
    // The copy leaves the main view angle's name as it was.
    EXPECT_EQ("kept", viewAngle->getName());
    // No data shown: the window opens all the same.
    EXPECT_TRUE(main.findChild<ZEVADoubleModeDialog*>()->isVisible());
}

TEST_F(ZEVAGuiToolWindowsTest, ProductSettingsAppliedWithoutDataChangeNothing)
{
    ZEVAGUI& main = openWindow();
    ZEVAProductInformationDialog* information = main.findChild<ZEVAProductInformationDialog*>();
    // Refreshes the hidden dialog before the edited settings are put into it.
    main.updateToolDialogs();
    ZEVAProductSettings edited("CAPPI", "Z", ZEVADataType(2));
    edited.setColorMap("edited");
    information->setProductSettings(edited);
    int const lines = history().size();

    // Emits the dialog's signal directly, as its apply button would.
    emit information->applyChanges();
    EXPECT_EQ("No changes to apply..", main.statusbar->currentMessage());
    EXPECT_EQ(lines, history().size());
    // Without data nothing is saved, so the edited colormap name never reaches the settings file.
    EXPECT_FALSE(readSettingsFile().contains("edited"));
}

TEST_F(ZEVAGuiToolWindowsTest, AnswersWithoutDataAreDefaultsAndEmptyPointers)
{
    ZEVAGUI& main = openWindow();
    TestLogCapture log;
    ZEVAColormap::CPtr first = main.getCurrentColorMap();
    ZEVAColormap::CPtr second = main.getCurrentColorMap();
    ASSERT_TRUE(first && second);
    // Each call builds a new default colormap, so two calls give two distinct objects.
    EXPECT_NE(first.get(), second.get());

    EXPECT_EQ(nullptr, main.getCurrentVTK3DDataSet().Get());
    EXPECT_EQ(nullptr, main.getCurrentVTK3DDataSet().Get());
    // Each call logs the missing data set again, giving one line per call.
    EXPECT_EQ(2, log.lines().count("D: ZEVAGUI::getCurrentVTK3DDataSet(): Current VTK data set not found."));
}

TEST_F(ZEVAGuiToolWindowsTest, RefreshReachesTheHiddenProductInformationWindow)
{
    ZEVAGUI& main = openWindow();
    // The window stays hidden, yet the refresh still reaches it.
    ASSERT_FALSE(main.findChild<ZEVAProductInformationDialog*>()->isVisible());
    TestLogCapture log;
    main.updateToolDialogs();
    QStringList const expected { "D: ZEVAGUI::updateToolDialogs() called.",
                                 "D: ZEVAProductInformationDialog::updateValues() called." };
    for (QString const& line : expected)
        EXPECT_TRUE(log.hasLine(line)) << line.toStdString();
    EXPECT_TRUE(log.hasLine("D: ZEVAGUI::updateToolDialogs() finished."));
}

}
