#ifndef ZEVASETTINGSARRAY_H
#define ZEVASETTINGSARRAY_H

#include <QString>

class QSettings;

// Reading an array of an INI-form settings file. The file's stored size is a claim, not a count:
// the entries read are those that exist, so that a size out of proportion to the file costs
// nothing.
class ZEVASettingsArray
{
public:
    // Opens the array in the current group like QSettings::beginReadArray and returns how many
    // entries to read: the stored size, cut before the first entry that holds no key. A cut is
    // logged as a warning. The caller ends the array with QSettings::endArray.
    static int beginRead(QSettings& settings, QString const& array);
};

#endif
