#ifndef ONSCREENTESTSUPPORT_H
#define ONSCREENTESTSUPPORT_H

// For suites that need real windows (text, the cursor's lines, textures of the 3D views). Set before
// the shared test main creates the application: the xcb platform on the X display, unless the runner
// chose a platform, and VTK's OpenGL format as the default.
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

namespace OnScreenTest {

inline bool const XCB_PLATFORM =
    qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qputenv("QT_QPA_PLATFORM", "xcb");

inline bool const SURFACE_FORMAT_SET = [] {
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    return true;
}();

}

#endif
