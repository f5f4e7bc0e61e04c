#pragma once
// RecordingOpener: a system-browser opener for tests that only writes each
// address it is given as one line of a file of its own, so that a test reads
// what would have been opened.

#include "platform/Browser.h"

#include "tests/support/TempDir.h"

#include <fstream>
#include <string>
#include <vector>

namespace tlw::test {

struct RecordingOpener {
    TempDir folder;

    // The opener: a shell that appends its one argument, the address, to the file.
    BrowserOptions options() const
    {
        return BrowserOptions { { "/bin/sh", "-c", "printf '%s\\n' \"$1\" >> \"$0\"", (folder / "opened.txt").string() } };
    }
    std::vector<std::string> opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder / "opened.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

} // namespace tlw::test
