#include "MorvaneStyle.h"

#include <QStyleFactory>

MorvaneStyle::MorvaneStyle()
    : QProxyStyle(QStyleFactory::create("Fusion"))
{
}
