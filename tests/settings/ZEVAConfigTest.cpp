/*
 * Tests ZEVAConfig, the process-wide object that hands out one shared QSettings. get() takes a
 * lock and returns the settings; release() writes them, frees the lock and returns whether the
 * write worked. Every get() must be paired with a release(), and the lockIsFree helper checks from
 * another thread that the lock was given back. Further tests switch the settings root to another
 * account's home with changeUser, useSettingsOf and restoreUser. Others check that a save keeps
 * another account's ownership, and cover copy(), the unreadable-file check and the translated
 * default value.
 */
#include "ZEVAConfig.h"

#include "SettingsTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// Fixture adding a check, usable after any call, that the configuration lock has been given back.
class ZEVAConfigTest : public SettingsTest
{
protected:
    // True when another thread can take and give back the configuration lock.
    static bool lockIsFree()
    {
        // Shared, so the detached thread keeps the flag alive even when lockIsFree has already
        // returned after the wait ran out.
        auto acquired = std::make_shared<std::atomic<bool> >(false);
        // Detached because a lock never freed would block this thread in get() for good. A join
        // would then hang the test, while waitFor gives up after its limit and returns false.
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
    // After destroy() only a non-null instance is checked: comparing with first would prove
    // nothing, since a new object may get the same address.
    ZEVAConfig::destroy();
    EXPECT_NE(ZEVAConfig::instance(), nullptr);
}

TEST_F(ZEVAConfigTest, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    QSettings* settings = ZEVAConfig::instance()->get();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(QFileInfo(settings->fileName()).absoluteFilePath(), settingsFile());
    // With no file the read gives the passed default, and release() after a mere read does not
    // create the file.
    EXPECT_EQ(settings->value("EXPORT/width", 17).toInt(), 17);
    EXPECT_TRUE(ZEVAConfig::instance()->release());
    EXPECT_FALSE(QFile::exists(settingsFile()));

    // The first value written makes release() create the file.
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
    // release() reports the failed write but must still free the lock, which lockIsFree checks
    // from another thread.
    EXPECT_FALSE(ZEVAConfig::instance()->release());
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, ConfigurationLockSerialisesThreads)
{
    const int rounds = 40;
    std::atomic<int> holders(0);
    std::atomic<int> mostHolders(0);
    // Each thread reads the counter, yields and writes it back plus one, 40 times. Without the
    // lock the two threads could interleave, holders would reach 2 and increments would be lost.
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
    // Both threads' increments must survive: 2 times 40 gives 80.
    EXPECT_EQ(settings->value("TEST/counter").toInt(), 2 * rounds);
    ZEVAConfig::instance()->release();
}

TEST_F(ZEVAConfigTest, SettingsPathIsTheConfigRoot)
{
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), settingsRoot());

    // For both roots in this list, neither of them the fixture's root, getSettingsPath() is
    // expected to give an empty string.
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

    // changeUser moves the root to the named account's home plus /.config, so the write below
    // lands in bob's file.
    ZEVAConfig::changeUser("alice");
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("alice") + "/.config");
    ZEVAConfig::changeUser("bob");
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("bob") + "/.config");

    ZEVAConfig::instance()->get()->setValue("EXPORT/width", 640);
    ZEVAConfig::instance()->release();
    EXPECT_TRUE(QFile::exists(homeOf("bob") + "/.config/Morvane/ZEVA3D.conf"));

    // restoreUser steps back one change, to alice, not to the root the test started with.
    ZEVAConfig::restoreUser();
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), homeOf("alice") + "/.config");
    EXPECT_NE(ZEVAConfig::getSettingsPath(), original);
}

// The viewer's user option, with operator as the login account: only an account of the user
// database counts; its settings are used when its settings directory exists.
TEST_F(ZEVAConfigTest, UserOptionTakesOnlyAnAccountOfTheUserDatabase)
{
    addUsers({ "operator", "other", "bare" });
    ASSERT_TRUE(QDir().mkpath(homeOf("other") + "/.config/Morvane"));
    // Reached through the fallback home "/home/" + name, were it taken as an account.
    ASSERT_TRUE(QDir().mkpath(path("evil/.config/Morvane")));
    // A name that leads out of /home. The assertion proves its fallback settings directory exists,
    // so rejecting it cannot be due to a missing directory.
    QString const outside = QDir("/home").relativeFilePath(path("evil"));
    ASSERT_TRUE(QFileInfo(ZEVAApplication::getUserSettingsDirectory(outside)).isDir()) << outside.toStdString();
    // USER is set to operator as the login account and put back at the end.
    QByteArray const login = qgetenv("USER");
    qputenv("USER", "operator");
    QString const ownRoot = settingsRoot();

    struct Case
    {
        QString value;
        QString account;
        QString root;
        bool namesNoAccount;
    };
    // Expected: bare is an account without a settings directory, so it is returned while the root
    // stays the own one. Every other value logs an error and falls back to operator.
    Case const cases[] = {
        { "other", "other", homeOf("other") + "/.config", false },
        { "bare", "bare", ownRoot, false },
        { "", "operator", ownRoot, true },
        { outside, "operator", ownRoot, true },
        { "other x", "operator", ownRoot, true },
        { "other:x", "operator", ownRoot, true },
        { "nobody", "operator", ownRoot, true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Each case starts from the own root and a fresh instance, so one case's switch does not
        // carry into the next.
        setSettingsRoot(ownRoot);
        ZEVAConfig::destroy();
        TestLogCapture log;
        EXPECT_EQ(ZEVAConfig::useSettingsOf(c.value), c.account);
        EXPECT_EQ(ZEVAConfig::getSettingsPath(), c.root);
        // usesAnotherAccount is true exactly when the root moved, so it stays false for bare.
        EXPECT_EQ(ZEVAConfig::usesAnotherAccount(), c.root != ownRoot);
        EXPECT_EQ(log.anyLineContains("E: Option user: \"" + c.value + "\" names no account"), c.namesNoAccount)
            << log.lines().join('\n').toStdString();
    }
    qputenv("USER", login);
}

TEST_F(ZEVAConfigTest, AnotherAccountsSettingsAreInForceUntilRestored)
{
    addUsers({ "operator", "other" });
    QByteArray const login = qgetenv("USER");
    qputenv("USER", "operator");
    EXPECT_FALSE(ZEVAConfig::usesAnotherAccount());
    // Changing to the login account itself does not count as another account.
    ZEVAConfig::changeUser("operator");
    EXPECT_FALSE(ZEVAConfig::usesAnotherAccount());
    ZEVAConfig::changeUser("other");
    EXPECT_TRUE(ZEVAConfig::usesAnotherAccount());
    ZEVAConfig::restoreUser();
    EXPECT_FALSE(ZEVAConfig::usesAnotherAccount());
    qputenv("USER", login);
}

// A save replaces the file; another account's file keeps its owner, group and mode.
TEST_F(ZEVAConfigTest, SavedFileKeepsItsOwnerAndMode)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving the settings file to another account needs root";
    writeSettingsFile("[EXPORT]\nwidth=640\n");
    giveToAnotherAccount(settingsFile());

    ZEVAConfig::instance()->get()->setValue("EXPORT/height", 480);
    // release() must succeed even though the file now belongs to another account.
    EXPECT_TRUE(ZEVAConfig::instance()->release());
    EXPECT_TRUE(readSettingsFile().contains("height=480"));
    EXPECT_TRUE(ownedByAnotherAccount(settingsFile()));
}

TEST_F(ZEVAConfigTest, SettingsFileThatCannotBeReadIsNamed)
{
    EXPECT_EQ(ZEVAConfig::unreadableSettingsFile(), "") << "a missing file reads as empty";
    writeSettingsFile("[EXPORT]\nwidth=640\n");
    EXPECT_EQ(ZEVAConfig::unreadableSettingsFile(), "");
    ASSERT_TRUE(QFile::remove(settingsFile()));
    // A directory made at the file's own path cannot be read as settings, so that path is
    // reported.
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    EXPECT_EQ(ZEVAConfig::unreadableSettingsFile(), settingsFile());
    // The check must not leave the lock held.
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, RestoreWithoutChangeGoesToTheDefaultRoot)
{
    // With no earlier changeUser, restoreUser goes to the process's own home, not to the fixture's
    // root.
    ZEVAConfig::restoreUser();
    EXPECT_EQ(ZEVAConfig::getSettingsPath(), QDir::homePath() + "/.config");
}

TEST_F(ZEVAConfigTest, CopyPlacesTheFileInTheDestination)
{
    ZEVAConfig::instance()->get()->setValue("EXPORT/height", 480);
    ZEVAConfig::instance()->release();
    // The destination must exist beforehand; copy() writes ZEVA3D.conf there with the same text as
    // the settings file.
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

    // A destination that does not exist makes copy() return false and log D: FAILED, and the lock
    // is still freed.
    EXPECT_FALSE(ZEVAConfig::instance()->copy(path("missing")));
    EXPECT_TRUE(log.hasLine("D: FAILED"));
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ZEVAConfigTest, DefaultValueFollowsTheTranslation)
{
    // The translated default follows whichever translator is installed, while VALUE_DEFAULT stays
    // the untranslated keyword.
    EXPECT_EQ(ZEVAConfig::defaultValueTranslated(), "Default");
    FakeTranslator finnish;
    EXPECT_EQ(ZEVAConfig::defaultValueTranslated(), "Oletus");
    EXPECT_EQ(ZEVAConfig::VALUE_DEFAULT, "Default");
}

} // namespace
