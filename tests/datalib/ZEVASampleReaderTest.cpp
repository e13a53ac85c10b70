// Samples of product files read whole, in host order, or not at all.
#include "ZEVASampleReader.h"

#include "SampleData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using SampleData::SampleProduct;

// A 7 by 5 by 3 grid gives 105 samples, few enough to compare each one; rawType alone picks one-
// or two-byte samples through SampleData::itemSizeOf.
SampleProduct smallProduct(int rawType)
{
    SampleProduct sampleFile;
    sampleFile.rawType = rawType;
    sampleFile.xPoints = 7;
    sampleFile.yPoints = 5;
    sampleFile.zPoints = 3;
    return sampleFile;
}

class ZEVASampleReaderTest : public ::testing::Test
{
protected:
    // Truncate lets a second call under the same name replace the file an existing reader points
    // at, which the size checks below depend on; failures are EXPECTs, so the path is returned
    // either way.
    QString write(QString const& name, QByteArray const& bytes)
    {
        QString const path = _dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir _dir;
};

TEST_F(ZEVASampleReaderTest, ReadsOneAndTwoByteSamplesInHostOrder)
{
    // Both sample widths run through the same checks: 105 samples, and 105 or 210 data bytes.
    for (int rawType : { SampleData::RAW_DBZ8, SampleData::RAW_DBZ16 }) {
        SampleProduct const sampleFile = smallProduct(rawType);
        QByteArray const bytes = SampleData::productBytes(sampleFile);
        ZEVAFile const file(write(SampleData::productFileName(sampleFile), bytes));
        ASSERT_TRUE(file.isValid());
        ZEVASampleReader const reader(file);
        int const itemSize = SampleData::itemSizeOf(sampleFile);
        EXPECT_EQ(reader.getSampleCount(), 7 * 5 * 3);
        EXPECT_EQ(reader.getItemSize(), itemSize);
        EXPECT_EQ(reader.getDataBytes(), 7 * 5 * 3 * itemSize);

        std::vector<unsigned char> samples(static_cast<size_t>(reader.getDataBytes()));
        ASSERT_TRUE(reader.read(samples.data()));
        for (qint64 i = 0; i < reader.getSampleCount(); ++i) {
            // Samples start at byte 640 of the bytes productBytes builds, item size apart.
            auto const* disk = reinterpret_cast<unsigned char const*>(bytes.constData()) + 640 + i * itemSize;
            // The file holds two-byte samples low byte first; the reader must return them as
            // native quint16 values, so this comparison holds on any host byte order.
            unsigned const expected = itemSize == 1 ? disk[0] : unsigned(disk[0]) | unsigned(disk[1]) << 8;
            unsigned const read = itemSize == 1 ? samples[i] : reinterpret_cast<quint16 const*>(samples.data())[i];
            ASSERT_EQ(read, expected) << "sample " << i << " of " << itemSize << "-byte data";
        }
    }
}

TEST_F(ZEVASampleReaderTest, RefusesFilesThatDoNotHoldTheirGridExactly)
{
    SampleProduct const sampleFile = smallProduct(SampleData::RAW_DBZ8);
    QByteArray const whole = SampleData::productBytes(sampleFile);
    // The reader takes its expected size from the header when it is built, and read checks the
    // file again, so each change on disk below makes read fail.
    ZEVAFile const file(write("KORwhole", whole));
    ASSERT_TRUE(file.isValid());
    ZEVASampleReader const reader(file);
    std::vector<unsigned char> samples(static_cast<size_t>(reader.getDataBytes()));

    // The file changes on disk after its header was read.
    write("KORwhole", whole.left(whole.size() - 1));
    EXPECT_FALSE(reader.read(samples.data()));
    write("KORwhole", whole + QByteArray(3, '\0'));
    EXPECT_FALSE(reader.read(samples.data()));
    QFile::remove(file.getPath());
    EXPECT_FALSE(reader.read(samples.data()));

    // A header whose grid does not fill the data part.
    for (SampleData::BrokenKind kind : { SampleData::BrokenKind::WrongDataSize, SampleData::BrokenKind::ZeroGrid }) {
        // For both broken header kinds the reader reports no samples and read fails, even with a
        // buffer large enough for the good file.
        ZEVAFile const broken(write("KORbroken", SampleData::brokenBytes(kind, sampleFile)));
        ZEVASampleReader const brokenReader(broken);
        EXPECT_EQ(brokenReader.getSampleCount(), 0) << SampleData::brokenKindName(kind).toStdString();
        EXPECT_FALSE(brokenReader.read(samples.data()));
    }
}

} // namespace
