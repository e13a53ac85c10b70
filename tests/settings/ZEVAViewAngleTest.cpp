/*
 * Tests ZEVAViewAngle: assignment copies the camera position and direction but keeps the target's
 * own name, and printViewAngle logs the name, position and direction as three lines.
 */
#include "ZEVAViewAngle.h"

#include "SettingsTestSupport.h"

namespace {

TEST(ZEVAViewAngleTest, AssignmentMovesTheCameraAndKeepsTheName)
{
    ZEVAViewAngle preset;
    preset.setName("North");
    preset.setCameraPosition(ZEVAPoint3D(1, 2, 3));
    preset.setCameraDirection(ZEVAPoint3D(0, 1, -1));

    ZEVAViewAngle custom;
    custom.setName("Custom");
    // The name stays "Custom" while position and direction come from preset.
    custom = preset;
    EXPECT_EQ(custom.getName(), "Custom");
    EXPECT_EQ(custom.getCameraPosition().z, 3.0);
    EXPECT_EQ(custom.getCameraDirection().z, -1.0);

    ZEVAViewAngle& alias = custom;
    // Self-assignment through a reference leaves name and camera unchanged.
    custom = alias;
    EXPECT_EQ(custom.getName(), "Custom");
    EXPECT_EQ(custom.getCameraPosition().x, 1.0);
}

TEST(ZEVAViewAngleTest, PrintsThreeLines)
{
    {
        TestLogCapture log;
        ZEVAViewAngle().printViewAngle();
        // With an empty name the first line ends in the blank after the colon. rawText is needed
        // because the message spans lines.
        EXPECT_TRUE(log.rawText().endsWith("D: ViewAngle: \ncampos=0, 0, 0\ncamdir=0, 0, 0\n"));
    }
    TestLogCapture log;
    ZEVAViewAngle angle;
    angle.setName("High");
    angle.setCameraPosition(ZEVAPoint3D(123456, 1000000, 2820000.5));
    angle.setCameraDirection(ZEVAPoint3D(0, 1e-6, -1));
    angle.printViewAngle();
    // Coordinates use a short general format: 1000000 prints as 1e+06 and 2820000.5 as 2.82e+06,
    // while 123456 stays whole.
    EXPECT_TRUE(log.rawText().endsWith("D: ViewAngle: High\ncampos=123456, 1e+06, 2.82e+06\ncamdir=0, 1e-06, -1\n"))
        << log.rawText().toStdString();
}

} // namespace
