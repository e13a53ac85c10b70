#ifndef MAINWINDOWFIXTURE_H
#define MAINWINDOWFIXTURE_H

// The viewer's main window in process, past its delayed start, over the settings and data that the
// Base fixture prepares.

#include "ZEVAGeneralSettings.h"
#include "ZEVAGui.h"
#include "ZEVAServiceStatusCheck.h"

#include "TestEnvironment.h"

#include <QSize>

#include <gtest/gtest.h>

#include <memory>

template <class Base>
class MainWindowFixture : public Base
{
protected:
    void TearDown() override
    {
        window.reset();
        Base::TearDown();
    }

    // A new main window past its delayed start: initialize() runs at once in place of the start's
    // timer, and the window is waited for until its background-service check has ended and it is
    // idle (with its first visualization shown, when the stored mode shows one). One main window at
    // a time: the old one goes first, storing its state.
    ZEVAGUI& openWindow()
    {
        window.reset();
        window.reset(new ZEVAGUI());
        if (windowShown) {
            if (windowSize.isValid())
                window->resize(windowSize);
            window->show();
        }
        window->initialize();
        EXPECT_TRUE(TestEnvironment::waitFor(
            [&] { return !window->serviceStatusCheck()->isRunning() && !window->isBusy(); }, 30000))
            << "the window did not become idle";
        return *window;
    }

    // Stores presets after those stored already, as a window before this one would have.
    static void storePresets(QList<ZEVADisplayState::Ptr> const& displayStates,
                             QList<ZEVAViewAngle::Ptr> const& viewAngles = {})
    {
        ZEVAGeneralSettings stored;
        ZEVADisplayState::Ptr const currentState(new ZEVADisplayState());
        ZEVAViewAngle::Ptr const currentAngle(new ZEVAViewAngle());
        stored.loadDisplayStates(currentState);
        stored.loadViewAngles(currentAngle);
        stored.getDisplayStates().append(displayStates);
        stored.getViewAngles().append(viewAngles);
        ASSERT_TRUE(stored.saveDisplayStates(currentState));
        ASSERT_TRUE(stored.saveViewAngles(currentAngle));
    }

    // Shown on the display (at windowSize when that is valid) or kept hidden; set before openWindow().
    bool windowShown = false;
    QSize windowSize;
    std::unique_ptr<ZEVAGUI> window;
};

#endif
