#ifndef MORVANESTYLE_H
#define MORVANESTYLE_H

#include <QProxyStyle>

// The viewer's widget style: Fusion with the changes the application's style sheets rely on. No
// per-widget polish, flat disabled text, a dotted focus frame only after keyboard navigation, no
// default-button frame, and group-box title and check box laid out from a bold title font.
class MorvaneStyle : public QProxyStyle
{
    Q_OBJECT

public:
    MorvaneStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QPalette& palette) override;
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl subControl,
                         QWidget const* widget = nullptr) const override;
    int styleHint(StyleHint hint, QStyleOption const* option = nullptr, QWidget const* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    void drawKeyboardFocusFrame(QStyleOption const* option, QPainter* painter) const;
    QRect groupBoxSubControlRect(QStyleOptionComplex const* option, SubControl subControl, QWidget const* widget,
                                 QRect const& baseRect) const;
};

#endif
