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

#endif
