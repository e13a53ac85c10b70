#ifndef ZEVA3DVISUALELEMENTTESTSUPPORT_H
#define ZEVA3DVISUALELEMENTTESTSUPPORT_H

// Product files and parameter records for the tests of the 3D product element.

#include "SampleData.h"
#include "ZEVA3DVisualElement.h"
#include "ZEVAFile.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVAVisualGroup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkMapper.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>

#include <gtest/gtest.h>

#include <vector>

namespace Element3dTest {

typedef ZEVALayerParameters3d::SurfaceParContainer IsoMap;

// A small grid of 8-bit reflectivity (16-bit with sixteenBit), 1 km cells and 1 km levels.
inline SampleData::SampleProduct smallGrid(int x, int y, int z, bool sixteenBit = false)
{
    SampleData::SampleProduct sampleFile;
    sampleFile.xPoints = x;
    sampleFile.yPoints = y;
    sampleFile.zPoints = z;
    sampleFile.rawType = sixteenBit ? SampleData::RAW_DBZ16 : SampleData::RAW_DBZ8;
    return sampleFile;
}

// Product files in a private directory.
class ProductFiles
{
public:
    ProductFiles() { EXPECT_TRUE(_dir.isValid()); }

    QString path(QString const& name) const { return QDir(_dir.path()).absoluteFilePath(name); }

    // The storm of the sample-data writer.
    ZEVAFile::CPtr storm(SampleData::SampleProduct const& sampleFile, QString const& name = "storm.prd")
    {
        QString error;
        EXPECT_TRUE(SampleData::writeProductFile(path(name), sampleFile, &error)) << error.toStdString();
        return open(name);
    }

    // The header of sampleFile followed by the given samples, one per grid point, x fastest; 16-bit
    // samples little-endian.
    ZEVAFile::CPtr withSamples(SampleData::SampleProduct const& sampleFile, std::vector<unsigned> const& samples,
                               QString const& name = "samples.prd")
    {
        QByteArray bytes = SampleData::productHeader(sampleFile);
        bool const wide = SampleData::itemSizeOf(sampleFile) == 2;
        for (unsigned const sample : samples) {
            bytes.append(static_cast<char>(sample & 0xff));
            if (wide)
                bytes.append(static_cast<char>((sample >> 8) & 0xff));
        }
        write(name, bytes);
        return open(name);
    }

    // Every sample the same value.
    ZEVAFile::CPtr constant(SampleData::SampleProduct const& sampleFile, unsigned value,
                            QString const& name = "constant.prd")
    {
        std::vector<unsigned> const samples(static_cast<size_t>(sampleFile.xPoints) * sampleFile.yPoints * sampleFile.zPoints, value);
        return withSamples(sampleFile, samples, name);
    }

    void write(QString const& name, QByteArray const& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(bytes.size(), file.write(bytes));
    }

    ZEVAFile::CPtr open(QString const& name) const
    {
        ZEVAFile::CPtr const file(new ZEVAFile(path(name)));
        EXPECT_TRUE(file->isValid()) << name.toStdString();
        return file;
    }

private:
    QTemporaryDir _dir;
};

inline boost::shared_ptr<ZEVALayerParameters3d> params(ZEVAFile::CPtr const& file, int shrinkH = 1, int shrinkV = 1,
                                                       double smooth = 0.0)
{
    boost::shared_ptr<ZEVALayerParameters3d> p(new ZEVALayerParameters3d);
    p->setDataFile(file);
    p->setRenderingType(ZEVAProductSettings::SURFACE);
    p->setColorScaleName("Default");
    p->setDataShrinkH(shrinkH);
    p->setDataShrinkV(shrinkV);
    p->setDataSmooth(smooth);
    p->setSurfacePars(IsoMap{ { 20.0, 100 } });
    p->setVolumeValueLow(10.0);
    p->setVolumeOpacityLow(1.0);
    p->setVolumeValueHigh(50.0);
    p->setVolumeOpacityHigh(100.0);
    return p;
}

inline boost::shared_ptr<ZEVALayerParameters3d> volumeParams(ZEVAFile::CPtr const& file, double low,
                                                             double lowOpacity, double high, double highOpacity)
{
    boost::shared_ptr<ZEVALayerParameters3d> p = params(file);
    p->setRenderingType(ZEVAProductSettings::VOLUME);
    p->setVolumeValueLow(low);
    p->setVolumeOpacityLow(lowOpacity);
    p->setVolumeValueHigh(high);
    p->setVolumeOpacityHigh(highOpacity);
    return p;
}

inline boost::shared_ptr<ZEVALayerParameters3d> surfaceParams(ZEVAFile::CPtr const& file, IsoMap const& isoMap,
                                                              int shrinkH = 1, int shrinkV = 1, double smooth = 0.0)
{
    boost::shared_ptr<ZEVALayerParameters3d> p = params(file, shrinkH, shrinkV, smooth);
    p->setSurfacePars(isoMap);
    return p;
}

// The algorithm feeding port 0 of the given one; null when it has no input.
inline vtkAlgorithm* upstream(vtkAlgorithm* algorithm)
{
    if (!algorithm || algorithm->GetNumberOfInputPorts() == 0 || algorithm->GetNumberOfInputConnections(0) == 0)
        return nullptr;
    return algorithm->GetInputAlgorithm(0, 0);
}

// The stages of a surface prop from its mapper up to the source of the samples.
inline std::vector<vtkAlgorithm*> surfaceChain(vtkProp* prop)
{
    std::vector<vtkAlgorithm*> chain;
    vtkActor* const actor = vtkActor::SafeDownCast(prop);
    for (vtkAlgorithm* stage = actor ? actor->GetMapper() : nullptr; stage; stage = upstream(stage))
        chain.push_back(stage);
    return chain;
}

// Counts the errors and warnings VTK reports while it is the output window.
class VtkMessageCounter : public vtkOutputWindow
{
public:
    static VtkMessageCounter* New() { VTK_STANDARD_NEW_BODY(VtkMessageCounter); }
    vtkTypeMacro(VtkMessageCounter, vtkOutputWindow);

    void DisplayErrorText(char const* text) override
    {
        ++errors;
        vtkOutputWindow::DisplayErrorText(text);
    }
    void DisplayWarningText(char const* text) override
    {
        ++warnings;
        vtkOutputWindow::DisplayWarningText(text);
    }

    int errors = 0;
    int warnings = 0;
};

// Installs a counter as VTK's output window while it lives.
class VtkMessages
{
public:
    VtkMessages()
        : _previous(vtkOutputWindow::GetInstance())
        , _counter(vtkSmartPointer<VtkMessageCounter>::New())
    {
        vtkOutputWindow::SetInstance(_counter);
    }
    ~VtkMessages() { vtkOutputWindow::SetInstance(_previous); }

    int errors() const { return _counter->errors; }
    int warnings() const { return _counter->warnings; }

private:
    vtkSmartPointer<vtkOutputWindow> _previous;
    vtkSmartPointer<VtkMessageCounter> _counter;
};

// An element of layer 12 in a radar-layer group.
struct ElementFixture
{
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(10);
    ZEVA3DVisualElement element{ group.get(), 12 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

}

#endif
