#ifndef MORVANESTYLE_H
#define MORVANESTYLE_H

#include <QProxyStyle>

// The application's widget style.
class MorvaneStyle : public QProxyStyle
{
    Q_OBJECT

public:
    MorvaneStyle();
};

#endif
