/*
 * Draws random names under the system's temporary folder until one can be created, giving up after
 * 100 tries.
 */
#include "tests/support/TempDir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace tlw::test {

TempDir::TempDir()
{
    std::random_device device;
    std::mt19937_64 random(device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("tlw-test-" + std::to_string(random()));
        std::error_code ec;
        // False for a folder that already exists, so a stranger's folder is never adopted and
        // later removed.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace tlw::test
