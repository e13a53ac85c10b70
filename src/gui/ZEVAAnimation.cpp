#include "ZEVAAnimation.h"

ZEVAAnimation::ZEVAAnimation(ZEVAVisualizationObserver* observer)
    : _observer(observer)
{
}
