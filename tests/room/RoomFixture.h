/*
 * Sets up an app with its services in the constructor, then lets a test write the files a room
 * reads and open the room. Everything lives below one temporary folder, and the helpers take their
 * locations from the Paths service so that they write where the room looks. Files the room should
 * find when it starts have to be written before open_room, which also runs the first step.
 */
#pragma once
// A game room's world for tests: an off-screen app over a content base in a
// temporary folder (no UI art unless a test paints some), the services the
// room and its panel use, and a plain screen standing in for "game".

#include "platform/Files.h"
#include "room/BadgeTooltip.h"
#include "room/GameRoom.h"
#include "room/GameTaxonomy.h"
#include "room/IntensityStore.h"
#include "runtime/Image.h"
#include "sensing/ActionTuning.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace tlw::test {

// Writes a test file; a failure fails the test that asked.
inline void make_dir(const std::filesystem::path& path) { EXPECT_TRUE(Files::make_folders(path).ok()) << path; }
// Creates the parent folder first, so a test may name a path whose folders don't exist yet. The
// checks are EXPECT, so the test continues after a failure.
inline void write_file(const std::filesystem::path& path, std::string_view text)
{
    make_dir(path.parent_path());
    EXPECT_TRUE(Files::write_text(path, text).ok()) << path;
}

// The pointers are set in the constructor and refer to services held by the app, so they are valid
// only as long as the fixture and must not be deleted.
struct RoomFixture {
    explicit RoomFixture(HarnessOptions options = {})
        : h(options)
    {
        // An override set on the developer's machine would otherwise take the place of the test's
        // taxonomy.
        env.unset("TLW_TAXONOMY_OVERRIDE");
        // The folders are made before the services that are handed paths inside them.
        make_dir(dir / "content" / "Setting");
        make_dir(dir / "private");
        paths = &add_temp_content_base(h.app(), dir / "content");
        gs = &h.app().add_service<GS>();
        h.app().add_service<Assets>(h.app());
        tuning = &h.app().add_service<ActionTuning>(dir / "private");
        store = &h.app().add_service<IntensityStore>(dir / "private" / IntensityStore::FILE_NAME);
        // Points at a folder the fixture never creates, so no translations are loaded from there.
        I18nSetup none { dir / "no-resources", {}, {} };
        h.app().add_service<I18n>(none);
        GameTaxonomySetup taxonomy_setup;
        // The fixture doesn't write this file. A test that needs built-in entries puts them at
        // this path.
        taxonomy_setup.builtin = dir / "taxonomy.json";
        taxonomy_setup.manifest = paths->manifest;
        taxonomy = &h.app().add_service<GameTaxonomy>(taxonomy_setup);
        tooltips = &h.app().add_service<BadgeTooltip>();
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        screens.add("game", [](const LoadedImages&) { return std::make_unique<Node>("game"); });
    }

    // The games manifest's text.
    void manifest_text(const std::string& text) { write_file(paths->manifest, text); }
    // Wraps the given topics in an object under the one key Topics. Use manifest_text directly for
    // text that should be malformed.
    void manifest(const nlohmann::json& topics) { manifest_text(nlohmann::json { { "Topics", topics } }.dump()); }
    void index(const nlohmann::json& index)
    {
        make_dir(paths->REPLAYS);
        write_file(paths->REPLAYS + "/index.json", index.dump());
    }
    // A touch program whose timed stream offers all three intensity knobs.
    void scalable_program(const std::string& id)
    {
        write_file(paths->game_json(id), R"({"User": {"Action": "Touch"}, "Guest": {"Type": "INTERACTIVE",
            "Position": [{"x": 15, "y": 30}, {"x": 85, "y": 85}], "Scale": [{"x": 8, "y": 14}, {"x": 11, "y": 19}],
            "RegenerateInterval": 4.0, "Number": 3, "Duration": 4.0, "Score": 1}})");
    }
    // Makes just the empty textures folder for the id, with no images in it.
    void extracted(const std::string& id) { make_dir(paths->EXTRACT + "/" + id + "/textures"); }
    void icon(const std::string& id, Color colour)
    {
        // The icon is a 16 by 16 square of a single colour, easy to recognise in a captured pixel.
        make_dir(paths->icon_dir);
        (void)Image(16, 16, colour).save_png(paths->icon(id));
    }
    // Builds one entry for manifest(). Title is left out when both texts are empty; if either is
    // given, both keys are written, so a tw text alone leaves en as an empty string.
    static nlohmann::json topic(const std::string& id, const nlohmann::json& action, const std::string& tw = "",
        const std::string& en = "")
    {
        nlohmann::json t = { { "Id", id }, { "Action", action } };
        if (!tw.empty() || !en.empty())
            t["Title"] = { { "tw", tw }, { "en", en } };
        return t;
    }

    // Runs one step after opening, so the caller gets a room that has been through its first
    // frame. The app holds the room; the caller has only a reference.
    GameRoom& open_room(GameRoomSetup setup = {})
    {
        auto& room = h.app().open_screen<GameRoom>(std::move(setup));
        h.step();
        return room;
    }

    // The order matters: the harness is declared after the folder, so the app and its services are
    // destroyed before the files they use.
    ScopedEnvironment env;
    TempDir dir;
    AppHarness h;
    Paths* paths = nullptr;
    GS* gs = nullptr;
    ActionTuning* tuning = nullptr;
    IntensityStore* store = nullptr;
    GameTaxonomy* taxonomy = nullptr;
    BadgeTooltip* tooltips = nullptr;
};

} // namespace tlw::test
