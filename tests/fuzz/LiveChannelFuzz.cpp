// Fuzzes the live channel readers as a hostile writer would feed them: a
// segment of the layout the first byte picks, with a sound header, takes the
// input over its frame record; the reader polls it, copies colour and crops,
// answers every query, and polls again after the second byte may have cut
// the segment short. Checks: counts and sizes the reader hands out stay
// within the layout, and nothing reads outside the segment.
#include "tests/fuzz/FuzzFolder.h"
#include "zysb/CanonicalReader.h"
#include "zysb/ChannelName.h"
#include "zysb/LiveLayout.h"
#include "zysb/LiveWriter.h"
#include "zysb/SharedMemory.h"
#include "zysb/SteadyClock.h"
#include "zysb/V1Reader.h"
#include "zysb/ZysbLog.h"
#include "zysb/ZytReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace tlw::zysb;

const ChannelLayout LAYOUTS[] = { ChannelLayout::ZYT, ChannelLayout::CANONICAL, ChannelLayout::V1 };

struct Channel {
    std::string name;
    const LiveGeometry* geometry = nullptr;
    std::unique_ptr<SharedMemory> memory;
};

Channel& channel_of(ChannelLayout layout)
{
    static Channel channels[3];
    Channel& c = channels[static_cast<int>(layout) - 1];
    if (!c.memory) {
        c.geometry = &LiveWriter::geometry_of(layout);
        c.name = ChannelName::resolve(LiveWriter::default_channel_of(layout), "");
        SharedMemory::unlink(c.name);
        std::string error;
        c.memory = SharedMemory::create_new(c.name, c.geometry->total_bytes, error);
        TLW_FUZZ_CHECK(c.memory != nullptr);
    }
    return c;
}

void resize(const Channel& c, size_t bytes)
{
    int fd = shm_open(c.name.c_str(), O_RDWR, 0);
    TLW_FUZZ_CHECK(fd >= 0);
    TLW_FUZZ_CHECK(ftruncate(fd, static_cast<off_t>(bytes)) == 0);
    close(fd);
}

// A header any reader accepts: a live writer (this process), beating now.
void sound_header(const Channel& c)
{
    auto& h = *reinterpret_cast<ChannelHeader*>(c.memory->data());
    h.layout = static_cast<uint32_t>(c.geometry->layout);
    h.version = CHANNEL_VERSION;
    h.header_bytes = sizeof(ChannelHeader);
    h.total_bytes = c.geometry->total_bytes;
    h.writer_pid.store(SharedMemory::current_process_id());
    h.publishing.store(1);
    h.heartbeat_us.store(to_micros(steady_seconds()));
    h.sequence.store((h.sequence.load() + 2) & ~uint64_t(1));
    h.epoch.store(1);
    h.magic.store(CHANNEL_MAGIC);
}

template<typename Reader>
void check_slots(const Reader& reader, int slots)
{
    TLW_FUZZ_CHECK(reader.user_count() >= 0 && reader.user_count() <= slots);
    for (int slot = -1; slot <= slots; ++slot) {
        (void)reader.get_tracking_state(slot);
        size_t world = reader.get_world(slot).size();
        TLW_FUZZ_CHECK(world == 0 || world == size_t(JOINT_COUNT));
        size_t confidence = reader.get_confidence(slot).size();
        TLW_FUZZ_CHECK(confidence == 0 || confidence == size_t(JOINT_COUNT));
    }
}

void check_image(const Image* image)
{
    if (!image)
        return;
    TLW_FUZZ_CHECK(image->width > 0 && image->height > 0);
    TLW_FUZZ_CHECK(image->rgba.size() == size_t(image->width) * size_t(image->height) * 4);
}

void poll_zyt(ZytReader& reader)
{
    reader.set_copy_color(true);
    reader.set_copy_crops(true);
    (void)reader.poll();
    TLW_FUZZ_CHECK(reader.max_users() >= 0 && reader.max_users() <= MAX_USERS_ZYT);
    check_slots(reader, MAX_USERS_ZYT);
    for (int slot = 0; slot < MAX_USERS_ZYT; ++slot) {
        size_t screen = reader.get_screen(slot).size();
        TLW_FUZZ_CHECK(screen == 0 || screen == size_t(JOINT_COUNT));
        check_image(reader.get_crop_image(slot));
    }
    check_image(reader.get_color_image());
    (void)reader.is_live();
    (void)reader.live_writer_pid();
    (void)reader.model();
    (void)reader.tracker();
}

void poll_canonical(CanonicalReader& reader)
{
    reader.set_copy_color(true);
    (void)reader.poll();
    check_slots(reader, MAX_USERS_CANONICAL);
    for (int slot = 0; slot < MAX_USERS_CANONICAL; ++slot) {
        size_t pixels = reader.get_pixel(slot).size();
        TLW_FUZZ_CHECK(pixels == 0 || pixels == size_t(JOINT_COUNT));
        (void)reader.get_bounds_px(slot);
    }
    check_image(reader.get_color_image());
    (void)reader.session_id();
    (void)reader.source_name();
}

void poll_v1(V1Reader& reader)
{
    (void)reader.poll();
    check_slots(reader, MAX_USERS_V1);
    for (int slot = 0; slot < MAX_USERS_V1; ++slot) {
        size_t joints = reader.get_joints(slot).size();
        TLW_FUZZ_CHECK(joints == 0 || joints == size_t(JOINT_COUNT));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    ZysbLog::set_quiet(true);
    std::string prefix = "tlwfuzz" + std::to_string(getpid()) + "_";
    setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    std::atexit([] {
        for (ChannelLayout layout : LAYOUTS)
            SharedMemory::unlink(ChannelName::resolve(LiveWriter::default_channel_of(layout), ""));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Readers live for the whole run, as the app's do: each input reopens them.
    static ZytReader zyt;
    static CanonicalReader canonical;
    static V1Reader v1;
    ChannelLayout layout = LAYOUTS[data[0] % 3];
    uint8_t cut = data[1];
    data += 2;
    size -= 2;
    Channel& c = channel_of(layout);
    const LiveGeometry& g = *c.geometry;
    std::memset(c.memory->data() + g.frame_offset, 0, g.frame_bytes);
    sound_header(c);
    // The input lies over the frame record and on into the colour area.
    std::memcpy(c.memory->data() + g.frame_offset, data, std::min(size, g.total_bytes - g.frame_offset));

    auto run = [&](auto& reader, auto&& poll) {
        bool opened = false;
        if constexpr (requires { reader.open(); })
            opened = reader.open();
        else
            opened = reader.open("");
        if (!opened)
            return;
        poll(reader);
        if (cut & 1) {
            // The writer cuts the segment short after the reader attached.
            resize(c, (size_t(cut) * 4096) % g.total_bytes);
            poll(reader);
            poll(reader);
            resize(c, g.total_bytes);
        }
        reader.close();
    };
    switch (layout) {
    case ChannelLayout::ZYT:
        run(zyt, poll_zyt);
        break;
    case ChannelLayout::CANONICAL:
        run(canonical, poll_canonical);
        break;
    default:
        run(v1, [](V1Reader& r) { poll_v1(r); });
        break;
    }
    return 0;
}
