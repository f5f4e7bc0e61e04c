#pragma once
// ProgramFolderFixture: a fixture over a temporary content base whose per-game
// programs the test writes (Setting/TRILLOWEN/<id>.json), with the Paths that
// find them.

#include "platform/Files.h"
#include "shell/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tlw::test {

class ProgramFolderFixture : public ::testing::Test {
protected:
    ProgramFolderFixture()
    {
        PathsSetup setup;
        setup.tlw_data = m_dir.path().generic_string();
        setup.private_data = m_dir / "private";
        m_paths = std::make_unique<Paths>(setup);
    }

    void write_program(const std::string& id, const std::string& text)
    {
        const auto folder = m_dir / "Setting" / "TRILLOWEN";
        ASSERT_TRUE(Files::make_folders(folder).ok());
        ASSERT_TRUE(Files::write_text(folder / (id + ".json"), text).ok());
    }

    TempDir m_dir;
    std::unique_ptr<Paths> m_paths;
};

} // namespace tlw::test
