#ifndef VISUALIZATIONTESTSUPPORT_H
#define VISUALIZATIONTESTSUPPORT_H

// Fakes and fixtures shared by the tests of the visualization, its pipeline and the scene layout.

#include "SampleData.h"
#include "SampleGrid.h"
#include "SampleTerrain.h"
#include "TestEnvironment.h"
#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAVisualElement.h"
#include "ZEVAVisualization.h"
#include "ZEVAVisualizationObserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>

#include <gtest/gtest.h>

#include <atomic>

namespace VisualizationTestSupport {

// An element with a fixed prop (and, for probing, a fixed data set) that counts its updates.
class FixedPropElement : public ZEVAVisualElement
{
public:
    FixedPropElement(ZEVAVisualGroup* parent, int type)
        : ZEVAVisualElement(parent, type)
        , prop(vtkSmartPointer<vtkActor>::New())
        , dataSet(vtkSmartPointer<vtkImageData>::New())
    {
    }

    vtkSmartPointer<vtkProp> getProp() const override { return prop; }
    vtkSmartPointer<vtkDataSet> getVTKDataSet() const override { return dataSet; }
    void update(ZEVALayerParameters::CPtr, bool, AbortFlag const&) override { ++updates; }

    vtkSmartPointer<vtkActor> prop;
    vtkSmartPointer<vtkImageData> dataSet;
    std::atomic<int> updates{ 0 };
};

// An element whose update works until the abort flag is set or it is released, looking at the
// flag between short steps as every long element step does.
class BlockingElement : public ZEVAVisualElement
{
public:
    BlockingElement(ZEVAVisualGroup* parent, int type)
        : ZEVAVisualElement(parent, type)
    {
    }

    void update(ZEVALayerParameters::CPtr, bool, AbortFlag const& abort) override
    {
        started = true;
        QElapsedTimer timer;
        timer.start();
        while (!abort && !released && timer.elapsed() < 60000)
            QThread::msleep(2);
        ++updates;
    }

    std::atomic<bool> started{ false };
    std::atomic<bool> released{ false };
    std::atomic<int> updates{ 0 };
};

// An owner that counts the finished visualizations.
class CountingObserver : public ZEVAVisualizationObserver
{
public:
    CountingObserver()
        : settings(new ZEVAGeneralSettings)
        , state(new ZEVADisplayState)
    {
    }

    void visualizationFinished(ZEVAVisualization* visualization) override
    {
        ++finished;
        last = visualization;
    }
    ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() override { return settings; }
    ZEVADisplayState::CPtr getVisualizationDisplayState() override { return state; }

    ZEVAGeneralSettings::Ptr settings;
    ZEVADisplayState::Ptr state;
    int finished = 0;
    ZEVAVisualization* last = nullptr;
};

// The 11 x 11 x 10 volume of 1000 m by 1000 m cells and 500 m levels, radar elevation 100 m, radar
// at grid point 5.5, 5.5.
inline SampleData::SampleProduct exampleVolume()
{
    SampleData::SampleProduct sampleFile =
        SampleGrid().points(11, 11, 10).spacingM(1000, 1000, 500).radarAtCell(5.5, 5.5).product();
    sampleFile.groundHeightM = 75;
    sampleFile.antennaHeightM = 25;
    return sampleFile;
}

// The 2D product of the same grid.
inline SampleData::SampleProduct exampleProduct2d(SampleData::SampleProduct volume)
{
    volume.productType = SampleData::PRODUCT_MAX;
    volume.zPoints = 1;
    return volume;
}

// Product directories, a terrain tile and landmarks of the sample site, a data store over them and
// data frames of the files written.
class FrameFixture
{
public:
    FrameFixture()
    {
        EXPECT_TRUE(_dir.isValid());
        for (QString const& name : QStringList{ "3d", "2d", "geo", "cache" })
            EXPECT_TRUE(QDir().mkpath(path(name)));
        SampleData::SampleProduct const sampleFile;
        QString const landmarkDir = QDir::homePath() + "/.config/Morvane";
        QString error;
        EXPECT_TRUE(SampleTerrain::writeSampleTerrain(path("geo"), landmarkDir, sampleFile.siteLatitude, sampleFile.siteLongitude,
                                                      nullptr, &error))
            << error.toStdString();
        _store.reset(new ZEVADataStore(nullptr));
        _store->setDirectories(path("3d"), path("2d"), path("geo"), path("cache"));
    }

    QString path(QString const& name) const { return QDir(_dir.path()).absoluteFilePath(name); }

    // Writes the volume (and the 2D product, when given) and returns their data frame once the
    // store has indexed them.
    ZEVADataFrame::Ptr frameOf(SampleData::SampleProduct const& volume,
                               SampleData::SampleProduct const* product2d = nullptr)
    {
        QString error;
        QString const file3d = path("3d") + "/" + SampleData::productFileName(volume);
        EXPECT_TRUE(SampleData::writeProductFile(file3d, volume, &error)) << error.toStdString();
        if (product2d) {
            QString const file2d = path("2d") + "/" + SampleData::productFileName(*product2d);
            EXPECT_TRUE(SampleData::writeProductFile(file2d, *product2d, &error)) << error.toStdString();
        }
        ZEVAFileLeaf::Ptr leaf;
        EXPECT_TRUE(TestEnvironment::waitFor([&] {
            leaf = findLeaf(file3d);
            return leaf && (!product2d || has2dIndexed());
        }));
        if (!leaf)
            return ZEVADataFrame::Ptr();
        return ZEVADataFrame::Ptr(new ZEVADataFrame(_store, leaf->getSite(), leaf->getTime(), leaf->getProduct(),
                                                    leaf->getConfiguration(), QString(), 3600, 1.5));
    }

    ZEVADataStore::Ptr store() const { return _store; }

private:
    ZEVAFileLeaf::Ptr findLeaf(QString const& path) const
    {
        QVector<ZEVAFileLeaf::Ptr> leaves;
        _store->getDataSequence(leaves, "*", "*", "*");
        for (ZEVAFileLeaf::Ptr const& leaf : leaves)
            if (QFileInfo(leaf->getPath()) == QFileInfo(path))
                return leaf;
        return ZEVAFileLeaf::Ptr();
    }

    bool has2dIndexed() const
    {
        ZEVADataStore::Dir2dReader dir2d(*_store);
        return dir2d.index() && !dir2d.index()->findLeaves("*", "*", "*", "*").isEmpty();
    }

    QTemporaryDir _dir;
    ZEVADataStore::Ptr _store;
};

}

#endif
