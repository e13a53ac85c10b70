#ifndef ZEVAEXPORTWINDOWDIALOGTESTSUPPORT_H
#define ZEVAEXPORTWINDOWDIALOGTESTSUPPORT_H

// The export window beside a stand-in for the main window: a 3D view of its own showing a generated
// storm, and a background account of its own (service sandbox) for the background page.
#include "ZEVADoubleModeDialogTestSupport.h"
#include "ZEVAExportWindowDialog.h"

#include "ServiceSandbox.h"
#include "TestLogCapture.h"

#include "ZEVADialogParentInterface.h"
#include "ZEVADirectoryField.h"
#include "ZEVALog.h"

#include <QSettings>
#include <QTemporaryDir>

namespace ExportWindowTest {

QSize const MAIN_VIEW_SIZE(640, 480);

// The main window as the export window sees it.
class FakeMainWindow : public ZEVADialogParentInterface
{
public:
    explicit FakeMainWindow(DoubleModeTest::MainView& view)
        : _view(view)
        , settings(new ZEVAGeneralSettings)
    {
    }

    ZEVAColormap::CPtr getCurrentColorMap() const override { return ZEVAColormap::CPtr(new ZEVAColormap); }
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return _view.frame; }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override { return _view.currentDisplayState(); }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return _view.currentViewAngle(); }
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return nullptr; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return _view.renderer; }

private:
    DoubleModeTest::MainView& _view;

public:
    ZEVAGeneralSettings::Ptr settings;
};

// Collects the history and status-bar lines of the process log.
class LogLines : public QObject
{
public:
    LogLines()
    {
        connect(ZEVALog::Instance(), qOverload<QString>(&ZEVALog::historyAdd), this,
                [this](QString const& line) { history << line; });
        connect(ZEVALog::Instance(), &ZEVALog::statusAdd, this,
                [this](QString const& message, int) { status << message; });
    }

    QStringList history;
    QStringList status;
};

// A main view (empty until showStorm()), a background account in a sandbox and the seams of the
// modal dialogs reset after each test.
class ExportWindowSuite : public DoubleModeTest::DoubleModeSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_root.isValid());
        sandbox.reset(new ServiceSandbox(_root.path(), "zevaexport"));
        ASSERT_TRUE(sandbox->create());
        ZEVAApplication::setUserDatabasePath(sandbox->path("passwd"));
        ZEVAApplication::setSystemConfigurationCandidates({ sandbox->path("sysconfig") });
        view.reset(new DoubleModeTest::MainView(MAIN_VIEW_SIZE));
        mainWindow.reset(new FakeMainWindow(*view));
    }

    void TearDown() override
    {
        ZEVAExportWindowDialog::setSaveFileChooser(nullptr);
        ZEVAExportWindowDialog::setPrintChooser(nullptr);
        ZEVADirectoryField::setChooser(nullptr);
        mainWindow.reset();
        view.reset();
        QFile::remove(QSettings().fileName());
    }

    // A storm in the main view, as after opening data.
    void showStorm() { ASSERT_TRUE(view->showFrame(fixture->frameOf(DoubleModeTest::volumeAt(0)))); }

    // Lets the queued preview of the window run.
    static bool waitForPreview(ZEVAExportWindowDialog& dialog)
    {
        return TestEnvironment::waitFor([&] { return !dialog.getFullSizeImage().isNull(); }, 60000);
    }

    QString backgroundFile() const { return sandbox->path("home/.config/Morvane/zevavolumerd.conf"); }

    QTemporaryDir _root;
    std::unique_ptr<ServiceSandbox> sandbox;
    std::unique_ptr<DoubleModeTest::MainView> view;
    std::unique_ptr<FakeMainWindow> mainWindow;
};

}

#endif
