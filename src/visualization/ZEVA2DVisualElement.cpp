/*
 * Builds the 2D product layer in two stages driven by update. createVTKData reads the file's
 * samples and imports them as a single-slice image of xPoints by yPoints. It then thresholds them
 * to the valid raw range and keeps the threshold as _data. createVTK then turns _data into a
 * surface, maps it through a colormap of the file's data type, and wraps the actor in a
 * ZEVA2DLayerActor held as _prop. New parameters drop the old prop and mapper before reading, so a
 * prop never outlives the data it was built from. A failed read leaves _data null, which keeps
 * createVTK from running.
 */
#include "ZEVA2DVisualElement.h"

#include "ZEVA2DLayerActor.h"
#include "ZEVALog.h"
#include "ZEVASampleReader.h"
#include "ZEVAVisualStyle.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataSetMapper.h>
#include <vtkGeometryFilter.h>
#include <vtkImageImport.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkThreshold.h>
#include <vtkTimerLog.h>

#include <new>
#include <vector>

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVA2DVisualElement");
QString const CREATING_2D_TEXT = QStringLiteral("::update(): Creating new visualization.");

// Writes two error lines and a translated two-line history entry; a null file gives an empty path
// and name.
void reportUnreadable(ZEVAFile const* dataFile)
{
    ZEVALog* log = ZEVALog::Instance();
    QString const path = dataFile ? dataFile->getPath() : QString();
    log->logError("Tried to load invalid 2D data file: " + path);
    log->logError("Aborting 2D visualization.");
    log->logHistory(QCoreApplication::translate("App", "Visualizing 2D data failed:"));
    log->logHistory(" -" + (dataFile ? dataFile->getName() : QString()));
}

// The samples of the file; false when they cannot be read whole.
bool readSamples(ZEVAFile const& dataFile, std::vector<char>& buffer)
{
    // The buffer is sized to the reader's byte count and zero-filled. A size too large for memory
    // returns false instead of throwing, and the reader's own result decides the rest.
    ZEVASampleReader const reader(dataFile);
    try {
        buffer.assign(static_cast<size_t>(reader.getDataBytes()), 0);
    } catch (std::bad_alloc const&) {
        return false;
    }
    return reader.read(buffer.data());
}

// The data chain of a 2D product file: the samples imported (the import stage keeps its own copy),
// then the cells whose four corners hold valid raw values. Empty on failure (logged).
vtkSmartPointer<vtkAlgorithm> vtk_2D_data_create(ZEVAFile::CPtr const& dataFile)
{
    ZEVALog::Instance()->logDebug("vtk_2D_data_create() called.");
    vtkSmartPointer<vtkTimerLog> const timer = ZEVAVisualStyle::startedTimer();
    // Builds without assertions check the same condition just below and report it instead of
    // dereferencing.
    Q_ASSERT(dataFile && dataFile->isValid());
    std::vector<char> buffer;
    if (!dataFile || !dataFile->isValid() || !readSamples(*dataFile, buffer)) {
        reportUnreadable(dataFile.get());
        return vtkSmartPointer<vtkAlgorithm>();
    }
    ZEVALog::Instance()->logDebug("..data cached in " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    timer->StartTimer();

    int const xPoints = dataFile->getXPoints();
    int const yPoints = dataFile->getYPoints();
    // Whole extent and data extent are equal, so the image is exactly the file's grid in one z
    // slice; 400 by 300 points gives 0..399, 0..299, 0..0.
    vtkSmartPointer<vtkImageImport> import = vtkSmartPointer<vtkImageImport>::New();
    import->SetWholeExtent(0, xPoints - 1, 0, yPoints - 1, 0, 0);
    import->SetDataExtent(0, xPoints - 1, 0, yPoints - 1, 0, 0);
    // Any item size other than 1 is read as unsigned 16-bit.
    if (dataFile->getItemSize() == 1) {
        ZEVALog::Instance()->logDebug("..one byte 2D data");
        import->SetDataScalarTypeToUnsignedChar();
    } else {
        ZEVALog::Instance()->logDebug("..two byte 2D data");
        import->SetDataScalarTypeToUnsignedShort();
    }
    import->SetNumberOfScalarComponents(1);
    import->SetDataSpacing(1.0, 1.0, 1.0);
    import->SetDataOrigin(0.0, 0.0, 0.0);
    // The product is formed in vtkIdType, so a grid of 40000 by 40000 two-byte items (3.2e9 bytes)
    // does not overflow int.
    vtkIdType const gridBytes = static_cast<vtkIdType>(xPoints) * yPoints * dataFile->getItemSize();
    import->CopyImportVoidPointer(buffer.data(), gridBytes);

    ZEVADataType const type = dataFile->getDataType();
    vtkSmartPointer<vtkThreshold> threshold = vtkSmartPointer<vtkThreshold>::New();
    threshold->SetInputConnection(import->GetOutputPort());
    threshold->SetThresholdFunction(vtkThreshold::THRESHOLD_BETWEEN);
    threshold->SetLowerThreshold(static_cast<double>(type.getMinAbsValue()));
    threshold->SetUpperThreshold(static_cast<double>(type.getMaxAbsValue()));
    // With all scalars on, a cell is kept only if every corner value lies within the inclusive
    // range. With a range of 1 to 254, a cell with one corner at 0 is dropped.
    threshold->AllScalarsOn();
    // Runs import and threshold now, in the calling thread, so later stages find the output ready.
    threshold->Update();

    ZEVALog::Instance()->logDebug("..2d data read in " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    ZEVALog::Instance()->logDebug("vtk_2D_data_create() finished.");
    return threshold;
}

}

ZEVA2DVisualElement::ZEVA2DVisualElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::ZEVA2DVisualElement() called.");
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::ZEVA2DVisualElement() finished.");
}

ZEVA2DVisualElement::~ZEVA2DVisualElement()
{
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::~ZEVA2DVisualElement() called.");
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::~ZEVA2DVisualElement() finished.");
}

vtkSmartPointer<vtkProp> ZEVA2DVisualElement::getProp() const
{
    return _prop;
}

void ZEVA2DVisualElement::update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort)
{
    // A non-null result replaces the record and rereads the file whether or not create is set.
    boost::shared_ptr<ZEVALayerParameters2d const> const accepted =
        acceptParameters(CLASS_NAME, params, _params, CREATING_2D_TEXT);
    if (accepted) {
        _params = accepted;
        createVTKData();
    }
    // The abort check follows the read, so an abort keeps the new data but builds no actor.
    if (reportAbort(CLASS_NAME, abort))
        return;
    // Builds only when asked, when not yet built and when data exist; after a failed read nothing
    // is built until new parameters arrive.
    if (create && !_prop && _data)
        createVTK();
}

void ZEVA2DVisualElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::invalidate() called.");
    // A mapper exists only after createVTK, so this line is logged only when an actor had been
    // built.
    if (_mapper)
        ZEVALog::Instance()->logDebug("Removing old 2D layer objects..");
    _params.reset();
    _data = nullptr;
    _prop = nullptr;
    _mapper = nullptr;
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::invalidate() finished.");
}

void ZEVA2DVisualElement::createVTKData()
{
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::createVTKData() called.");
    Q_ASSERT(_params);
    // Clearing the actor first means a failed read leaves neither an old actor nor old data
    // behind.
    _prop = nullptr;
    _mapper = nullptr;
    _data = vtk_2D_data_create(_params->getDataFile());
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::createVTKData() finished.");
}

// Colours are mapped at the samples and interpolated across each cell, unlit and seen from both
// sides. The whole chain runs here, so the render thread only draws.
void ZEVA2DVisualElement::createVTK()
{
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::createVTK() called.");
    Q_ASSERT(_params && _params->getDataFile() && _data);
    // A fresh colormap on each build, from the file's data type, so its table covers the raw
    // values the threshold kept.
    _colorMap.reset(new ZEVAColormap("Default", _params->getDataFile()->getDataType(), ZEVAColormap::RAW_VALUES));

    // The geometry filter turns the threshold's unstructured cells into polygons for the mapper.
    vtkNew<vtkGeometryFilter> surface;
    surface->SetInputConnection(_data->GetOutputPort());
    _mapper = vtkSmartPointer<vtkDataSetMapper>::New();
    _mapper->SetInputConnection(surface->GetOutputPort());
    _mapper->SetLookupTable(_colorMap->getMap());
    // Also one-byte samples go through the scale; VTK 9 takes scalar colours as ambient and diffuse.
    _mapper->SetColorModeToMapScalars();

    vtkNew<vtkActor> actor;
    actor->SetMapper(_mapper);
    vtkProperty* property = actor->GetProperty();
    property->SetInterpolationToGouraud();
    // Full ambient with no diffuse or specular keeps each mapped colour independent of light
    // direction; the white base colour does not tint it.
    property->SetAmbient(1.0);
    property->SetDiffuse(0.0);
    property->SetSpecular(0.0);
    property->SetSpecularPower(4.0);
    property->SetColor(1.0, 1.0, 1.0);
    property->FrontfaceCullingOff();
    property->BackfaceCullingOff();
    property->ShadingOff();
    property->LightingOff();

    // The layer actor draws the surface without depth testing and gives the scene one prop to
    // place and scale.
    vtkSmartPointer<ZEVA2DLayerActor> layer = vtkSmartPointer<ZEVA2DLayerActor>::New();
    layer->AddPart(actor);
    // Running the mapper here finishes the chain before the prop is published.
    _mapper->Update();
    // Set last, so getProp returns null until the chain is complete.
    _prop = layer;
    ZEVALog::Instance()->logDebug("ZEVA2DVisualElement::createVTK() finished.");
}
