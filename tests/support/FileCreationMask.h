#ifndef FILECREATIONMASK_H
#define FILECREATIONMASK_H

#include <sys/stat.h>

// Sets the file-creation mask for its lifetime.
class FileCreationMask
{
public:
    explicit FileCreationMask(mode_t mask)
        : _previous(::umask(mask))
    {
    }
    ~FileCreationMask() { ::umask(_previous); }

private:
    mode_t _previous;
};

#endif
