#ifndef ZEVA3DTERRAINELEMENT_H
#define ZEVA3DTERRAINELEMENT_H

#include "ZEVALayerParametersTerrain.h"
#include "ZEVAPoint3D.h"
#include "ZEVAVisualElement.h"

#include <vtkSmartPointer.h>

class vtkAssembly;

// The terrain surface around the radar (layer 41): the textured blocks of the record's terrain set,
// x and y in projected metres from the radar site, z the height in metres above sea level; the
// visualization puts the prop at the radar's scene position and stretches it by the vertical scale.
// The set is loaded by the first element that meets it without blocks (on its worker, stopping once
// the abort flag is set); built whether the layer is shown or not.
//
// One terrain set serves every scene of its area, each built on its own worker, placed by its own
// visualization and perhaps shown in a render window of its own, so the element never hands out the
// set's assembly: its prop is an assembly of its own whose actors draw the set's meshes with the
// set's textures through mappers and texture objects of their own.
class ZEVA3DTerrainElement : public ZEVAVisualElement
{
public:
    ZEVA3DTerrainElement(ZEVAVisualGroup* parent, int type);
    ~ZEVA3DTerrainElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;
    // Also true while the assembly holds no block.
    bool isEmpty() const override;

    // A new assembly of new actors, one per actor of blocks, drawing the same mesh with the same
    // texture image and a copy of its property, moved so that the projected site is the origin;
    // blocks itself is only read.
    static vtkSmartPointer<vtkAssembly> makeSceneAssembly(vtkAssembly* blocks, ZEVAPoint3D const& site);

private:
    void createVTK(AbortFlag const& abort);

    boost::shared_ptr<ZEVALayerParametersTerrain const> _params;
    vtkSmartPointer<vtkProp> _prop;
};

#endif
