#pragma once
// LiveWriter: the writer of the live sensor channel in one of its three
// layouts (zyt, canonical, oldest). It takes frames in one convention
// (normalised screen joints with y up) and stores them as the layout wants:
// the canonical layout flips y and adds pixel joints and bounds.

#include "zysb/ChannelWriter.h"
#include "zysb/LiveLayout.h"
#include "zysb/zysb.h"

#include <string>

namespace tlw::zysb {

class LiveWriter final : public ZysbLiveWriter {
public:
    explicit LiveWriter(ChannelLayout layout);
    ~LiveWriter() override;

    const char* class_name() const override;
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override { m_channel.set_clock(std::move(now_seconds)); }

    bool open(const std::string& name, const WriterInfo& info) override;
    bool publish(const LiveFrame& frame) override;
    void heartbeat() override { m_channel.beat(); }
    void close() override { m_channel.close(); }
    bool is_open() const override { return m_channel.is_open(); }
    std::string last_error() const override { return m_error; }

    static const LiveGeometry& geometry_of(ChannelLayout layout);
    static const char* default_channel_of(ChannelLayout layout);

private:
    void fill_writer_block(WriterBlock& block) const;
    // The colour frame's size when it fits the layout, else 0 x 0.
    Size accepted_color_size(const Image* color);
    void fill_zyt(const LiveFrame& frame, Size color);
    void fill_canonical(const LiveFrame& frame, Size color);
    void fill_v1(const LiveFrame& frame, Size color);
    bool slot_ok(const LivePerson& person) const;
    // 1 when the person's crop can be written: from its own crop or cut out
    // of the colour frame.
    int32_t crop_wanted(const LivePerson& person, Size color) const;
    void write_crop(const LiveFrame& frame, const LivePerson& person, int32_t& present);

    ChannelLayout m_layout;
    const LiveGeometry& m_geometry;
    ChannelWriter m_channel;
    WriterInfo m_info;
    Size m_crop_size;
    std::string m_error;
    uint64_t m_frames = 0;
    // The frame record is built here, then copied in under the lock.
    union {
        ZytFrame zyt;
        CanonicalFrame canonical;
        V1Frame v1;
    } m_frame;
};

} // namespace tlw::zysb
