/*
 * Declares a settings object shared through boost pointers. Its scalar options live in plain
 * fields behind inline getters and setters, while load, save and reset move them to and from the
 * settings file. The two preset lists hold shared pointers and are handed out by reference, so
 * callers can edit them in place. In the name lists a built-in entry comes first, which shifts
 * each preset's index by one. The formatting methods read the unit, clock and lat/lon fields, so
 * their output follows whatever setters ran before them.
 */
#ifndef ZEVAGENERALSETTINGS_H
#define ZEVAGENERALSETTINGS_H

#include "ZEVACoordinate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

// Both types appear only inside shared pointers here, so forward declarations are enough and their
// headers stay out of this one.
class ZEVADisplayState;
class ZEVAViewAngle;

// The operator's general settings (group "GENERAL" of the settings file) with the display-state and
// view-angle presets, and the formatting of times, lengths and coordinates they imply.
class ZEVAGeneralSettings
{
public:
    // Ptr gives shared ownership with write access; CPtr shares the same object read-only.
    typedef boost::shared_ptr<ZEVAGeneralSettings> Ptr;
    typedef boost::shared_ptr<ZEVAGeneralSettings const> CPtr;

    // The explicit values keep each format's number fixed even if the enumerators are reordered.
    enum LatLonFormat { DECIMAL_DEGREES = 0, DEGREES_DECIMAL_MINUTES = 1, DEGREES_MINUTES_SECONDS = 2 };

    // The header sets no field values itself, so what a fresh object holds is up to the
    // constructor.
    ZEVAGeneralSettings();
    virtual ~ZEVAGeneralSettings();

    void load();
    // False when the settings file could not be written.
    bool save() const;
    // Sets the defaults of the units, scaling and data reduction; with keepState false also of the
    // time window, live mode and animation. Directories and presets always stay.
    void reset(bool keepState);
    // Compares this object against previous. reasons is a pointer so that a caller can pass a list
    // for the method to collect into.
    bool hasChanged(ZEVAGeneralSettings const& previous, QStringList* reasons) const;

    // Being static, it turns text into a format without needing a settings object, for example
    // while reading input.
    static LatLonFormat getLatLonFormatFromString(QString const& text);

    // The small and big variants take metres and kilometres respectively. The formatted versions
    // below take the same inputs plus a digit count in precision.
    double getCorrectLengthSmall(double metres) const;
    double getCorrectLengthBig(double kilometres) const;
    QString getLengthUnitSmall() const;
    QString getLengthUnitBig() const;
    QString formattedSmallLength(double metres, int precision) const;
    QString formattedBigLength(double kilometres, int precision) const;
    // The short and full time formats both take the same QDateTime. Only the output text differs
    // between them.
    QString formattedTime(QDateTime const& time) const;
    QString formattedTimeShort(QDateTime const& time) const;
    QString formatCoordinates(ZEVACoordinate const& coordinate, ZEVACoordinate::Modifier modifier) const;
    QString formatLatitude(ZEVACoordinate const& coordinate) const;
    QString formatLongitude(ZEVACoordinate const& coordinate) const;

    // Presets. Index 0 of the name lists is the built-in entry; index i is preset i - 1.
    QList<boost::shared_ptr<ZEVADisplayState> >& getDisplayStates() { return _displayStates; }
    QList<boost::shared_ptr<ZEVADisplayState> > const& getDisplayStates() const { return _displayStates; }
    QList<boost::shared_ptr<ZEVAViewAngle> >& getViewAngles() { return _viewAngles; }
    QList<boost::shared_ptr<ZEVAViewAngle> > const& getViewAngles() const { return _viewAngles; }
    QStringList getDisplayStateNames() const;
    QStringList getViewAngleNames() const;
    // The current entry is passed in separately from the preset list in each of these four calls.
    void loadDisplayStates(boost::shared_ptr<ZEVADisplayState> current);
    bool saveDisplayStates(boost::shared_ptr<ZEVADisplayState> current) const;
    void loadViewAngles(boost::shared_ptr<ZEVAViewAngle> current);
    bool saveViewAngles(boost::shared_ptr<ZEVAViewAngle> current) const;
    // Both preset lists from the settings file at that path (another account's), without the
    // configuration lock; the current entries of that file are not kept.
    void loadPresetsFromFile(QString const& path);

    bool isLiveMode() const { return _liveMode; }
    void setLiveMode(bool on) { _liveMode = on; }
    QString const& getLiveSite() const { return _liveSite; }
    void setLiveSite(QString const& site) { _liveSite = site; }
    QString const& getLiveProduct3d() const { return _liveProduct3d; }
    void setLiveProduct3d(QString const& product) { _liveProduct3d = product; }
    QString const& getLiveProduct2d() const { return _liveProduct2d; }
    void setLiveProduct2d(QString const& product) { _liveProduct2d = product; }
    bool is24hClock() const { return _clock24h; }
    void set24hClock(bool on) { _clock24h = on; }
    bool isMetricUnits() const { return _metricUnits; }
    void setMetricUnits(bool on) { _metricUnits = on; }
    LatLonFormat getLatLonFormat() const { return _latLonFormat; }
    void setLatLonFormat(LatLonFormat format) { _latLonFormat = format; }
    QString const& getGeoDir() const { return _geoDir; }
    void setGeoDir(QString const& directory) { _geoDir = directory; }
    QString const& get3DDir() const { return _dir3d; }
    void set3DDir(QString const& directory) { _dir3d = directory; }
    QString const& get2DDir() const { return _dir2d; }
    void set2DDir(QString const& directory) { _dir2d = directory; }
    double getVerticalScale() const { return _verticalScale; }
    void setVerticalScale(double scale) { _verticalScale = scale; }
    int getDataShrinkH() const { return _dataShrinkH; }
    void setDataShrinkH(int shrink) { _dataShrinkH = shrink; }
    int getDataShrinkV() const { return _dataShrinkV; }
    void setDataShrinkV(int shrink) { _dataShrinkV = shrink; }
    double getDataSmooth() const { return _dataSmooth; }
    void setDataSmooth(double smooth) { _dataSmooth = smooth; }
    int getTimeWindow() const { return _timeWindow; }
    void setTimeWindow(int seconds) { _timeWindow = seconds; }
    int getAnimTimeSpan() const { return _animTimeSpan; }
    void setAnimTimeSpan(int index) { _animTimeSpan = index; }
    int getAnimFrameInterval() const { return _animFrameInterval; }
    void setAnimFrameInterval(int index) { _animFrameInterval = index; }
    int getAnimLoopMode() const { return _animLoopMode; }
    void setAnimLoopMode(int index) { _animLoopMode = index; }
    int getAnimSpeed() const { return _animSpeed; }
    void setAnimSpeed(int index) { _animSpeed = index; }

private:
    bool _liveMode;
    QString _liveSite;
    QString _liveProduct3d;
    QString _liveProduct2d;
    bool _clock24h;
    bool _metricUnits;
    // Held as the enum, so a format read from text has to go through getLatLonFormatFromString
    // first.
    LatLonFormat _latLonFormat;
    QString _geoDir;
    QString _dir3d;
    QString _dir2d;
    double _verticalScale;
    int _dataShrinkH;
    int _dataShrinkV;
    double _dataSmooth;
    // Its setter names the value in seconds.
    int _timeWindow;
    // These four animation fields store indices, as their setters name them, not durations or
    // counts.
    int _animTimeSpan;
    int _animFrameInterval;
    int _animLoopMode;
    int _animSpeed;
    // Shared pointers, so presets handed out through the getters stay alive while any holder keeps
    // them.
    QList<boost::shared_ptr<ZEVADisplayState> > _displayStates;
    QList<boost::shared_ptr<ZEVAViewAngle> > _viewAngles;
};

#endif
