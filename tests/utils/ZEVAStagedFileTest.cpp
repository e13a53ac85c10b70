// Files that take their target's place in one step, in folders that other accounts may write.
#include "ZEVAStagedFile.h"

#include "FileCreationMask.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList hiddenNames(QString const& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegExp("^\\."));
}

mode_t modeOf(QString const& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

TEST(ZEVAStagedFile, StagesBesideTheTargetAndReplacesItOnCommit)
{
    QTemporaryDir dir;
    QString const target = dir.filePath("snap.tiff");
    ASSERT_TRUE(writeFile(target, "earlier"));

    ZEVAStagedFile first(target);
    ZEVAStagedFile second(target);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    // Hidden, beside the target, a regular file of its own: never the same name twice.
    EXPECT_EQ(QFileInfo(first.stagingPath()).dir(), QFileInfo(target).dir());
    EXPECT_TRUE(QFileInfo(first.stagingPath()).fileName().startsWith(".snap.tiff."));
    EXPECT_NE(first.stagingPath(), second.stagingPath());
    EXPECT_TRUE(S_ISREG(modeOf(first.stagingPath())));
    second.discard();

    ASSERT_TRUE(first.write("complete"));
    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(contentOf(target), "earlier");
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(contentOf(target), "complete");
    EXPECT_TRUE(hiddenNames(dir.path()).isEmpty());
    EXPECT_TRUE(TestEnvironment::filesHeldOpen(dir.path()).isEmpty());
}

TEST(ZEVAStagedFile, TargetGetsTheModeOfANewFile)
{
    QTemporaryDir dir;
    struct Case
    {
        mode_t mask;
        mode_t mode;
    };
    for (Case const& c : { Case{ 022, 0644 }, Case{ 027, 0640 }, Case{ 077, 0600 } }) {
        QString const target = dir.filePath(QString("picture-%1.png").arg(c.mask, 0, 8));
        // An earlier file's mode does not carry over, as with any file written anew.
        ASSERT_TRUE(writeFile(target, "earlier"));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        FileCreationMask const mask(c.mask);
        ASSERT_TRUE(ZEVAStagedFile::writeWhole(target, "picture"));
        EXPECT_EQ(modeOf(target) & 07777, c.mode) << std::oct << c.mask;
    }
}

// A folder that other accounts write: links and files planted under the names a writer might use.
TEST(ZEVAStagedFile, PlantedLinksAndFilesAreNeitherFollowedNorTouched)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString const victim = elsewhere.filePath("victim");
    ASSERT_TRUE(writeFile(victim, "precious"));
    QString const target = dir.filePath("snap.tiff");
    QStringList const plantedLinks = { ".snap.tiff.partial", ".snap.tiff.part", "snap.tiff.tmp",
                                       ".snap.tiff.partial-0" };
    for (QString const& name : plantedLinks)
        ASSERT_TRUE(QFile::link(victim, dir.filePath(name))) << name.toStdString();
    QString const plantedFile = dir.filePath(".snap.tiff.partial-AAAAAAAA");
    ASSERT_TRUE(writeFile(plantedFile, "planted"));
    // The target itself is a link too: it is replaced, not written through.
    ASSERT_TRUE(QFile::link(victim, target));

    ASSERT_TRUE(ZEVAStagedFile::writeWhole(target, "picture"));

    EXPECT_EQ(contentOf(victim), "precious");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contentOf(target), "picture");
    for (QString const& name : plantedLinks)
        EXPECT_EQ(QFileInfo(dir.filePath(name)).symLinkTarget(), victim) << name.toStdString();
    EXPECT_EQ(contentOf(plantedFile), "planted");
    // No staging file is left beside them.
    QStringList planted = plantedLinks.filter(QRegExp("^\\.")) << QFileInfo(plantedFile).fileName();
    planted.sort();
    QStringList left = hiddenNames(dir.path());
    left.sort();
    EXPECT_EQ(left, planted);
}

TEST(ZEVAStagedFile, EveryWayOutWithoutCommitClosesAndRemovesTheStagingFile)
{
    QTemporaryDir dir;
    QString const target = dir.filePath("picture.png");
    ASSERT_TRUE(writeFile(target, "earlier"));

    // Dropped half written.
    {
        ZEVAStagedFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half"));
        EXPECT_FALSE(TestEnvironment::filesHeldOpen(dir.path()).isEmpty());
    }
    EXPECT_TRUE(hiddenNames(dir.path()).isEmpty());
    EXPECT_TRUE(TestEnvironment::filesHeldOpen(dir.path()).isEmpty());
    EXPECT_EQ(contentOf(target), "earlier");

    // The rename fails: the target's name is taken by a folder.
    QString const blocked = dir.filePath("blocked.png");
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    ZEVAStagedFile file(blocked);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("picture"));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(hiddenNames(dir.path()).isEmpty());
    EXPECT_TRUE(TestEnvironment::filesHeldOpen(dir.path()).isEmpty());

    // Nothing can be created in a folder that does not exist; a closed file takes no bytes.
    QString error;
    EXPECT_FALSE(ZEVAStagedFile::writeWhole(dir.filePath("missing/picture.png"), "picture", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(file.write("more"));
    EXPECT_FALSE(file.commit());
}

} // namespace
