#ifndef ZEVASTAGEDFILE_H
#define ZEVASTAGEDFILE_H

#include <QByteArray>
#include <QString>

#include <boost/noncopyable.hpp>

#include <cstddef>

// A file that takes the place of its target in one step, safe in a folder that other accounts can
// write. It is written under a hidden staging name beside the target, random and new: created
// exclusively and never through a link, so no one else can have made it or pointed it elsewhere.
// commit() renames it over the target, which replaces a link found there instead of following it.
// The staging file gets the mode of any new file (0666 less the file-creation mask), so the target
// ends with that mode. Whatever does not end in a successful commit() closes the descriptor and
// removes the staging file; an earlier target then stays as it was.
class ZEVAStagedFile : private boost::noncopyable
{
public:
    explicit ZEVAStagedFile(QString const& target);
    ~ZEVAStagedFile();

    // Creates the staging file, open for reading and writing. False when it cannot be created, for
    // instance in a folder that does not exist or cannot be written.
    bool open();
    // The open descriptor, -1 when not open. Never to be closed by the caller.
    int handle() const { return _descriptor; }
    // Empty while not open.
    QString const& stagingPath() const { return _stagingPath; }

    // Writes all of data at the current position; false when not all of it could be written.
    bool write(char const* data, size_t size);
    bool write(QByteArray const& bytes) { return write(bytes.constData(), static_cast<size_t>(bytes.size())); }
    // Bytes in the staging file, -1 when not open.
    long long size() const;

    // Closes the staging file and renames it over the target. True when the target now is the
    // complete file.
    bool commit();
    // Closes and removes the staging file; nothing happens to the target.
    void discard();

    // The reason of the last failure, as the system words it.
    QString const& errorString() const { return _error; }

    // Replaces target by a file holding bytes, in one step.
    static bool writeWhole(QString const& target, QByteArray const& bytes, QString* error = nullptr);

private:
    bool fail();

    QString _target;
    QString _stagingPath;
    int _descriptor;
    QString _error;
};

#endif
