#ifndef ZEVAGUITOOLWINDOWSTESTSUPPORT_H
#define ZEVAGUITOOLWINDOWSTESTSUPPORT_H

// A main window on a private HOME with valid data directories, initialized and idle, for the tests
// of its tool windows and actions.

#include "ZEVAGui.h"

#include "ZEVAServiceStatusCheck.h"

#include "MainWindowFixture.h"
#include "SettingsTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// The windows are real windows of the X display (the test runs under Xvfb), so that menus,
// tool bars and screen geometry are those an operator sees.
static bool const mainWindowTestRunsOnX = qputenv("QT_QPA_PLATFORM", "xcb");

class MainWindowTest : public MainWindowFixture<SettingsTest>
{
protected:
    MainWindowTest() { windowShown = true; }

    void SetUp() override
    {
        SettingsTest::SetUp();
        addUsers({ "operator", "zeva3d" });
        ASSERT_TRUE(QDir().mkpath(homeOf("zeva3d") + "/.config/Morvane"));
        for (QString const name : { "geo", "3d", "2d", "3d-new", "2d-new", "geo-new" })
            ASSERT_TRUE(QDir().mkpath(dataDir(name)));
        useStoppedService();
        storeDirectories("3d", "2d", "geo");
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ZEVAApplication::serviceCommand.clear();
    }

    QString dataDir(QString const& name) const { return path("data/" + name); }

    void storeDirectories(QString const& dir3d, QString const& dir2d, QString const& geo) const
    {
        ZEVAGeneralSettings stored;
        stored.set3DDir(dataDir(dir3d));
        stored.set2DDir(dataDir(dir2d));
        stored.setGeoDir(dataDir(geo));
        ASSERT_TRUE(stored.save());
    }

    QStringList history() const
    {
        QStringList lines;
        for (int i = 0; i < window->listWidget_history->count(); ++i)
            lines << window->listWidget_history->item(i)->text();
        return lines;
    }

    QStringList historyFrom(int first) const { return history().mid(first); }

    template <class Window>
    Window* toolWindow() const
    {
        Window* found = window->findChild<Window*>();
        EXPECT_NE(nullptr, found);
        return found;
    }

    // The tool-bar button that shows the action, or null when no tool bar holds it.
    QToolButton* buttonOf(QAction* action) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            if (QToolButton* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                return button;
        }
        return nullptr;
    }

private:
    void useStoppedService() const
    {
        QString const script = path("service");
        ASSERT_TRUE(TestEnvironment::writeTextFile(script, "#!/bin/sh\nexit 3\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZEVAApplication::serviceCommand = script;
    }
};

#endif
