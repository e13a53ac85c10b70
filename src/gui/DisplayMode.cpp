#include "DisplayMode.h"

DisplayMode::DisplayMode()
    : _day(true)
{
}

void DisplayMode::addIcons(QVector<QObject*>&)
{
}

bool DisplayMode::toggleDisplayMode(bool day)
{
    _day = day;
    return !day;
}

void DisplayMode::getSingleIcon(QObject*)
{
}
