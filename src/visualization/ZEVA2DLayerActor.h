#ifndef ZEVA2DLAYERACTOR_H
#define ZEVA2DLAYERACTOR_H

#include <vtkProp3D.h>
#include <vtkSmartPointer.h>

class vtkAssembly;
class vtkMatrix4x4;
class vtkProp3DCollection;

// The prop of a flat layer (2D product, range rings, latitude/longitude grid). Its parts are drawn
// in the order added with the OpenGL depth test off: a flat layer covers whatever was drawn before
// it where it lies on screen and leaves no depth behind, so everything drawn after it lies on top.
//
// To VTK's renderer and pickers the layer actor is a single leaf. Its own placement (position,
// orientation, scale, user transform) reaches the parts as their user matrix whenever VTK builds
// its paths, so the scene places and scales the layer actor only.
class ZEVA2DLayerActor : public vtkProp3D
{
public:
    static ZEVA2DLayerActor* New();
    vtkTypeMacro(ZEVA2DLayerActor, vtkProp3D);

    // Appends a part; the layer actor holds a reference to it.
    void AddPart(vtkProp3D* part);
    // The parts in drawing order.
    vtkProp3DCollection* GetParts();

    using vtkProp3D::GetBounds;
    // The bounds of all parts where the layer actor places them.
    double* GetBounds() override;
    void ShallowCopy(vtkProp* prop) override;

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    int RenderVolumetricGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    void BuildPaths(vtkAssemblyPaths* paths, vtkAssemblyPath* path) override;

protected:
    ZEVA2DLayerActor();
    ~ZEVA2DLayerActor() override;

private:
    ZEVA2DLayerActor(ZEVA2DLayerActor const&) = delete;
    void operator=(ZEVA2DLayerActor const&) = delete;

    // Gives every part the layer actor's current matrix as its user matrix.
    void placeParts();
    // Calls render on every visible part with the depth test off; the summed results.
    int renderParts(vtkViewport* viewport, int (vtkProp::*render)(vtkViewport*));

    vtkSmartPointer<vtkAssembly> _assembly;
    // The placement the parts share; follows the layer actor's matrix.
    vtkSmartPointer<vtkMatrix4x4> _partMatrix;
};

#endif
