#ifndef ZEVAFILEOWNERSHIP_H
#define ZEVAFILEOWNERSHIP_H

#include <QString>

#include <sys/types.h>

// Owner, group and mode of a settings file, taken before a save. A save replaces the file by a new
// one of the writing process: another account's file gets them back, so that the account can still
// write it.
class ZEVAFileOwnership
{
public:
    explicit ZEVAFileOwnership(QString const& fileName);

    // Gives the file its recorded owner, group and mode again where the save changed them; a
    // failure is logged. Nothing happens when the file did not exist before or does not now.
    void restore() const;

private:
    QString _fileName;
    bool _exists;
    uid_t _owner;
    gid_t _group;
    mode_t _mode;
};

#endif
