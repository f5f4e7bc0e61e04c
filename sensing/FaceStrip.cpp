/*
 * Saves a slot's faces in three steps: best face, strip atlas, manifest. Each step relies on the
 * ones before it, and the result is filled in as they succeed, so a partial save can be told from
 * a complete one. Images are turned upside down just before writing, which FaceStripReader undoes
 * on loading.
 */
#include "sensing/FaceStrip.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "platform/SafeName.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tlw {

std::string FaceStrip::normalise_folder(const std::string& folder)
{
    std::string out = folder;
    std::replace(out.begin(), out.end(), '\\', '/');
    // A folder of nothing but slashes ends up empty.
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

std::string FaceStrip::user_profile_dir(const std::string& out_root)
{
    return normalise_folder(out_root) + "/" + PROFILE_FOLDER;
}

std::string FaceStrip::build_manifest(int slot, const std::string& activity_id,
    const std::vector<std::shared_ptr<const StripFrame>>& frames, int track_id)
{
    nlohmann::json manifest = {
        { "version", FORMAT_VERSION },
        { "activityId", activity_id },
        { "userIndex", slot },
        { "tileWidth", TILE_SIZE },
        { "tileHeight", TILE_SIZE },
        { "frameCount", frames.size() },
        { "pixelOrigin", "bottom-left" },
    };
    // The key is left out when there is no track, so its absence means none.
    if (track_id >= 0)
        manifest["trackId"] = track_id;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& frame : frames) {
        // Null frames are skipped here but counted in frameCount; save filters them out first, so
        // that both agree.
        if (!frame)
            continue;
        list.push_back({ { "quality", frame->quality }, { "timestampUtc", frame->timestamp_utc },
            { "sessionTimeSec", frame->session_time_sec } });
    }
    manifest["frames"] = std::move(list);
    // The replace handler substitutes invalid UTF-8 in the activity id, where the default one
    // would throw.
    return manifest.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

FaceSaveResult FaceStrip::save(int slot, const std::string& activity_id, const FaceStripSource* archive,
    const std::string& out_root, int track_id)
{
    FaceSaveResult result;
    if (!archive || !archive->has_best(slot) || !archive->get_best(slot))
        return result;
    // The activity id becomes a folder name: one plain component or nothing is written.
    if (!SafeName::is_component(activity_id)) {
        Log::warn("[FaceStrip] unsafe activity id rejected: \"%s\"", activity_id.c_str());
        return result;
    }

    const std::string profile = user_profile_dir(out_root);
    if (!Files::make_folders(profile)) {
        Log::warn("[FaceStrip] cannot create %s", profile.c_str());
        return result;
    }
    const std::string best_path = profile + "/" + std::to_string(slot) + ".png";
    if (!archive->get_best(slot)->flipped(FlipAxis::VERTICAL).save_png(best_path)) {
        Log::warn("[FaceStrip] cannot write %s", best_path.c_str());
        return result;
    }
    result.best_path = best_path;
    // From here on ok stays true: a failed strip or manifest does not undo the best face.
    result.ok = true;

    std::vector<std::shared_ptr<const StripFrame>> frames;
    // Null entries are dropped before counting, so bands in the atlas and entries in the manifest
    // match one to one.
    for (auto& frame : archive->get_frames(slot))
        if (frame)
            frames.push_back(std::move(frame));
    if (frames.empty())
        return result;

    const int n = int(frames.size());
    // Three frames give a 256x768 atlas, stacked from the top at rows 0, 256 and 512. Flipping the
    // whole atlas then moves frame 0 to the bottom and inverts each tile in the same step.
    Image atlas(TILE_SIZE, TILE_SIZE * n);
    for (int i = 0; i < n; ++i)
        atlas.blit(frames[size_t(i)]->image.cropped(0, 0, TILE_SIZE, TILE_SIZE), 0, i * TILE_SIZE, BlitMode::COPY);
    atlas = atlas.flipped(FlipAxis::VERTICAL);

    const std::string folder = profile + "/" + activity_id;
    if (!Files::make_folders(folder)) {
        Log::warn("[FaceStrip] cannot create %s", folder.c_str());
        return result;
    }
    const std::string strip_path = folder + "/" + STRIP_FILENAME;
    if (!atlas.save_png(strip_path)) {
        Log::warn("[FaceStrip] cannot write %s", strip_path.c_str());
        return result;
    }
    // Set before the manifest is tried, so a strip path with a frame count of 0 means that the
    // manifest failed.
    result.strip_path = strip_path;

    const std::string manifest_path = folder + "/" + MANIFEST_FILENAME;
    if (!Files::write_text(manifest_path, build_manifest(slot, activity_id, frames, track_id))) {
        Log::warn("[FaceStrip] cannot write %s", manifest_path.c_str());
        return result;
    }
    result.manifest_path = manifest_path;
    result.frame_count = n;
    return result;
}

void FaceStrip::clear_best_faces(const std::string& out_root, int max_slots)
{
    const std::string profile = user_profile_dir(out_root);
    // With 6 slots this covers 0.png to 5.png; the activity folders with their strips stay. A file
    // that cannot be removed is passed over silently.
    for (int slot = 0; slot < max_slots; ++slot) {
        const std::string path = profile + "/" + std::to_string(slot) + ".png";
        if (Files::is_file(path))
            (void)Files::remove_file(path);
    }
}

} // namespace tlw
