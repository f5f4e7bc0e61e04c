#pragma once
// Test helpers for a content base in a temporary folder: the Paths service
// over it, and solid pictures of its UI art pack.

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "shell/Paths.h"

#include <filesystem>
#include <string>

namespace tlw::test {

// Adds Paths with `folder` as the content base and folder/private as the private data folder.
inline Paths& add_temp_content_base(App& app, const std::filesystem::path& folder)
{
    PathsSetup setup;
    setup.tlw_data = folder.generic_string();
    setup.private_data = folder / "private";
    return app.add_service<Paths>(setup);
}

// Writes a solid square PNG of `size` pixels at folder/extracted_ui/<relative>; true when written.
inline bool write_ui_art(const std::filesystem::path& folder, const std::string& relative, Color color, int size = 8)
{
    const auto path = folder / "extracted_ui" / relative;
    return Files::make_folders(path.parent_path()) && Image(size, size, color).save_png(path.string()).ok();
}

} // namespace tlw::test
