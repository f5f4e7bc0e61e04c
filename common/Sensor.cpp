/*
 * Routes sensor queries to the one reader that is open and turns its answers into the app's own
 * types. update() drives the state: it opens a reader, polls it and emits frame_ready, while
 * try_open() and close() change m_backend and m_kind together. Queries switch on m_kind, so a kind
 * other than BACKEND_NONE means that the matching reader in m_readers exists. Pictures travel on
 * demand: a frame call compares the frame sequence, refresh() copies the pixels, and texture_of()
 * uploads them when a texture is asked for.
 */
#include "common/Sensor.h"

#include "runtime/App.h"

#include <algorithm>
#include <cstring>

namespace tlw {

// Points from the library are indexed with the app's Joint values, so a differing count has to
// stop the build.
static_assert(JOINT_COUNT == zysb::JOINT_COUNT, "the library's skeletons have the app's joint count");

namespace {

std::vector<Vec2> to_points(const std::vector<zysb::Vec2>& points)
{
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back({ p.x, p.y });
    return out;
}

std::vector<Vec3> to_points(const std::vector<zysb::Vec3>& points)
{
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back({ p.x, p.y, p.z });
    return out;
}

Rect to_rect(const zysb::Rect& r) { return { r.x, r.y, r.w, r.h }; }

// Copies a library picture into `target`, reusing its pixels while the size stays.
void copy_picture(const zysb::Image& source, Image& target)
{
    if (target.width() != source.width || target.height() != source.height)
        target = Image(source.width, source.height);
    // The casts come before the product, so it is computed in size_t; 1920x1080 at 4 bytes a pixel
    // gives 8294400 bytes.
    const size_t bytes = static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4;
    if (source.rgba.size() >= bytes)
        std::memcpy(target.data(), source.rgba.data(), bytes);
}

} // namespace

Sensor::Sensor(App* app, SensorReaders readers)
    : m_app(app)
    , m_readers(std::move(readers))
{
}

Sensor::~Sensor()
{
    // m_backend points into m_readers and owns nothing. The channel is closed here because the
    // readers are destroyed only after this body.
    if (m_backend)
        close();
}

// The events reader is not counted, since try_open() never opens it.
bool Sensor::has_reader() const { return m_readers.zyt || m_readers.canonical || m_readers.v1; }

void Sensor::update(double dt)
{
    if (!has_reader())
        return;
    // m_retry still holds the RETRY_SECONDS set before the open, so after this close the next
    // attempt waits the full 1.5 s, counted from this call's dt.
    if (m_kind == BACKEND_ZYT && m_readers.zyt->live_writer_pid() == 0)
        close();
    if (!m_backend) {
        // m_retry starts at 0, so the first update tries at once. After a failure with dt 0.5 it
        // goes 1.0, 0.5, 0, and the third update tries again.
        m_retry -= dt;
        if (m_retry > 0)
            return;
        m_retry = RETRY_SECONDS;
        if (!try_open())
            return;
    }
    if (m_backend->poll()) {
        ++m_frames;
        frame_ready.emit();
    }
}

// The order is the preference: a later reader is opened only when the earlier ones are null or
// refuse. A failure leaves m_backend, m_kind and MAX_USERS as they were.
bool Sensor::try_open()
{
    if (m_readers.zyt && m_readers.zyt->open("")) {
        m_backend = m_readers.zyt.get();
        m_kind = BACKEND_ZYT;
        // The count comes from the writer: never more slots than the layout has.
        MAX_USERS = std::clamp(m_readers.zyt->max_users(), 0, MAX_USERS_ZYT_CAP);
    } else if (m_readers.canonical && m_readers.canonical->open("")) {
        m_backend = m_readers.canonical.get();
        m_kind = BACKEND_CANONICAL;
        MAX_USERS = MAX_USERS_CANONICAL;
    } else if (m_readers.v1 && m_readers.v1->open()) {
        m_backend = m_readers.v1.get();
        m_kind = BACKEND_V1;
        MAX_USERS = MAX_USERS_V1;
    } else {
        return false;
    }
    // Copying must be requested anew after each open, so color_frame() has to find this flag down.
    m_copy_color = false;
    return true;
}

void Sensor::close()
{
    // The reader object itself stays in m_readers, so a later try_open() can use it again.
    if (m_backend && m_backend->has_operation("close"))
        m_backend->close();
    m_backend = nullptr;
    m_kind = BACKEND_NONE;
    m_copy_color = false;
    // The remembered sequences must go as well: a new channel could reach the same number, and
    // refresh() would then serve the old picture as current. Crops keep their buffers and textures
    // for reuse, hidden by has_image.
    m_color = Picture {};
    for (auto& crop : m_crops) {
        crop.sequence = -1;
        crop.has_image = false;
    }
}

void Sensor::reconnect()
{
    if (m_backend)
        close();
    // Cancels what is left of the wait, so the next update() tries to open at once.
    m_retry = 0;
}

// The zyt reader judges its own liveness. The other two count as active while the heartbeat is
// younger than 1 s, so an age of exactly 1.0 is inactive.
bool Sensor::is_active() const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return m_readers.zyt->is_live();
    case BACKEND_CANONICAL:
    case BACKEND_V1:
        return heartbeat_age() < 1.0;
    default:
        return false;
    }
}

std::string Sensor::backend_name() const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return "zyt-v2";
    case BACKEND_CANONICAL:
        return "canonical";
    case BACKEND_V1:
        return "v1";
    default:
        return "none";
    }
}

double Sensor::heartbeat_age() const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return m_readers.zyt->heartbeat_age_sec();
    case BACKEND_CANONICAL:
        // Dividing by 1000.0 keeps the fraction: 250 ms become 0.25 s.
        return m_readers.canonical->heartbeat_age_ms() / 1000.0;
    case BACKEND_V1:
        return m_readers.v1->heartbeat_age();
    default:
        return CLOSED_HEARTBEAT_AGE;
    }
}

// Does not depend on which reader is open, so it also answers while closed. Text from the zyt
// reader wins; the canonical one is asked when there is none.
std::string Sensor::last_error() const
{
    if (m_readers.zyt && m_readers.zyt->has_operation("last_error")) {
        std::string text = m_readers.zyt->last_error();
        if (!text.empty())
            return text;
    }
    if (m_readers.canonical && m_readers.canonical->has_operation("last_error"))
        return m_readers.canonical->last_error();
    return "";
}

int Sensor::sensor_type() const { return m_backend ? m_backend->sensor_type() : 0; }

int Sensor::user_count() const { return m_backend ? m_backend->user_count() : 0; }

// Gives the slot itself when it is occupied: slot 2 holding person 17 gives 2 here and 17 from
// get_track_id(). On the v1 layout both return the reader's own user index.
int Sensor::get_user_index(int slot) const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return m_readers.zyt->get_person_id(slot) >= 0 ? slot : -1;
    case BACKEND_CANONICAL:
        return m_readers.canonical->get_track_id(slot) >= 0 ? slot : -1;
    case BACKEND_V1:
        return m_readers.v1->get_user_index(slot);
    default:
        return -1;
    }
}

int Sensor::get_track_id(int slot) const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return m_readers.zyt->get_person_id(slot);
    case BACKEND_CANONICAL:
        return m_readers.canonical->get_track_id(slot);
    case BACKEND_V1:
        return m_readers.v1->get_user_index(slot);
    default:
        return -1;
    }
}

int Sensor::get_tracking_state(int slot) const { return m_backend ? m_backend->get_tracking_state(slot) : 0; }

float Sensor::get_identity_confidence(int slot) const
{
    if (m_kind == BACKEND_ZYT)
        return m_readers.zyt->get_identity_confidence(slot);
    // Without a confidence from the layout, an occupied slot counts as certain and an empty one as
    // 0.
    return get_track_id(slot) >= 0 ? 1.0f : 0.0f;
}

std::vector<Vec2> Sensor::get_joints(int slot) const
{
    switch (m_kind) {
    case BACKEND_ZYT:
        return to_points(m_readers.zyt->get_screen(slot));
    case BACKEND_CANONICAL: {
        auto points = to_points(m_readers.canonical->get_screen(slot));
        // Only this layout's screen y is turned over to reach the y-up convention: 0.25 becomes
        // 0.75.
        for (auto& p : points)
            p.y = 1.0f - p.y;
        return points;
    }
    case BACKEND_V1:
        return to_points(m_readers.v1->get_joints(slot));
    default:
        return {};
    }
}

std::vector<Vec3> Sensor::get_world(int slot) const
{
    return m_backend ? to_points(m_backend->get_world(slot)) : std::vector<Vec3> {};
}

std::vector<float> Sensor::get_confidence(int slot) const
{
    return m_backend ? m_backend->get_confidence(slot) : std::vector<float> {};
}

Rect Sensor::get_crop_rect(int slot) const
{
    if (m_kind == BACKEND_ZYT)
        return to_rect(m_readers.zyt->get_crop_rect(slot));
    if (m_kind == BACKEND_V1)
        return to_rect(m_readers.v1->get_crop_rect(slot));
    return {};
}

Vec2 Sensor::get_head_viewport(int slot) const
{
    switch (m_kind) {
    case BACKEND_ZYT: {
        auto p = m_readers.zyt->get_head_viewport(slot);
        return { p.x, p.y };
    }
    case BACKEND_V1: {
        auto p = m_readers.v1->get_head_viewport(slot);
        return { p.x, p.y };
    }
    case BACKEND_CANONICAL: {
        // get_joints() has already turned y over, so it must not be done again here. The size test
        // protects the index when the reader gives too few points.
        auto joints = get_joints(slot);
        if (joints.size() == JOINT_COUNT)
            return joints[joint_index(Joint::HEAD)];
        return {};
    }
    default:
        return {};
    }
}

float Sensor::face_feed_hz() const
{
    if (m_kind == BACKEND_ZYT && m_readers.zyt->has_operation("face_feed_hz"))
        return m_readers.zyt->face_feed_hz();
    return 0.0f;
}

Vec2 Sensor::get_grip(int slot) const
{
    if (m_kind == BACKEND_ZYT && m_readers.zyt->has_operation("get_grip")) {
        auto g = m_readers.zyt->get_grip(slot);
        return { g.x, g.y };
    }
    return {};
}

bool Sensor::has_matte() const
{
    if (m_kind == BACKEND_ZYT)
        return m_readers.zyt->matte_present();
    if (m_kind == BACKEND_CANONICAL)
        return m_readers.canonical->matte_present();
    return false;
}

uint32_t Sensor::capabilities() const { return m_kind == BACKEND_ZYT ? m_readers.zyt->capabilities() : 0; }

uint32_t Sensor::joints_tracked() const
{
    // Layouts other than zyt are taken to track all joints, so joint_supported() accepts each
    // valid index for them.
    return m_kind == BACKEND_ZYT ? m_readers.zyt->joints_tracked() : zysb::ALL_JOINTS_MASK;
}

uint32_t Sensor::joints_synthesized() const { return m_kind == BACKEND_ZYT ? m_readers.zyt->joints_synthesized() : 0; }

bool Sensor::joint_supported(int index) const
{
    // The range test must come before the shift, which is undefined for a negative count. Index 3
    // then tests the bit of value 8, and a synthesized joint counts just like a tracked one.
    if (index < 0 || index >= JOINT_COUNT)
        return false;
    const uint32_t bit = 1u << index;
    return (joints_tracked() & bit) != 0 || (joints_synthesized() & bit) != 0;
}

nlohmann::json Sensor::sensor_info() const
{
    nlohmann::json info = {
        { "backend", backend_name() },
        { "sensor_type", sensor_type() },
        { "max_users", MAX_USERS },
        { "joint_count", JOINT_COUNT },
    };
    if (m_kind == BACKEND_ZYT) {
        const auto& r = *m_readers.zyt;
        const auto size = r.full_color_size();
        info["model"] = r.model();
        info["serial"] = r.serial();
        info["firmware"] = r.firmware();
        info["pose_model"] = r.pose_model();
        info["matting_model"] = r.matting_model();
        info["tracker"] = r.tracker();
        info["fps"] = r.fps();
        // Two plain numbers make a JSON array, such as [1920, 1080], not a key with its value.
        info["color_size"] = { size.width, size.height };
        info["capabilities"] = r.capabilities();
        info["joints_tracked"] = r.joints_tracked();
        info["joints_synthesized"] = r.joints_synthesized();
        // Replaces the app's own count set above with the one the reader reports.
        info["joint_count"] = r.joint_count();
    }
    return info;
}

// Returns whether a picture is held for `sequence`. Callers pass a null source when the sequence
// has not moved, so the early return must come before the null test, or the held picture would be
// dropped.
bool Sensor::refresh(Picture& picture, const zysb::Image* source, int64_t sequence)
{
    if (sequence == picture.sequence)
        return picture.has_image;
    // Recorded even when no picture came, so an empty frame is not asked for again until the
    // sequence moves.
    picture.sequence = sequence;
    if (!source || source->empty()) {
        picture.has_image = false;
        picture.texture.reset();
        return false;
    }
    copy_picture(*source, picture.image);
    picture.has_image = true;
    // The upload is left to texture_of(), so a caller that reads only the pixels does not pay for
    // one.
    picture.texture_stale = true;
    return true;
}

// A missing canvas or a failed upload returns before the stale flag is cleared, so the next call
// tries again instead of handing out old pixels.
std::shared_ptr<Texture> Sensor::texture_of(Picture& picture)
{
    if (!picture.has_image)
        return nullptr;
    if (!picture.texture_stale)
        return picture.texture;
    Canvas* canvas = m_app ? m_app->canvas() : nullptr;
    if (!canvas)
        return nullptr;
    // With an equal size the same object is updated, so holders of an earlier pointer see the new
    // pixels. With another size they keep their old texture and a new one is made.
    if (picture.texture && picture.texture->width() == picture.image.width()
        && picture.texture->height() == picture.image.height()) {
        if (!picture.texture->update(picture.image))
            return nullptr;
    } else {
        auto made = Texture::from_image(*canvas, picture.image);
        if (!made)
            return nullptr;
        picture.texture = *made;
    }
    picture.texture_stale = false;
    return picture.texture;
}

const Image* Sensor::color_frame()
{
    if (!m_backend)
        return nullptr;
    // fullcolor_frame() sends the other kinds back here; the two tests are opposites, so the calls
    // cannot circle.
    if (m_kind == BACKEND_V1)
        return fullcolor_frame();
    // The first call only switches copying on. Going on to refresh() would record the current
    // sequence as seen, though its colour may not have been copied.
    if (!m_copy_color) {
        m_copy_color = true;
        if (m_kind == BACKEND_ZYT)
            m_readers.zyt->set_copy_color(true);
        else
            m_readers.canonical->set_copy_color(true);
        return nullptr;
    }
    const int64_t sequence = m_backend->frame_sequence();
    const zysb::Image* source = nullptr;
    if (sequence != m_color.sequence)
        source = m_kind == BACKEND_ZYT ? m_readers.zyt->get_color_image() : m_readers.canonical->get_color_image();
    return refresh(m_color, source, sequence) ? &m_color.image : nullptr;
}

const Image* Sensor::fullcolor_frame()
{
    if (!m_backend)
        return nullptr;
    if (m_kind != BACKEND_V1)
        return color_frame();
    const int64_t sequence = m_backend->frame_sequence();
    const zysb::Image* source = sequence != m_color.sequence ? m_readers.v1->get_fullcolor_image() : nullptr;
    return refresh(m_color, source, sequence) ? &m_color.image : nullptr;
}

const Image* Sensor::crop_frame(int slot)
{
    // Tested against the size of m_crops, not MAX_USERS, so the index below stays in range
    // whatever count the writer gives.
    if (slot < 0 || slot >= MAX_USERS_ZYT_CAP)
        return nullptr;
    if (m_kind != BACKEND_ZYT && m_kind != BACKEND_V1)
        return nullptr;
    if (m_kind == BACKEND_ZYT) {
        if (m_readers.zyt->user_image_size().width <= 0)
            return nullptr;
        // Sent on each call, so no flag is needed. If the current sequence has no crop yet,
        // refresh() records that and the slot stays empty until the sequence moves.
        m_readers.zyt->set_copy_crops(true);
    }
    Picture& crop = m_crops[static_cast<size_t>(slot)];
    const int64_t sequence = m_backend->frame_sequence();
    const zysb::Image* source = nullptr;
    if (sequence != crop.sequence)
        source = m_kind == BACKEND_ZYT ? m_readers.zyt->get_crop_image(slot) : m_readers.v1->get_crop_image(slot);
    return refresh(crop, source, sequence) ? &crop.image : nullptr;
}

std::shared_ptr<Texture> Sensor::get_color_texture()
{
    if (m_kind == BACKEND_V1)
        return get_fullcolor_texture();
    return color_frame() ? texture_of(m_color) : nullptr;
}

std::shared_ptr<Texture> Sensor::get_fullcolor_texture() { return fullcolor_frame() ? texture_of(m_color) : nullptr; }

std::shared_ptr<Texture> Sensor::get_crop_texture(int slot)
{
    // crop_frame() gives null for a slot out of range, which keeps the index into m_crops from
    // being evaluated.
    return crop_frame(slot) ? texture_of(m_crops[static_cast<size_t>(slot)]) : nullptr;
}

} // namespace tlw
