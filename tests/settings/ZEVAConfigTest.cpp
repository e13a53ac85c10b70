#include "ZEVAConfig.h"

#include "SettingsTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class ZEVAConfigTest : public SettingsTest
{
protected:
    // True when another thread can take and give back the configuration lock.
    static bool lockIsFree()
    {
        auto acquired = std::make_shared<std::atomic<bool> >(false);
        std::thread([acquired] {
            ZEVAConfig::instance()->get();
            ZEVAConfig::instance()->release();
            *acquired = true;
        }).detach();
        return TestEnvironment::waitFor([&] { return acquired->load(); }, 10000);
    }
};

TEST_F(ZEVAConfigTest, InstanceIsCreatedOnceUntilDestroyed)
{
    ZEVAConfig* first = ZEVAConfig::instance();
    EXPECT_EQ(ZEVAConfig::instance(), first);
    ZEVAConfig::destroy();
    EXPECT_NE(ZEVAConfig::instance(), nullptr);
}

TEST_F(ZEVAConfigTest, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    QSettings* settings = ZEVAConfig::instance()->get();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(QFileInfo(settings->fileName()).absoluteFilePath(), settingsFile());
    EXPECT_EQ(settings->value("EXPORT/width", 17).toInt(), 17);
    EXPECT_TRUE(ZEVAConfig::instance()->release());
    EXPECT_FALSE(QFile::exists(settingsFile()));

    ZEVAConfig::instance()->get()->setValue("DIALOG/cursortoolexpanded", true);
    EXPECT_TRUE(ZEVAConfig::instance()->release());
    EXPECT_TRUE(readSettingsFile().contains("cursortoolexpanded=true"));
}

TEST_F(ZEVAConfigTest, ReleaseReportsFileThatCannotBeWritten)
{
    // A regular file where the settings directory should be: not even root can create it.
    ASSERT_TRUE(TestEnvironment::writeTextFile(path("blocker"), "x"));
    setSettingsRoot(path("blocker") + "/.config");

    ZEVAConfig::instance()->get()->setValue("DIALOG/extrawinpos", QByteArray("geometry"));
    EXPECT_FALSE(ZEVAConfig::instance()->release());
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, ConfigurationLockSerialisesThreads)
{
    const int rounds = 40;
    std::atomic<int> holders(0);
    std::atomic<int> mostHolders(0);
    auto increment = [&] {
        for (int i = 0; i < rounds; ++i) {
            QSettings* settings = ZEVAConfig::instance()->get();
            mostHolders = std::max(mostHolders.load(), ++holders);
            int counter = settings->value("TEST/counter", 0).toInt();
            std::this_thread::yield();
            settings->setValue("TEST/counter", counter + 1);
            --holders;
            ZEVAConfig::instance()->release();
        }
    };
    std::thread first(increment);
    std::thread second(increment);
    first.join();
    second.join();

    EXPECT_EQ(mostHolders.load(), 1);
    QSettings* settings = ZEVAConfig::instance()->get();
    EXPECT_EQ(settings->value("TEST/counter").toInt(), 2 * rounds);
    ZEVAConfig::instance()->release();
}

TEST_F(ZEVAConfigTest, SettingsPathIsTheConfigRoot)
{
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), settingsRoot());

    const QString unmatched[] = { path("no config") + "/.config", path("elsewhere") };
    for (QString const& root : unmatched) {
        setSettingsRoot(root);
        EXPECT_EQ(ZEVAConfig::getSettingsPath(), "") << root.toStdString();
    }
}

TEST_F(ZEVAConfigTest, ChangeUserAndRestore)
{
    addUsers({ "alice", "bob" });
    QString original = settingsRoot();

    ZEVAConfig::changeUser("alice");
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("alice") + "/.config");
    ZEVAConfig::changeUser("bob");
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("bob") + "/.config");

    ZEVAConfig::instance()->get()->setValue("EXPORT/width", 640);
    ZEVAConfig::instance()->release();
    EXPECT_TRUE(QFile::exists(homeOf("bob") + "/.config/Morvane/ZEVA3D.conf"));

    ZEVAConfig::restoreUser();
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("alice") + "/.config");
    EXPECT_NE(ZEVAConfig::getSettingsPath(), original);
}

TEST_F(ZEVAConfigTest, RestoreWithoutChangeGoesToTheDefaultRoot)
{
    ZEVAConfig::restoreUser();
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), QDir::homePath() + "/.config");
}

TEST_F(ZEVAConfigTest, CopyPlacesTheFileInTheDestination)
{
    ZEVAConfig::instance()->get()->setValue("EXPORT/height", 480);
    ZEVAConfig::instance()->release();
    QDir().mkpath(path("background"));

    EXPECT_TRUE(ZEVAConfig::instance()->copy(path("background")));
    EXPECT_EQ(TestEnvironment::readTextFile(path("background/ZEVA3D.conf")), readSettingsFile());
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, CopyIntoMissingDirectoryFailsAndFreesTheLock)
{
    ZEVAConfig::instance()->get()->setValue("EXPORT/height", 480);
    ZEVAConfig::instance()->release();
    TestLogCapture log;

    EXPECT_FALSE(ZEVAConfig::instance()->copy(path("missing")));
    EXPECT_TRUE(log.hasLine("D: FAILED"));
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, DefaultValueFollowsTheTranslation)
{
    EXPECT_EQ(ZEVAConfig::defaultValueTranslated(), "Default");
    FakeTranslator finnish;
    EXPECT_EQ(ZEVAConfig::defaultValueTranslated(), "Oletus");
    EXPECT_EQ(ZEVAConfig::VALUE_DEFAULT, "Default");
}

} // namespace
