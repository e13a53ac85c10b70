/*
 * Limits an INI array read to the entries actually present in the file. The entry groups are
 * collected before beginReadArray enters the array, and the count runs up from entry 1 until a
 * number is missing.
 */
#include "ZEVASettingsArray.h"

#include "ZEVALog.h"

#include <QSet>
#include <QSettings>
#include <QStringList>

namespace {

// The entry numbers of the array that hold keys; the file numbers its entries from 1.
QSet<int> storedEntryNumbers(QSettings& settings, QString const& array)
{
    QSet<int> numbers;
    settings.beginGroup(array);
    for (QString const& group : settings.childGroups()) {
        bool isNumber = false;
        int const number = group.toInt(&isNumber);
        if (isNumber)
            numbers.insert(number);
    }
    settings.endGroup();
    return numbers;
}

} // namespace

int ZEVASettingsArray::beginRead(QSettings& settings, QString const& array)
{
    QSet<int> const stored = storedEntryNumbers(settings, array);
    int const size = settings.beginReadArray(array);
    int count = 0;
    // Example: a stored size of 5 with groups 1, 2 and 4 gives 2; a size of a million over an
    // empty array gives 0 after one check.
    while (count < size && stored.contains(count + 1))
        ++count;
    if (count < size)
        ZEVALog::Instance()->logWarning(QString("Settings array %1 of %2 claims %3 entries; reading the %4 that exist")
                                            .arg(settings.group(), settings.fileName())
                                            .arg(size)
                                            .arg(count));
    return count;
}
