#ifndef DISPLAYMODE_H
#define DISPLAYMODE_H

#include <QObject>
#include <QVector>

// Day/night look-and-feel switcher.
class DisplayMode
{
public:
    DisplayMode();

    void addIcons(QVector<QObject*>& objects);
    // True selects day mode and returns false; false selects night mode and returns true.
    bool toggleDisplayMode(bool day);
    void getSingleIcon(QObject* object);

private:
    bool _day;
};

#endif
