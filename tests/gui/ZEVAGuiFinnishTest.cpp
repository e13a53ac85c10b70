// The main window in Finnish: the built-in presets are shown and reported under their translated
// name, while the settings file keeps the keywords.
#include "ZEVAGui.h"

#include "ComboBoxItems.h"
#include "FinnishTranslator.h"
#include "MainWindowFixture.h"
#include "SettingsTestSupport.h"

#include <QApplication>

namespace {

class ZEVAGuiFinnishTest : public MainWindowFixture<SettingsTest>
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The command is set before any window opens and cleared again in TearDown, so no later
        // test starts with it.
        ZEVAApplication::serviceCommand = "/bin/false";
        // If the Finnish catalogue did not load, setup stops here; every expectation below
        // compares against translated text.
        ASSERT_TRUE(_finnish.isLoaded());
        _finnish.install();
    }

    void TearDown() override
    {
        // The window is destroyed while the translator is still installed; only after that does
        // the base fixture tear down.
        window.reset();
        _finnish.uninstall();
        MainWindowFixture::TearDown();
        ZEVAApplication::serviceCommand.clear();
    }

    // The stored preset lands between the built-in entries and the manage entry, at index 2 in
    // both lists.
    void startWithPreset(QString const& displayState)
    {
        ZEVADisplayState::Ptr preset(new ZEVADisplayState());
        preset->setName(displayState);
        storePresets({ preset });
        openWindow();
    }

    QString lastHistoryLine() const
    {
        // Each selection appends one line, so the newest entry is the last row; the history must
        // not be empty here.
        return window->listWidget_history->item(window->listWidget_history->count() - 1)->text();
    }

    FinnishTranslator _finnish;
};

TEST_F(ZEVAGuiFinnishTest, BuiltInPresetsAreShownAndReportedInFinnish)
{
    startWithPreset("Myrsky");
    EXPECT_EQ(itemTexts(window->comboBox_displayState),
              QStringList({ "Mukautettu", "Oletus", "Myrsky", "(Hallitse listaa)" }));
    EXPECT_EQ(itemTexts(window->comboBox_viewAngle), QStringList({ "Mukautettu", "Oletus", "(Hallitse listaa)" }));

    // Index 0 is the custom entry, 1 the built-in default, 2 the stored preset.
    chooseItem(window->comboBox_displayState, 1);
    EXPECT_EQ(lastHistoryLine(), "Näyttötila: Oletus");
    chooseItem(window->comboBox_displayState, 2);
    EXPECT_EQ(lastHistoryLine(), "Näyttötila: Myrsky");
    chooseItem(window->comboBox_viewAngle, 1);
    EXPECT_EQ(lastHistoryLine(), "Katselukulma: Oletus");

    // The settings file is read only after the window is destroyed, because the state is written
    // when the window goes.
    window.reset();
    QString const file = readSettingsFile();
    // Translated names must never reach the file; the user preset keeps its own name.
    EXPECT_FALSE(file.contains("Oletus")) << file.toStdString();
    EXPECT_FALSE(file.contains("Mukautettu")) << file.toStdString();
    EXPECT_TRUE(file.contains("displayStateName=Myrsky")) << file.toStdString();
}

}
