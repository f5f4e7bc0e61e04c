#pragma once
// LiveSnapshot<Frame>: what the three live readers share. It maps one
// layout's channel, takes in a new frame under the sequence lock when the
// writer has published one, and copies the colour frame and the crops out of
// the channel only while its owner asks for them. Sizes read from the
// channel are checked against the layout's capacities before any copy, so a
// torn or hostile frame can never make it read outside the segment. A
// channel whose counts break the layout's limits (at open or in any frame)
// reads as no writer, with one log line per channel.

#include "zysb/ChannelName.h"
#include "zysb/ChannelReader.h"
#include "zysb/LiveLayout.h"
#include "zysb/LiveWriter.h"
#include "zysb/ZysbLog.h"

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>

namespace tlw::zysb {

template<typename Frame, int SLOTS>
class LiveSnapshot {
public:
    using Slot = std::remove_cvref_t<decltype(Frame::slots[0])>;

    explicit LiveSnapshot(ChannelLayout layout)
        : m_layout(layout)
        , m_geometry(LiveWriter::geometry_of(layout))
    {
        clear_frame(m_frame);
    }

    void set_clock(ClockFn clock) { m_channel.set_clock(std::move(clock)); }

    bool open(const std::string& name)
    {
        close();
        std::string channel = ChannelName::resolve(LiveWriter::default_channel_of(m_layout), name);
        if (!m_channel.open(channel, m_layout, m_geometry.total_bytes, m_error))
            return false;
        m_error.clear();
        // The writer's description is known at once (its slot count above
        // all); a writer busy with frames leaves the lock open between them.
        for (int i = 0; i < OPEN_ATTEMPTS; ++i) {
            int torn = m_channel.read_consistent(
                [&] { std::memcpy(&m_frame.writer, m_channel.body() + m_geometry.frame_offset, sizeof(WriterBlock)); },
                1);
            if (torn >= 0)
                break;
            std::this_thread::yield();
        }
        if (!counts_ok(m_frame.writer.max_users, 0)) {
            refuse(channel, m_frame.writer.max_users, 0);
            return false;
        }
        return true;
    }

    // Closing also ends image copying: after the next open the reader copies
    // nothing until a caller asks again.
    void close()
    {
        m_channel.close();
        m_copy_color = false;
        m_copy_crops = false;
        clear_frame(m_frame);
        m_color.width = m_color.height = 0;
        for (Image& crop : m_crops)
            crop.width = crop.height = 0;
        m_last_sequence = 0;
        m_last_epoch = 0;
        m_last_frame_number = 0;
    }

    bool is_open() const { return m_channel.is_open(); }
    ChannelReader& channel() { return m_channel; }
    const ChannelReader& channel() const { return m_channel; }
    const Frame& frame() const { return m_frame; }
    // The slot's record while it holds a person, else nullptr.
    const Slot* occupied(int slot) const
    {
        if (!is_open() || slot < 0 || slot >= SLOTS)
            return nullptr;
        const Slot& s = m_frame.slots[slot];
        return slot_id(s) >= 0 ? &s : nullptr;
    }
    const std::string& last_error() const { return m_error; }

    void set_copy_color(bool on) { m_copy_color = on; }
    void set_copy_crops(bool on) { m_copy_crops = on; }

    const Image* color() const { return m_color.empty() ? nullptr : &m_color; }
    bool color_present() const { return is_open() && m_frame.head.color_present; }
    bool matte_present() const { return color_present() && m_frame.head.matte_present; }
    const Image* crop(int slot) const
    {
        if (slot < 0 || slot >= SLOTS || m_crops[slot].empty())
            return nullptr;
        return &m_crops[slot];
    }

    // The reader's own count of frames taken in: changes with every frame.
    int64_t accepted_frames() const { return m_accepted; }
    int64_t tear_retries() const { return m_tear_retries; }
    int64_t rejected_snapshots() const { return m_rejected; }
    int64_t invalid_dimensions() const { return m_invalid_dimensions; }
    int64_t last_poll_usec() const { return m_last_poll_usec; }

    // True when a new, whole frame was taken in.
    bool poll()
    {
        if (!m_channel.is_open())
            return false;
        auto started = std::chrono::steady_clock::now();
        bool taken = take();
        m_last_poll_usec = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started)
                               .count();
        return taken;
    }

private:
    static constexpr int ATTEMPTS = 4;
    static constexpr int OPEN_ATTEMPTS = 10000;

    static void clear_frame(Frame& frame)
    {
        std::memset(&frame, 0, sizeof frame);
        for (auto& slot : frame.slots)
            empty_slot(slot);
    }
    static void empty_slot(ZytSlot& slot) { slot.person_id = -1; }
    static void empty_slot(CanonicalSlot& slot) { slot.track_id = -1; }
    static void empty_slot(V1Slot& slot) { slot.user_index = -1; }
    static int32_t slot_id(const ZytSlot& slot) { return slot.person_id; }
    static int32_t slot_id(const CanonicalSlot& slot) { return slot.track_id; }
    static int32_t slot_id(const V1Slot& slot) { return slot.user_index; }
    static int32_t crop_present(const ZytSlot& slot) { return slot.crop_present; }
    static int32_t crop_present(const CanonicalSlot&) { return 0; }
    static int32_t crop_present(const V1Slot& slot) { return slot.crop_present; }

    static bool counts_ok(int32_t max_users, int32_t user_count)
    {
        return max_users >= 0 && max_users <= SLOTS && user_count >= 0 && user_count <= SLOTS;
    }

    // Reads the channel as having no writer from now on: the reader closes,
    // and says why once for this channel until it takes a sound frame again.
    void refuse(const std::string& channel, int32_t max_users, int32_t user_count)
    {
        m_error = channel + " breaks its layout's limits (max_users " + std::to_string(max_users) + ", user_count "
            + std::to_string(user_count) + "); read as no writer";
        if (m_refused_channel != channel)
            ZysbLog::warn("[ZysbLiveReader] %s", m_error.c_str());
        m_refused_channel = channel;
        std::string error = m_error;
        close();
        m_error = error;
    }

    static bool color_size_ok(int32_t w, int32_t h)
    {
        return w > 0 && h > 0 && w <= MAX_COLOR_WIDTH && h <= MAX_COLOR_HEIGHT;
    }
    static bool crop_size_ok(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= MAX_CROP_SIDE && h <= MAX_CROP_SIDE; }

    static void copy_image(Image& out, const uint8_t* source, int width, int height)
    {
        size_t bytes = size_t(width) * size_t(height) * 4;
        out.width = width;
        out.height = height;
        if (out.rgba.size() != bytes)
            out.rgba.resize(bytes);
        std::memcpy(out.rgba.data(), source, bytes);
    }

    bool take()
    {
        if (!m_channel.intact())
            return false; // a cut segment: its writer reads as stale
        if (m_channel.follow_new_writer()) {
            m_last_sequence = 0;
            m_last_epoch = 0;
            m_last_frame_number = 0;
        }
        uint64_t sequence = m_channel.sequence();
        if (sequence == m_last_sequence || (sequence & 1))
            return false;

        const uint8_t* body = m_channel.body();
        bool want_color = m_copy_color && m_geometry.color_offset != 0;
        bool want_crops = m_copy_crops && m_geometry.crops_offset != 0;
        uint64_t epoch = 0;
        uint64_t seen_sequence = 0;
        int torn = m_channel.read_consistent(
            [&] {
                seen_sequence = m_channel.header().sequence.load(std::memory_order_acquire);
                epoch = m_channel.header().epoch.load(std::memory_order_relaxed);
                std::memcpy(&m_scratch, body + m_geometry.frame_offset, sizeof(Frame));
                const FrameHead& head = m_scratch.head;
                m_scratch_color_ok = false;
                if (want_color && head.color_present && color_size_ok(head.color_w, head.color_h)) {
                    copy_image(m_scratch_color, body + m_geometry.color_offset, head.color_w, head.color_h);
                    m_scratch_color_ok = true;
                }
                if (want_crops) {
                    const WriterBlock& w = m_scratch.writer;
                    for (int s = 0; s < SLOTS; ++s) {
                        m_scratch_crop_ok[s] = false;
                        if (crop_present(m_scratch.slots[s]) && crop_size_ok(w.crop_w, w.crop_h)) {
                            copy_image(m_scratch_crops[s], body + m_geometry.crops_offset + CROP_CAPACITY * size_t(s),
                                w.crop_w, w.crop_h);
                            m_scratch_crop_ok[s] = true;
                        }
                    }
                }
            },
            ATTEMPTS);
        if (torn < 0) {
            m_tear_retries += ATTEMPTS;
            ++m_rejected;
            return false;
        }
        m_tear_retries += torn;
        m_last_sequence = seen_sequence;
        const FrameHead& head = m_scratch.head;
        if (head.frame_number == 0)
            return false; // the writer has not published yet
        if (epoch == m_last_epoch && head.frame_number == m_last_frame_number)
            return false;
        if (!counts_ok(m_scratch.writer.max_users, head.user_count)) {
            ++m_rejected;
            refuse(m_channel.name(), m_scratch.writer.max_users, head.user_count);
            return false;
        }
        m_refused_channel.clear();
        if (head.color_present && !color_size_ok(head.color_w, head.color_h)) {
            ++m_invalid_dimensions;
            m_scratch.head.color_present = 0;
            m_scratch.head.matte_present = 0;
        }
        if (!crop_size_ok(m_scratch.writer.crop_w, m_scratch.writer.crop_h)
            && (m_scratch.writer.crop_w != 0 || m_scratch.writer.crop_h != 0)) {
            ++m_invalid_dimensions;
            m_scratch.writer.crop_w = m_scratch.writer.crop_h = 0;
        }
        m_last_epoch = epoch;
        m_last_frame_number = head.frame_number;
        m_frame = m_scratch;
        if (m_scratch_color_ok && m_frame.head.color_present)
            std::swap(m_color, m_scratch_color);
        else
            m_color.width = m_color.height = 0;
        for (int s = 0; s < SLOTS; ++s) {
            if (want_crops && m_scratch_crop_ok[s])
                std::swap(m_crops[s], m_scratch_crops[s]);
            else
                m_crops[s].width = m_crops[s].height = 0;
        }
        ++m_accepted;
        return true;
    }

    ChannelLayout m_layout;
    const LiveGeometry& m_geometry;
    ChannelReader m_channel;
    std::string m_error;
    std::string m_refused_channel; // logged as breaking its limits
    Frame m_frame {};
    Frame m_scratch {};
    Image m_color;
    Image m_scratch_color;
    bool m_scratch_color_ok = false;
    std::array<Image, SLOTS> m_crops;
    std::array<Image, SLOTS> m_scratch_crops;
    std::array<bool, SLOTS> m_scratch_crop_ok {};
    bool m_copy_color = false;
    bool m_copy_crops = false;
    uint64_t m_last_sequence = 0;
    uint64_t m_last_epoch = 0;
    uint64_t m_last_frame_number = 0;
    int64_t m_accepted = 0;
    int64_t m_tear_retries = 0;
    int64_t m_rejected = 0;
    int64_t m_invalid_dimensions = 0;
    int64_t m_last_poll_usec = 0;
};

} // namespace tlw::zysb
