#ifndef FLATLAYERTESTSUPPORT_H
#define FLATLAYERTESTSUPPORT_H

// Reading back what the flat map layers (range rings, latitude/longitude grid) built: the parts of
// their layer actor, the texts of label parts and the lines of the line part.
#include "ZEVA2DLayerActor.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkVectorText.h>

#include <gtest/gtest.h>

#include <vector>

namespace FlatLayerTest {

inline std::vector<vtkActor*> partsOf(vtkProp* prop)
{
    std::vector<vtkActor*> parts;
    ZEVA2DLayerActor* layer = ZEVA2DLayerActor::SafeDownCast(prop);
    EXPECT_TRUE(layer) << "the prop is no layer actor";
    if (!layer)
        return parts;
    vtkProp3DCollection* collection = layer->GetParts();
    for (int i = 0; i < collection->GetNumberOfItems(); ++i)
        parts.push_back(vtkActor::SafeDownCast(collection->GetItemAsObject(i)));
    return parts;
}

// The text of a label part; empty for a part that is no vector text.
inline QString labelText(vtkActor* actor)
{
    vtkVectorText* source = actor ? vtkVectorText::SafeDownCast(actor->GetMapper()->GetInputAlgorithm()) : nullptr;
    return source && source->GetText() ? QString::fromUtf8(source->GetText()) : QString();
}

inline std::vector<vtkActor*> labelsOf(vtkProp* prop)
{
    std::vector<vtkActor*> labels;
    for (vtkActor* part : partsOf(prop))
        if (!labelText(part).isEmpty())
            labels.push_back(part);
    return labels;
}

inline QStringList labelTexts(vtkProp* prop)
{
    QStringList texts;
    for (vtkActor* label : labelsOf(prop))
        texts << labelText(label);
    return texts;
}

inline vtkPolyData* linesOf(vtkActor* actor)
{
    return actor ? vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput()) : nullptr;
}

// The extent of a label's text in text units, as placed before scaling.
inline void textSize(vtkActor* label, double& width, double& height)
{
    double bounds[6];
    label->GetMapper()->GetBounds(bounds);
    width = bounds[1] - bounds[0];
    height = bounds[3] - bounds[2];
}

inline void expectColour(vtkProperty* property, double r, double g, double b)
{
    double const* colour = property->GetColor();
    EXPECT_NEAR(r, colour[0], 1e-9);
    EXPECT_NEAR(g, colour[1], 1e-9);
    EXPECT_NEAR(b, colour[2], 1e-9);
}

// A style file of one line colour, width, label colour and size in a day group and different values
// in the night group, written into dir.
inline QString writeStyleFile(QTemporaryDir const& dir, QString const& part)
{
    QString const path = dir.filePath("ZEVA3DVisStyles");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray const text = "[" + part.toLatin1() + "_DAY]\n"
                            "line\\color\\r=0.1\nline\\color\\g=0.2\nline\\color\\b=0.9\nline\\width=3.0\n"
                            "label\\color\\r=0.8\nlabel\\color\\g=0.7\nlabel\\color\\b=0.6\nlabel\\size=20000.0\n"
                            "line\\segments=7\n"
                            "[" + part.toLatin1() + "_NIGHT]\n"
                            "line\\color\\r=1.0\nline\\color\\g=1.0\nline\\color\\b=1.0\nline\\width=9.0\n"
                            "label\\color\\r=1.0\nlabel\\color\\g=1.0\nlabel\\color\\b=1.0\nlabel\\size=1.0\n";
    file.write(text);
    return path;
}

} // namespace FlatLayerTest

#endif
