// Fuzzes the recorded-skeleton reader of the judges and the core. Checks:
// every frame it keeps came from a line of at least 76 fields, all finite,
// and there is one time per frame.
#include "tests/fuzz/FuzzFolder.h"
#include "zysb/judges/RecordingCsv.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tlw::zysb::judges;
    std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    bool any = RecordingCsv::parse(text, recording);
    TLW_FUZZ_CHECK(any == !recording.empty());
    TLW_FUZZ_CHECK(recording.times.size() == recording.frames.size());
    // Each kept frame needs a line of its own, of at least 76 fields (75 commas).
    size_t lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t commas = 0;
        for (size_t i = start; i < end; ++i)
            commas += text[i] == ',';
        lines += commas >= 75;
        start = end + 1;
    }
    TLW_FUZZ_CHECK(recording.frames.size() <= lines);
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        TLW_FUZZ_CHECK(std::isfinite(recording.times[i]));
        for (const auto& joint : recording.frames[i])
            TLW_FUZZ_CHECK(std::isfinite(joint.x) && std::isfinite(joint.y) && std::isfinite(joint.z));
    }
    (void)recording.duration();
    return 0;
}
