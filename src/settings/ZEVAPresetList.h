#ifndef ZEVAPRESETLIST_H
#define ZEVAPRESETLIST_H

#include "ZEVAConfig.h"
#include "ZEVALog.h"
#include "ZEVASettingsArray.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

// A list of named presets kept as one array of the settings file: entry 0 holds the current
// (custom) state under the name "Custom", entry i the preset i - 1. Display states and view angles
// are both stored this way; the layout of one entry comes from the caller.
template <class Entry>
class ZEVAPresetList
{
public:
    typedef boost::shared_ptr<Entry> EntryPtr;

    struct Layout
    {
        QString group;
        QString array;
        // For the log line of a failed save.
        QString what;
        void (*read)(QSettings const& settings, Entry& entry);
        void (*write)(QSettings& settings, Entry const& entry);
        // Takes over the state (not the name) of source.
        void (*assign)(Entry& target, Entry const& source);
    };

    static QStringList names(QList<EntryPtr> const& presets)
    {
        QStringList names;
        for (EntryPtr const& preset : presets)
            names << preset->getName();
        return names;
    }

    // Removes the preset at index when there is one; the count that is left.
    static int removeAt(QList<EntryPtr>& presets, int index)
    {
        if (index >= 0 && index < presets.size())
            presets.removeAt(index);
        return presets.size();
    }

    // Sets current from entry 0 and appends the presets that follow.
    static void load(Layout const& layout, Entry& current, QList<EntryPtr>& presets)
    {
        read(layout, *ZEVAConfig::instance()->get(), current, presets);
        ZEVAConfig::instance()->release();
    }

    // The same from a settings object the caller holds, e.g. another account's file.
    static void read(Layout const& layout, QSettings& settings, Entry& current, QList<EntryPtr>& presets)
    {
        settings.beginGroup(layout.group);
        int const count = ZEVASettingsArray::beginRead(settings, layout.array);
        for (int i = 0; i < count; ++i) {
            settings.setArrayIndex(i);
            EntryPtr entry(new Entry());
            layout.read(settings, *entry);
            if (i == 0) {
                layout.assign(current, *entry);
                continue;
            }
            ZEVALog::Instance()->logDebug("Read preset: #" + QString::number(i - 1));
            ZEVALog::Instance()->logDebug("name=" + entry->getName());
            presets.append(entry);
        }
        settings.endArray();
        settings.endGroup();
    }

    // Replaces the stored array by current and the presets; false when the file was not written.
    static bool save(Layout const& layout, Entry const& current, QList<EntryPtr> const& presets)
    {
        QSettings* settings = ZEVAConfig::instance()->get();
        settings->beginGroup(layout.group);
        settings->remove(layout.array);
        settings->beginWriteArray(layout.array, presets.size() + 1);

        Entry custom;
        layout.assign(custom, current);
        custom.setName(ZEVAConfig::VALUE_CUSTOM);
        settings->setArrayIndex(0);
        layout.write(*settings, custom);

        for (int i = 0; i < presets.size(); ++i) {
            ZEVALog::Instance()->logDebug("Write preset: #" + QString::number(i));
            ZEVALog::Instance()->logDebug("name=" + presets.at(i)->getName());
            settings->setArrayIndex(i + 1);
            layout.write(*settings, *presets.at(i));
        }
        settings->endArray();
        settings->endGroup();
        return ZEVAConfig::instance()->releaseAfterSave(layout.what);
    }
};

#endif
