/*
 * Supplies the base behaviour of layer elements: empty defaults for prop and data set, a factory
 * that maps layer codes to element subclasses, the abort log line, and the AbortWatch. An
 * AbortWatch is made with a flag, given each algorithm of a build through watch, and removes its
 * observers when destroyed. The flag must outlive the watch, because the callback reads it by
 * address.
 */
#include "ZEVAVisualElement.h"

#include "ZEVA2DVisualElement.h"
#include "ZEVA3DOutlineElement.h"
#include "ZEVA3DTerrainElement.h"
#include "ZEVA3DVisualElement.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeoLabelsElement.h"
#include "ZEVALatLonGridElement.h"
#include "ZEVARadarRingsElement.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataSet.h>
#include <vtkProp.h>

QString const ZEVAVisualElement::CREATING_TEXT = QStringLiteral("::update(): Creating new  visualization.");

ZEVAVisualElement::ZEVAVisualElement(ZEVAVisualGroup* parent, int type)
    : _parent(parent)
    , _type(type)
{
}

ZEVAVisualElement::~ZEVAVisualElement()
{
}

vtkSmartPointer<vtkProp> ZEVAVisualElement::getProp() const
{
    // The base builds nothing, so isEmpty stays true unless a subclass returns a prop.
    return vtkSmartPointer<vtkProp>();
}

void ZEVAVisualElement::invalidate()
{
}

bool ZEVAVisualElement::isEmpty() const
{
    return !getProp();
}

vtkSmartPointer<vtkDataSet> ZEVAVisualElement::getVTKDataSet() const
{
    return vtkSmartPointer<vtkDataSet>();
}

ZEVAVisualElement::Ptr ZEVAVisualElement::makeElement(ZEVAVisualGroup* parent, int type)
{
    // Q_ASSERT checks only in debug builds; a release build passes a null parent on.
    Q_ASSERT(parent);
    Ptr element;
    switch (type) {
    case ZEVADisplayState::LAYER_OUTLINE: element.reset(new ZEVA3DOutlineElement(parent, type)); break;
    case ZEVADisplayState::LAYER_3DPRODUCT: element.reset(new ZEVA3DVisualElement(parent, type)); break;
    case ZEVADisplayState::LAYER_2DPRODUCT: element.reset(new ZEVA2DVisualElement(parent, type)); break;
    case ZEVADisplayState::LAYER_LATLONGRID: element.reset(new ZEVALatLonGridElement(parent, type)); break;
    case ZEVADisplayState::LAYER_RANGERINGS: element.reset(new ZEVARadarRingsElement(parent, type)); break;
    case ZEVADisplayState::LAYER_TERRAIN: element.reset(new ZEVA3DTerrainElement(parent, type)); break;
    case ZEVADisplayState::LAYER_GEOLABELS: element.reset(new ZEVAGeoLabelsElement(parent, type)); break;
    default: break;
    }
    // An unhandled code leaves the element null, so callers must cope with a null return.
    if (!element)
        ZEVALog::Instance()->logWarning(
            QString("ZEVAVisualElement::makeElement(): no element class for layer type %1.").arg(type));
    return element;
}

bool ZEVAVisualElement::reportAbort(QString const& className, AbortFlag const& abort)
{
    if (!abort)
        return false;
    ZEVALog::Instance()->logDebug(className + "::update(): ABORTED!");
    return true;
}

namespace {

void abortOnProgress(vtkObject* caller, unsigned long, void* clientData, void*)
{
    // The client data is the flag's address. When the flag is set, AbortExecuteOn asks the
    // reporting algorithm to stop.
    if (*static_cast<ZEVAVisualElement::AbortFlag const*>(clientData))
        static_cast<vtkAlgorithm*>(caller)->AbortExecuteOn();
}

}

ZEVAVisualElement::AbortWatch::AbortWatch(AbortFlag const& abort)
    : _command(vtkSmartPointer<vtkCallbackCommand>::New())
{
    _command->SetCallback(abortOnProgress);
    // SetClientData takes a non-const pointer, but the callback only reads the flag.
    _command->SetClientData(const_cast<AbortFlag*>(&abort));
}

ZEVAVisualElement::AbortWatch::~AbortWatch()
{
    // Removing by tag detaches only this watch's command and leaves other observers in place.
    for (Observation const& observation : _observations)
        observation.algorithm->RemoveObserver(observation.tag);
}

void ZEVAVisualElement::AbortWatch::watch(vtkAlgorithm* algorithm)
{
    Observation observation;
    observation.algorithm = algorithm;
    // The tag lets the destructor remove exactly this observer. The smart pointer keeps the
    // algorithm alive until then. Watching the same algorithm twice adds two observers.
    observation.tag = algorithm->AddObserver(vtkCommand::ProgressEvent, _command);
    _observations.append(observation);
}
