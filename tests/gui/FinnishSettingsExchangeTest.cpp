// A viewer running in Finnish and a service running in English share their settings files: names
// the programs show translated are stored as the untranslated keywords.
#include "ZEVABackgroundSettings.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAViewAngle.h"

#include "SettingsTestSupport.h"
#include "FinnishTranslator.h"

namespace {

class FinnishSettingsExchangeTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        addUsers({ "operator", "zeva3d" });
        ASSERT_TRUE(_finnish.isLoaded());
    }

    void TearDown() override
    {
        _finnish.uninstall();
        SettingsTest::TearDown();
    }

    QString backgroundFile() const { return homeOf("zeva3d") + "/.config/Morvane/zevavolumerd.conf"; }

    static ZEVADisplayState::Ptr displayState(QString const& name)
    {
        ZEVADisplayState::Ptr state(new ZEVADisplayState());
        state->setName(name);
        return state;
    }

    static ZEVAViewAngle::Ptr viewAngle(QString const& name)
    {
        ZEVAViewAngle::Ptr angle(new ZEVAViewAngle());
        angle->setName(name);
        return angle;
    }

    FinnishTranslator _finnish;
};

// The Finnish viewer picks its choices from the translated lists it shows: the built-in preset
// and the no-product entry. The English service must find the keywords in the file.
TEST_F(FinnishSettingsExchangeTest, ChoicesOfAFinnishViewerAreReadByAnEnglishService)
{
    _finnish.install();
    {
        ZEVAGeneralSettings general;
        QString const builtInState = general.getDisplayStateNames().first();
        QString const builtInAngle = general.getViewAngleNames().first();
        QString const noProduct = ZEVABackgroundSettings::getAll2DProducts().first();
        ASSERT_EQ(builtInState, "Oletus");
        ASSERT_EQ(builtInAngle, "Oletus");
        ASSERT_EQ(noProduct, "(ei mitään)");

        ZEVABackgroundSettings background;
        background.setDisplayStateName(builtInState);
        background.setViewAngleName(builtInAngle);
        background.set2DProduct("Z", noProduct);
        background.set2DProduct("W", "MAX");
        ASSERT_TRUE(background.save());
    }
    QString const file = TestEnvironment::readTextFile(backgroundFile());
    EXPECT_FALSE(file.contains("Oletus")) << file.toStdString();
    EXPECT_FALSE(file.contains("ei mit")) << file.toStdString();

    _finnish.uninstall();
    ZEVABackgroundSettings service;
    EXPECT_EQ(service.getDisplayStateName(), "Default");
    EXPECT_EQ(service.getViewAngleName(), "Default");
    EXPECT_EQ(service.get2DProduct("Z"), "(none)");
    EXPECT_TRUE(ZEVABackgroundSettings::isNo2DProduct(service.get2DProduct("Z")));
    EXPECT_EQ(service.get2DProduct("W"), "MAX");
    EXPECT_FALSE(ZEVABackgroundSettings::isNo2DProduct(service.get2DProduct("W")));
}

// Named presets saved by the Finnish viewer come back to an English program under their own names,
// after the built-in entry under its English name; the Finnish viewer shows the same list translated.
TEST_F(FinnishSettingsExchangeTest, PresetsSavedInFinnishReadInEnglishAndBack)
{
    _finnish.install();
    {
        ZEVAGeneralSettings viewer;
        viewer.getDisplayStates() << displayState("Myrsky") << displayState("Vain tutka");
        viewer.getViewAngles() << viewAngle("Pohjoisesta");
        ASSERT_TRUE(viewer.saveDisplayStates(displayState(viewer.getDisplayStateNames().first())));
        ASSERT_TRUE(viewer.saveViewAngles(viewAngle(viewer.getViewAngleNames().first())));
    }
    EXPECT_FALSE(readSettingsFile().contains("Oletus")) << readSettingsFile().toStdString();

    _finnish.uninstall();
    ZEVAGeneralSettings english;
    english.loadDisplayStates(displayState("current"));
    english.loadViewAngles(viewAngle("current"));
    EXPECT_EQ(english.getDisplayStateNames(), QStringList({ "Default", "Myrsky", "Vain tutka" }));
    EXPECT_EQ(english.getViewAngleNames(), QStringList({ "Default", "Pohjoisesta" }));

    _finnish.install();
    EXPECT_EQ(english.getDisplayStateNames(), QStringList({ "Oletus", "Myrsky", "Vain tutka" }));
}

// A file written by the English service shows its keywords translated in the Finnish viewer, and
// saving it there again leaves the keywords in place.
TEST_F(FinnishSettingsExchangeTest, KeywordsOfAnEnglishFileAreShownInFinnishAndKept)
{
    {
        ZEVABackgroundSettings service;
        service.set2DProduct("V", "(none)");
        ASSERT_TRUE(service.save());
    }
    _finnish.install();
    ZEVABackgroundSettings viewer;
    EXPECT_EQ(viewer.getDisplayStateName(), "Oletus");
    EXPECT_EQ(viewer.getViewAngleName(), "Oletus");
    EXPECT_EQ(viewer.get2DProduct("V"), "(ei mitään)");
    EXPECT_TRUE(ZEVABackgroundSettings::getAll2DProducts().contains(viewer.get2DProduct("V")));
    ASSERT_TRUE(viewer.save());

    QString const file = TestEnvironment::readTextFile(backgroundFile());
    EXPECT_TRUE(file.contains("displaystate=Default\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("viewangle=Default\n"));
    EXPECT_TRUE(file.contains("products\\3\\product=(none)\n"));
}

}
