/*
 * Tests the help menu built from the HELP/HELPITEMS array of the account's ZEVA3D settings file,
 * and the actions that start its commands. Each test writes the array with QSettings, builds a
 * ZEVAHelp, and checks entries, separators, item count, default action and log lines. Command
 * lines are split the way a shell splits quotes and blanks, but without expansion. Launch tests
 * start touch and wait for the files it creates. A command is refused, with a history line, when
 * its settings file belongs to another account.
 */
#include "ZEVAHelp.h"
#include "ZEVAHelpAction.h"

#include "SettingsTestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One array element: the title shown in the menu, plus the command and the argument stored as
// "arg".
struct HelpEntry
{
    QString title;
    QString command;
    QString argument;
};

class HelpTest : public SettingsTest
{
protected:
    // The settings file of another account, under that account's home.
    QString settingsFileOf(QString const& user) const { return homeOf(user) + "/.config/Morvane/ZEVA3D.conf"; }

    // Clears the whole file first, so each call replaces earlier entries; a declaredSize of zero
    // or more is written as the array size in place of the real count, for example size 3 with two
    // entries.
    void writeEntries(QList<HelpEntry> const& entries, int declaredSize = -1) const
    {
        QSettings settings(ZEVAApplication::ORGANIZATION_NAME, "ZEVA3D");
        settings.clear();
        settings.beginGroup("HELP");
        // An explicit size replaces the count that QSettings would otherwise derive from the
        // indexes written.
        settings.beginWriteArray("HELPITEMS", declaredSize < 0 ? entries.size() : declaredSize);
        for (int i = 0; i < entries.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("title", entries.at(i).title);
            settings.setValue("command", entries.at(i).command);
            settings.setValue("arg", entries.at(i).argument);
        }
        settings.endArray();
        settings.endGroup();
    }

    // Separators show as "----" so that one list can hold both entries and separators in menu
    // order.
    static QStringList shownTexts(ZEVAHelp const& menu)
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QString("----") : action->text());
        return texts;
    }

    // qobject_cast gives null when the action at that index is not a ZEVAHelpAction, such as a
    // separator.
    static ZEVAHelpAction* entry(ZEVAHelp const& menu, int index)
    {
        return qobject_cast<ZEVAHelpAction*>(menu.actions().at(index));
    }
};

struct MenuCase
{
    char const* name;
    QList<HelpEntry> entries;
    QStringList shown;
    // Entries only, without separators.
    int count;
    // A null QString means no default action is expected.
    QString defaultTitle;
};

void PrintTo(MenuCase const& menuCase, std::ostream* out)
{
    *out << menuCase.name;
}

class HelpMenuTest : public HelpTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(HelpMenuTest, BuildsEntriesSeparatorsAndDefault)
{
    MenuCase const& menuCase = GetParam();
    writeEntries(menuCase.entries);
    TestLogCapture log;
    ZEVAHelp menu(nullptr);
    // The log counts every stored element, separators included: EntrySeparatorEntry logs 3 while
    // the item count is 2.
    EXPECT_TRUE(log.hasLine(QString("D:    ... found  %1 help items").arg(menuCase.entries.size())));
    EXPECT_EQ(menuCase.shown, shownTexts(menu));
    EXPECT_EQ(menuCase.count, menu.getItemCount());
    // The default is the first entry that is not a separator, so SeparatorThenEntry still defaults
    // to A.
    if (menuCase.defaultTitle.isNull()) {
        EXPECT_EQ(nullptr, menu.defaultAction());
    } else {
        ASSERT_NE(nullptr, menu.defaultAction());
        EXPECT_EQ(menuCase.defaultTitle, menu.defaultAction()->text());
    }
}

HelpEntry const A = { "A", "viewer", "a.pdf" };
HelpEntry const B = { "B", "viewer", "b.pdf" };

INSTANTIATE_TEST_SUITE_P(
    Menus, HelpMenuTest,
    ::testing::Values(
        MenuCase{ "EntrySeparatorEntry", { A, { "SEPARATOR", "", "" }, B }, { "A", "----", "B" }, 2, "A" },
        MenuCase{ "EntryThenSeparator", { A, { "SEPARATOR", "", "" } }, { "A", "----" }, 1, "A" },
        MenuCase{ "SeparatorThenEntry", { { "SEPARATOR", "", "" }, A }, { "----", "A" }, 1, "A" },
        MenuCase{ "SeparatorInAnyCase", { { "Separator", "", "" }, A, { "separator", "", "" } },
                  { "----", "A", "----" }, 1, "A" },
        MenuCase{ "TrailingBlankIsNoSeparator", { { "SEPARATOR ", "x", "" } }, { "SEPARATOR " }, 1, "SEPARATOR " },
        MenuCase{ "OnlySeparators", { { "SEPARATOR", "", "" }, { "separator", "", "" } }, { "----", "----" }, 0,
                  QString() },
        MenuCase{ "None", {}, {}, 0, QString() }),
    [](::testing::TestParamInfo<MenuCase> const& info) { return std::string(info.param.name); });

TEST_F(HelpTest, MissingGroupGivesAnEmptyMenu)
{
    // Nothing was written, so the HELP group is absent.
    ZEVAHelp menu(nullptr);
    EXPECT_EQ(0, menu.getItemCount());
    EXPECT_TRUE(menu.actions().isEmpty());
}

// The stored size is a claim: a hand-edited or corrupt file gets the entries it really holds, at once.
TEST_F(HelpTest, ClaimedSizeBeyondTheStoredEntriesReadsThoseThatExist)
{
    // The huge claim shows that reading is bounded by the entries present rather than by the
    // claimed size.
    for (int const claimed : { 3, 2000000000 }) {
        SCOPED_TRACE(claimed);
        writeEntries({ A, B }, claimed);
        TestLogCapture log;
        ZEVAHelp menu(nullptr);
        EXPECT_EQ(QStringList({ "A", "B" }), shownTexts(menu));
        EXPECT_EQ(2, menu.getItemCount());
        EXPECT_TRUE(log.hasLine("D:    ... found  2 help items"));
        // The warning names the file, the claimed size and the two entries actually read.
        QString const warning = "W: Settings array HELP/HELPITEMS of %1 claims %2 entries; reading the 2 that exist";
        EXPECT_TRUE(log.hasLine(warning.arg(settingsFile()).arg(claimed)))
            << log.lines().join('\n').toStdString();
    }
}

TEST_F(HelpTest, EntryWithoutCommandReportsInsteadOfStarting)
{
    writeEntries({ { "Manual", "", "/usr/share/doc/manual.pdf" } });
    ZEVAHelp menu(nullptr);
    // The spy is made after the menu, so only what the launch reports is counted.
    QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
    entry(menu, 0)->launch();
    ASSERT_EQ(1, history.size());
    // With an empty command nothing is started, and the history names the entry's title.
    EXPECT_EQ("Help command not configured for Manual", history.at(0).at(0).toString());
}

TEST_F(HelpTest, SettingsFileIsReadAnewForEveryMenu)
{
    writeEntries({ A });
    // The second menu sees two entries, so the file is not cached between menus.
    EXPECT_EQ(1, ZEVAHelp(nullptr).getItemCount());
    writeEntries({ A, B });
    EXPECT_EQ(2, ZEVAHelp(nullptr).getItemCount());
}

struct CommandLineCase
{
    char const* name;
    QString command;
    QString argument;
    // The argument list expected, with the program first.
    QStringList split;
};

void PrintTo(CommandLineCase const& commandLine, std::ostream* out)
{
    *out << commandLine.name;
}

class HelpCommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(HelpCommandLineTest, SplitsAsAShellWouldWithoutExpanding)
{
    ZEVAHelpAction action(nullptr);
    action.setCommand(GetParam().command);
    action.setArgument(GetParam().argument);
    EXPECT_EQ(GetParam().split, action.commandLine());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HelpCommandLineTest,
    ::testing::Values(
        CommandLineCase{ "CommandAndArgument", "pdfview", "/usr/share/doc/manual.pdf",
                         { "pdfview", "/usr/share/doc/manual.pdf" } },
        CommandLineCase{ "EmptyArgument", "pdfview", "", { "pdfview" } },
        CommandLineCase{ "QuotedArgumentStaysOne", "pdfview -fullscreen", "\"My manual.pdf\"",
                         { "pdfview", "-fullscreen", "My manual.pdf" } },
        CommandLineCase{ "NoShellSyntax", "viewer", "a;rm -rf $HOME", { "viewer", "a;rm", "-rf", "$HOME" } },
        CommandLineCase{ "OnlyBlanks", "   ", "", {} }),
    [](::testing::TestParamInfo<CommandLineCase> const& info) { return std::string(info.param.name); });

// Entries started for real: touch writes the files named by its arguments.
class HelpLaunchTest : public HelpTest
{
protected:
    // Files touch is told to create, inside the test's own directory.
    QString target(QString const& name) const { return path("out/" + name); }

    void SetUp() override
    {
        HelpTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("out")));
    }
};

TEST_F(HelpLaunchTest, StartsTheCommandDetachedWithItsArgumentsAndNoShell)
{
    // One quoted path containing a space and one unquoted path containing ";", which a shell would
    // split into two commands.
    writeEntries({ { "Touch", "touch", "\"" + target("two words") + "\" " + target("a;b") } });
    ZEVAHelp menu(nullptr);
    ASSERT_EQ(1, menu.getItemCount());
    menu.defaultAction()->trigger();
    // The command runs detached, so the test waits for its file to appear.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return QFileInfo::exists(target("a;b")); }));
    EXPECT_TRUE(QFileInfo::exists(target("two words")));
    // No file "a" or "two" shows that neither a shell nor plain blank splitting took place.
    EXPECT_FALSE(QFileInfo::exists(target("a")));
    EXPECT_FALSE(QFileInfo::exists(target("two")));
}

TEST_F(HelpLaunchTest, CommandsOfAnotherAccountsFileAreNotStarted)
{
    // Changing a file's owner needs root, so the test is skipped otherwise.
    if (::getuid() != 0)
        GTEST_SKIP() << "giving the settings file to another account needs root";
    writeEntries({ { "Touch", "touch", target("started") } });
    // Hands the settings file to another uid and gid before the menu reads it.
    ASSERT_EQ(0, ::chown(QFile::encodeName(settingsFile()).constData(), 65534, 65534));
    ZEVAHelp menu(nullptr);
    ASSERT_EQ(1, menu.getItemCount());
    QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
    menu.defaultAction()->trigger();
    ASSERT_EQ(1, history.size());
    EXPECT_EQ("Help command of " + settingsFile() + " not started: the settings file belongs to another account",
              history.at(0).at(0).toString());
    // After the file is given back, a new menu starts the same command, so the refusal came only
    // from ownership.
    ASSERT_EQ(0, ::chown(QFile::encodeName(settingsFile()).constData(), ::getuid(), ::getgid()));
    ZEVAHelp(nullptr).defaultAction()->trigger();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return QFileInfo::exists(target("started")); }));
}

// With --user the operator may own (or have just rewritten) the other account's file: the account
// decides, not the file's owner.
TEST_F(HelpLaunchTest, CommandsOfAnotherAccountAreNotStartedWhoeverOwnsTheFile)
{
    // USER is set to the operator and the account is switched to "other", as --user would do.
    addUsers({ "operator", "other" });
    QByteArray const login = qgetenv("USER");
    qputenv("USER", "operator");
    ZEVAConfig::changeUser("other");
    writeEntries({ { "Touch", "touch", target("started") } });
    // The operator owns the other account's file, yet the command is still refused.
    ASSERT_TRUE(ZEVAHelp::isOwnedByOperator(settingsFileOf("other")));
    ZEVAHelp menu(nullptr);
    ASSERT_EQ(1, menu.getItemCount());
    QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
    menu.defaultAction()->trigger();
    ASSERT_EQ(1, history.size());
    EXPECT_EQ("Help command of " + settingsFileOf("other")
                  + " not started: the settings file belongs to another account",
              history.at(0).at(0).toString());
    // Restores the account and USER so that later tests run as before.
    ZEVAConfig::restoreUser();
    qputenv("USER", login);
}

}
