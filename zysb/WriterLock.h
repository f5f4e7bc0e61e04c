#pragma once
// WriterLock: marks an open file as being written by a live process. It
// takes an exclusive advisory lock (flock on POSIX systems) that the system
// drops when the file is closed or the process ends, so a reader can tell a
// recording still being written from one left behind by a killed writer. The
// file's descriptor is also kept from child processes, which would otherwise
// hold the lock on after the writer.

#include <cstdio>

namespace tlw::zysb {

class WriterLock {
public:
    // False when the lock cannot be taken (another writer holds it).
    static bool hold(std::FILE* file);
};

} // namespace tlw::zysb
