/*
 * A vtkProp3D that owns a private vtkAssembly of parts and draws them itself with the depth test
 * off. AddPart gives each part the shared _partMatrix as its user matrix. placeParts copies the
 * actor's own matrix into _partMatrix and reassigns it to every part; it runs from BuildPaths and
 * GetBounds, so placement is brought up to date when paths are rebuilt and before bounds are read.
 * All four render passes go through renderParts, which calls that same pass on each visible part
 * in collection order. Translucency checks and graphics resources are passed on to the assembly.
 */
#include "ZEVA2DLayerActor.h"

#include <vtkAssembly.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkProp3DCollection.h>
#include <vtkViewport.h>
#include <vtk_glew.h>

#include <algorithm>
#include <optional>

vtkObjectFactoryNewMacro(ZEVA2DLayerActor);

ZEVA2DLayerActor::ZEVA2DLayerActor()
    : _assembly(vtkSmartPointer<vtkAssembly>::New())
    , _partMatrix(vtkSmartPointer<vtkMatrix4x4>::New())
{
}

ZEVA2DLayerActor::~ZEVA2DLayerActor()
{
}

void ZEVA2DLayerActor::AddPart(vtkProp3D* part)
{
    _assembly->AddPart(part);
    // Every part holds the same matrix object, so one change to _partMatrix moves all parts at
    // once.
    part->SetUserMatrix(_partMatrix);
    Modified();
}

vtkProp3DCollection* ZEVA2DLayerActor::GetParts()
{
    return _assembly->GetParts();
}

double* ZEVA2DLayerActor::GetBounds()
{
    // The parts' user matrix may still hold an older position or scale; refreshing it first gives
    // bounds where the parts are actually drawn.
    placeParts();
    double const* bounds = _assembly->GetBounds();
    // Bounds is the vtkProp3D member array, so the returned pointer stays valid after the assembly
    // recomputes its own.
    std::copy(bounds, bounds + 6, Bounds);
    return Bounds;
}

void ZEVA2DLayerActor::ShallowCopy(vtkProp* prop)
{
    // Only another layer actor has parts to share; for any other prop only the base placement is
    // copied.
    if (ZEVA2DLayerActor* other = ZEVA2DLayerActor::SafeDownCast(prop))
        _assembly->ShallowCopy(other->_assembly);
    vtkProp3D::ShallowCopy(prop);
}

int ZEVA2DLayerActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderOpaqueGeometry);
}

int ZEVA2DLayerActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderTranslucentPolygonalGeometry);
}

int ZEVA2DLayerActor::RenderVolumetricGeometry(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderVolumetricGeometry);
}

int ZEVA2DLayerActor::RenderOverlay(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderOverlay);
}

vtkTypeBool ZEVA2DLayerActor::HasTranslucentPolygonalGeometry()
{
    return _assembly->HasTranslucentPolygonalGeometry();
}

void ZEVA2DLayerActor::ReleaseGraphicsResources(vtkWindow* window)
{
    _assembly->ReleaseGraphicsResources(window);
}

// One leaf for the renderer: the parts are never visited as props of their own.
void ZEVA2DLayerActor::BuildPaths(vtkAssemblyPaths* paths, vtkAssemblyPath* path)
{
    // The base version adds a path holding this prop alone, and placing afterwards means each path
    // rebuild also refreshes the parts' matrix.
    vtkProp::BuildPaths(paths, path);
    placeParts();
}

void ZEVA2DLayerActor::placeParts()
{
    vtkMatrix4x4* matrix = GetMatrix();
    // Copying only on a difference avoids the Modified() that DeepCopy raises, so unchanged
    // placement does not mark the parts changed on every call.
    if (!std::equal(&matrix->Element[0][0], &matrix->Element[0][0] + 16, &_partMatrix->Element[0][0]))
        _partMatrix->DeepCopy(matrix);
    vtkProp3DCollection* parts = _assembly->GetParts();
    vtkCollectionSimpleIterator iterator;
    parts->InitTraversal(iterator);
    while (vtkProp3D* part = parts->GetNextProp3D(iterator))
        part->SetUserMatrix(_partMatrix);
}

// The depth test goes through VTK's state cache and is restored to what it was.
int ZEVA2DLayerActor::renderParts(vtkViewport* viewport, int (vtkProp::*render)(vtkViewport*))
{
    vtkOpenGLRenderWindow* window = vtkOpenGLRenderWindow::SafeDownCast(viewport->GetVTKWindow());
    vtkOpenGLState* state = window ? window->GetState() : nullptr;
    // The scoped object records the depth-test state when emplaced and restores it on return.
    // Without an OpenGL window nothing is touched, and the parts draw with whatever state is
    // current.
    std::optional<vtkOpenGLState::ScopedglEnableDisable> restoreDepthTest;
    if (state) {
        restoreDepthTest.emplace(state, GL_DEPTH_TEST);
        state->vtkglDisable(GL_DEPTH_TEST);
    }
    int rendered = 0;
    vtkProp3DCollection* parts = _assembly->GetParts();
    vtkCollectionSimpleIterator iterator;
    parts->InitTraversal(iterator);
    while (vtkProp3D* part = parts->GetNextProp3D(iterator)) {
        // Hidden parts are skipped and add nothing to the returned count.
        if (part->GetVisibility())
            rendered += (part->*render)(viewport);
    }
    return rendered;
}
