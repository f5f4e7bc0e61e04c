#pragma once
// AppFolders: where the app keeps and finds its files.
// - private_data: the folder named by TLW_PRIVATE_DATA when that is set, else
//   "trillowen" in the OS data folder; made (owner-only) on first use.
// - os_data: the per-user data folder ($XDG_DATA_HOME, else ~/.local/share).
// - documents: the user's documents folder (XDG_DOCUMENTS_DIR of the
//   user-dirs file, else ~/Documents).
// - resources: the packaged resources (fonts/, i18n/, data/, voice/,
//   models/): beside the executable in the build tree, or the install
//   prefix's share/trillowen when the executable is installed in <prefix>/bin.
// Everything is resolved afresh on each call from the environment, so tests
// point HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and TLW_PRIVATE_DATA at temporary
// folders, and set_resources_folder() at their own resources.

#include <filesystem>

namespace tlw {

class AppFolders {
public:
    using Path = std::filesystem::path;

    static Path private_data();
    static Path os_data();
    static Path documents();
    static Path resources();
    static Path executable_folder();
    static Path home();

    // The resources folder for an executable in `executable_folder`.
    static Path resources_for(const Path& executable_folder);
    // Replaces the resources folder (empty: back to the rule above).
    static void set_resources_folder(const Path& folder);
};

} // namespace tlw
