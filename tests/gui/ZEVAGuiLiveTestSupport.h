#ifndef ZEVAGUILIVETESTSUPPORT_H
#define ZEVAGUILIVETESTSUPPORT_H

// The main window on the X display over product directories of its own: settings pointing at them,
// the window opened past its delayed start, and waits for what it shows.

#include "MainWindowFixture.h"
#include "ZEVAAnimationTestSupport.h"
#include "ZEVAGui.h"

#include <QApplication>
#include <QImage>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

// The 3D view draws through Qt's OpenGL context: set before the shared test main makes the
// application.
inline bool const viewerRunsOnX = qputenv("QT_QPA_PLATFORM", "xcb");

class ViewerTest : public MainWindowFixture<ProductDirectoryTest>
{
protected:
    ViewerTest()
    {
        windowShown = true;
        windowSize = QSize(1280, 1024);
    }

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(viewerRunsOnX);
        QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    }

    // Stores the data directories and the mode, with the live selection of the test site's Z volumes.
    void storeSettings(bool live, int timeSpanIndex = 0, int intervalIndex = 0) const
    {
        ZEVAGeneralSettings settings;
        settings.set3DDir(dir3d());
        settings.set2DDir(dir2d());
        settings.setLiveMode(live);
        settings.setLiveSite(SITE);
        settings.setLiveProduct3d("CAPPI - Z");
        settings.setAnimTimeSpan(timeSpanIndex);
        settings.setAnimFrameInterval(intervalIndex);
        ASSERT_TRUE(settings.save());
    }

    ::testing::AssertionResult waitUntilIdle(int timeoutMs = 30000) const
    {
        return TestEnvironment::waitFor([&] { return !window->isBusy(); }, timeoutMs);
    }

    // Waits until the window shows the volume of that data time.
    ::testing::AssertionResult waitUntilShown(QDateTime const& dataTime, int timeoutMs = 30000) const
    {
        return TestEnvironment::waitFor([&] { return shownTime() == dataTime && !window->isBusy(); }, timeoutMs);
    }

    QDateTime shownTime() const
    {
        ZEVADataFrame::CPtr const frame = window->getCurrentDataFrame();
        return frame && frame->getData3d() ? frame->getData3d()->getFile()->getDataTime() : QDateTime();
    }

    QStringList history() const
    {
        QStringList lines;
        for (int i = 0; i < window->listWidget_history->count(); ++i)
            lines << window->listWidget_history->item(i)->text();
        return lines;
    }

    // Share of the 3D view's pixels of a clear hue: the volume is coloured, the scene around it is not.
    double colouredShareOfView() const
    {
        QImage const picture = window->vtkWidget->grabFramebuffer();
        int coloured = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                if (QColor(picture.pixel(x, y)).hsvSaturation() > 100)
                    ++coloured;
        return 4.0 * coloured / (picture.width() * picture.height());
    }
};

#endif
