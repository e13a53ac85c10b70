#ifndef COMBOBOXITEMS_H
#define COMBOBOXITEMS_H

#include <QComboBox>
#include <QStringList>

// The texts a selector offers, in order.
inline QStringList itemTexts(QComboBox const* selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts << selector->itemText(i);
    return texts;
}

// What a choice of the operator does: the item becomes current, then activated is emitted.
inline void chooseItem(QComboBox* selector, int index)
{
    selector->setCurrentIndex(index);
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(QString, selector->itemText(index)));
}

#endif
