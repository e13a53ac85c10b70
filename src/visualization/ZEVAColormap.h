#ifndef ZEVACOLORMAP_H
#define ZEVACOLORMAP_H

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <vtkSmartPointer.h>

class QSettings;
class QStringList;
class ZEVADataType;
class vtkColorTransferFunction;
class vtkScalarBarActor;

// One colour scale of the read-only colour file ZEVA3DColors: seams (band boundaries) and colour
// bands turned into a vtkColorTransferFunction, with the label format and unit of its colour bar.
// The static queries answer which scales the file holds for a radar data type.
//
// The colour file is the settings file "Morvane"/"ZEVA3DColors" of the account or the system; when
// neither exists, the installed copy in ZEVA_DATA_DIR, then the one in ZEVA_SOURCE_DATA_DIR.
// A scale that the file does not define usably becomes the built-in grey scale.
class ZEVAColormap
{
public:
    typedef boost::shared_ptr<ZEVAColormap> Ptr;
    typedef boost::shared_ptr<ZEVAColormap const> CPtr;

    enum ValueRange { RAW_VALUES = 0, DISPLAY_VALUES = 1 };
    enum InterpolationMode { LINEAR = 0, CONSTANT = 1, MIXED = 2 };

    // One colour band, channels 0-255; flag is 1 when lower and upper colour agree (constant band).
    struct Point
    {
        int lowerRed;
        int lowerGreen;
        int lowerBlue;
        int upperRed;
        int upperGreen;
        int upperBlue;
        int flag;
    };

    struct ColorScaleListItem
    {
        QString name;
        int id;
    };

    // The built-in grey scale "Fixed" in raw values.
    ZEVAColormap();
    ZEVAColormap(QString const& name, ZEVADataType const& type, ZEVAColormap::ValueRange range);
    ZEVAColormap(int id, ZEVADataType const& type, ZEVAColormap::ValueRange range);
    ZEVAColormap(ZEVAColormap const& other);
    ZEVAColormap(ZEVAColormap const& other, ZEVADataType const& type, ZEVAColormap::ValueRange range);
    ZEVAColormap& operator=(ZEVAColormap const& other);
    virtual ~ZEVAColormap();

    // Reads scale scaleId and its colour set from the colour file; seams are display values. False,
    // with a warning, when the file has no usable scale of that number: the scale is then the
    // built-in grey scale.
    bool load(int scaleId);
    void changeValueRange(ZEVAColormap::ValueRange range, ZEVADataType const& type);
    void construct();
    void setPiecewiseLinear();
    void setPiecewiseConstant();

    // The colour of a value, channels 0-255; black when there is no transfer function.
    QColor getColor(double value) const;
    vtkSmartPointer<vtkScalarBarActor> makeBar(QString const& title, double x, double y, double width,
                                               double height) const;
    // The scale keeps ownership.
    vtkColorTransferFunction* getMap() const;

    int getNDefinedColors() const { return _colors.size(); }
    int getNDefinedSeams() const { return _seams.size(); }
    int getNColorsInUse() const;
    int getNSeamsInUse() const { return getNColorsInUse() + 1; }
    int getNRenderedColors() const;

    QString const& getName() const { return _name; }
    QString const& getColorSetName() const { return _colorSetName; }
    QString const& getLabelFormat() const { return _labelFormat; }
    QString const& getUnits() const { return _units; }
    ZEVAColormap::ValueRange getValueRange() const { return _valueRange; }
    ZEVAColormap::InterpolationMode getInterpolationMode() const { return _interpolationMode; }
    bool isLowSaturate() const { return _lowSaturate; }
    bool isHighSaturate() const { return _highSaturate; }
    QVector<ZEVAColormap::Point> const& getColors() const { return _colors; }
    QVector<double> const& getSeams() const { return _seams; }

    static int getColorGroupIdForDataType(int rawType);
    static QString getDataTypeLegendInfo(int rawType);
    static QList<ZEVAColormap::ColorScaleListItem> getScalesForDataType(int rawType);
    // The number of the scale of that name for the data type; an unknown name logs a warning and
    // gives the data type's first scale, or scale 1 when the data type has none.
    static int getColormapId(QString const& name, int rawType);

    // Reads the colour file at path instead of searching for it; an empty path restores the search.
    static void setColorFilePath(QString const& path);

private:
    void initFromFile(int scaleId, ZEVADataType const& type, ZEVAColormap::ValueRange range);
    // Both append what makes the scale unusable to problems.
    int readColorScale(QSettings& file, int scaleId, QStringList* problems);
    void readColorSet(QSettings& file, int colorSetId, QStringList* problems);
    void updateInterpolationMode();
    void setBuiltInGreyScale();
    void spreadSeamsOverRawRange(ZEVADataType const& type);
    void copyFields(ZEVAColormap const& other);
    void setAllNodesShape(double midpoint, double sharpness);

    ZEVAColormap::InterpolationMode _interpolationMode;
    ZEVAColormap::ValueRange _valueRange;
    QString _name;
    QString _colorSetName;
    bool _lowSaturate;
    bool _highSaturate;
    QString _labelFormat;
    QString _units;
    QVector<ZEVAColormap::Point> _colors;
    QVector<double> _seams;
    vtkSmartPointer<vtkColorTransferFunction> _map;
};

#endif
