#include "ZEVA3DTerrainElement.h"

#include "ZEVALog.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVA3DTerrainElement");

// A mapper of the same mesh with the same colouring.
vtkSmartPointer<vtkPolyDataMapper> copyOf(vtkPolyDataMapper* mapper)
{
    vtkSmartPointer<vtkPolyDataMapper> copy = vtkSmartPointer<vtkPolyDataMapper>::New();
    copy->SetInputData(mapper->GetInput());
    copy->SetScalarVisibility(mapper->GetScalarVisibility());
    return copy;
}

// A texture of the same image with the same sampling.
vtkSmartPointer<vtkTexture> copyOf(vtkTexture* texture)
{
    vtkSmartPointer<vtkTexture> copy = vtkSmartPointer<vtkTexture>::New();
    copy->SetInputData(texture->GetInput());
    copy->SetRepeat(texture->GetRepeat());
    copy->SetEdgeClamp(texture->GetEdgeClamp());
    copy->SetInterpolate(texture->GetInterpolate());
    return copy;
}

// The radar site in the set's projection: the origin for "aeqd", not for "merc".
ZEVAPoint3D projectedSite(ZEVATerrainSet const& set)
{
    ZEVAGeoProjection::CPtr const projection = set.getProjection();
    return projection ? projection->projectFromLatLon(projection->getRefLocation()) : ZEVAPoint3D();
}

}

ZEVA3DTerrainElement::ZEVA3DTerrainElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
}

ZEVA3DTerrainElement::~ZEVA3DTerrainElement()
{
}

vtkSmartPointer<vtkProp> ZEVA3DTerrainElement::getProp() const
{
    return _prop;
}

void ZEVA3DTerrainElement::update(ZEVALayerParameters::CPtr params, bool, AbortFlag const& abort)
{
    boost::shared_ptr<ZEVALayerParametersTerrain const> const accepted = acceptParameters(CLASS_NAME, params, _params);
    if (accepted) {
        _params = accepted;
        createVTK(abort);
    }
    reportAbort(CLASS_NAME, abort);
}

bool ZEVA3DTerrainElement::isEmpty() const
{
    vtkAssembly* assembly = vtkAssembly::SafeDownCast(_prop);
    return !assembly || assembly->GetNumberOfPaths() == 0;
}

void ZEVA3DTerrainElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVA3DTerrainElement::invalidate() called.");
    _params.reset();
    _prop = nullptr;
    ZEVALog::Instance()->logDebug("ZEVA3DTerrainElement::invalidate() finished.");
}

// The set's own check under its load lock makes a second worker wait for the first load and then
// return without loading. A set whose load was aborted stays without blocks; the element then
// forgets the record so that its next update loads the set again.
void ZEVA3DTerrainElement::createVTK(AbortFlag const& abort)
{
    ZEVALog::Instance()->logDebug("ZEVA3DTerrainElement::createVTK() called.");
    Q_ASSERT(_params && _params->getTerrainSet());
    ZEVATerrainSet::Ptr const set = _params->getTerrainSet();
    vtkSmartPointer<vtkAssembly> blocks = set ? set->getAssembly() : nullptr;
    if (set && !blocks) {
        set->loadFiles(abort);
        blocks = set->getAssembly();
    }
    _prop = blocks ? makeSceneAssembly(blocks, projectedSite(*set)) : nullptr;
    if (abort) {
        ZEVALog::Instance()->logDebug("ZEVA3DTerrainElement::createVTK(): ABORTED!");
        if (!blocks)
            _params.reset();
    }
    ZEVALog::Instance()->logDebug("ZEVA3DTerrainElement::createVTK() finished.");
}

// Each scene gets its own mappers and textures: the toolkit's graphics objects belong to one render
// window at a time (a texture shown in a second window draws black there), and the scenes of one
// set may be shown in two windows at once. Meshes and images stay shared.
//
// The set's actors, mappers and textures are never rendered or changed once the set is loaded, so
// several workers may read them at once; the reentrant traversal leaves the collection untouched.
vtkSmartPointer<vtkAssembly> ZEVA3DTerrainElement::makeSceneAssembly(vtkAssembly* blocks, ZEVAPoint3D const& site)
{
    vtkSmartPointer<vtkAssembly> scene = vtkSmartPointer<vtkAssembly>::New();
    vtkProp3DCollection* parts = blocks->GetParts();
    vtkCollectionSimpleIterator it;
    parts->InitTraversal(it);
    while (vtkProp3D* part = parts->GetNextProp3D(it)) {
        vtkActor* block = vtkActor::SafeDownCast(part);
        vtkPolyDataMapper* mapper = block ? vtkPolyDataMapper::SafeDownCast(block->GetMapper()) : nullptr;
        if (!mapper)
            continue;
        vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(copyOf(mapper));
        if (vtkTexture* texture = block->GetTexture())
            actor->SetTexture(copyOf(texture));
        actor->GetProperty()->DeepCopy(block->GetProperty());
        actor->SetPosition(-site.x, -site.y, 0.0);
        scene->AddPart(actor);
    }
    return scene;
}
