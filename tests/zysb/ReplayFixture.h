/*
 * Writes replay folders made of synthetic people and planes, and makes cores that play them. A
 * test fills in a ReplayPlan, write_replay turns it into files below the temporary folder and
 * returns the path, and make_core hands that path to a core, which the test then starts itself.
 */
#pragma once
// ReplayFixture: the real library with small camera-replay folders written
// into a temporary folder for the test.

#include "tests/support/TempDir.h"
#include "tests/zysb/LibraryFixture.h"
#include "zysb/ReplayFolderWriter.h"

namespace tlw::test {

struct ReplayPlan {
    int frames = 20;
    double fps = 30.0;
    int people = 1;
    bool loop = true;
    bool colour = false;
    bool matte = false;
    int width = 64;
    int height = 48;
};

class ReplayFixture : public LibraryFixture {
protected:
    // A person standing at x (normalised), moving its arms a little per frame.
    static zysb::ReplayPerson replay_person(int slot, int frame, float x)
    {
        zysb::ReplayPerson person;
        person.slot = slot;
        person.person_id = 100 + slot;
        // The shift turns a 0 to 1 position into an offset from the middle: 0.3 becomes -0.2.
        auto live = make_person(slot, person.person_id, x - 0.5f);
        person.screen = live.screen;
        person.world = live.world;
        // Only this world joint depends on the frame, so screen positions can be compared without
        // knowing which frame was read.
        person.world[7].y += 0.01f * float(frame);
        person.confidence = live.confidence;
        return person;
    }

    std::string write_replay(const std::string& name, const ReplayPlan& plan)
    {
        std::string folder = (m_temp / name).string();
        zysb::ReplayManifest manifest;
        manifest.width = plan.width;
        manifest.height = plan.height;
        manifest.fps = plan.fps;
        manifest.loop = plan.loop;
        manifest.color = plan.colour ? "color" : "";
        manifest.matte = plan.matte ? "matte" : "";
        std::vector<std::vector<zysb::ReplayPerson>> people(size_t(plan.frames));
        std::string error;
        for (int f = 0; f < plan.frames; ++f) {
            // People stand at 0.3, 0.6 and 0.9; a fourth would land at 1.2, outside the normalised
            // range.
            for (int p = 0; p < plan.people; ++p)
                people[size_t(f)].push_back(replay_person(p, f, 0.3f + 0.3f * float(p)));
            if (plan.colour) {
                zysb::Image image = make_image(plan.width, plan.height, uint8_t(f));
                EXPECT_TRUE(zysb::ReplayFolderWriter::write_color(folder, manifest, f, image, error)) << error;
            }
            if (plan.matte) {
                // One value for every pixel lets a test recognise this matte by its alpha.
                std::vector<uint8_t> matte(size_t(plan.width) * size_t(plan.height), 200);
                EXPECT_TRUE(
                    zysb::ReplayFolderWriter::write_matte(folder, manifest, f, plan.width, plan.height, matte, error))
                    << error;
            }
        }
        EXPECT_TRUE(zysb::ReplayFolderWriter::write(folder, manifest, people, error)) << error;
        return folder;
    }

    zysb::ObjectPtr<zysb::ZytSensorCore> make_core(const std::string& folder)
    {
        // An empty folder leaves the replay directory unset, for tests of a core without one.
        auto core = make<zysb::ZytSensorCore>("ZytSensorCore", false);
        if (core && !folder.empty())
            core->set_replay_dir(folder);
        return core;
    }

    TempDir m_temp;
};

} // namespace tlw::test
