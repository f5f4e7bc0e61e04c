// tlw-flat-ui-art: draws the demo content's flat UI pictures (the text
// button's background and the slider's track and fill) into a folder, so that
// the widgets built in code have art on a fresh machine. Plain rounded shapes
// with soft edges, written as PNG.
#include "content/tools/ArgumentList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgb {
    float r, g, b;
};

// A rounded rectangle filling the picture, with a border of `rim` pixels;
// the coverage of each pixel from its centre's signed distance to the edge.
std::vector<uint8_t> rounded(int w, int h, float radius, float rim, Rgb fill, Rgb border, Rgb top_light)
{
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            float qx = std::max(std::abs(cx - w / 2.0f) - (w / 2.0f - radius), 0.0f);
            float qy = std::max(std::abs(cy - h / 2.0f) - (h / 2.0f - radius), 0.0f);
            float outside = std::hypot(qx, qy) - radius; // < 0 inside
            float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (alpha <= 0)
                continue;
            float inner = std::clamp(-outside - rim + 0.5f, 0.0f, 1.0f); // 1 inside the border
            float shade = 1.0f - static_cast<float>(y) / static_cast<float>(h); // lighter at the top
            auto mix = [&](float f, float b, float light) {
                float c = b + (f + (light - f) * 0.35f * shade - b) * inner;
                return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
            };
            size_t i = static_cast<size_t>((y * w + x) * 4);
            px[i] = mix(fill.r, border.r, top_light.r);
            px[i + 1] = mix(fill.g, border.g, top_light.g);
            px[i + 2] = mix(fill.b, border.b, top_light.b);
            px[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    return px;
}

bool write(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& px)
{
    if (!stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4)) {
        std::fprintf(stderr, "tlw-flat-ui-art: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tlw::tools::ArgumentList args(argc, argv, {});
    std::string out = args.text("out");
    if (out.empty()) {
        std::fprintf(stderr, "usage: tlw-flat-ui-art --out FOLDER\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::filesystem::path folder(out);
    const Rgb cream { 0.99f, 0.94f, 0.83f }, rim { 0.93f, 0.55f, 0.13f }, white { 1, 1, 1 };
    const Rgb track { 0.36f, 0.29f, 0.23f }, track_rim { 0.25f, 0.19f, 0.15f };
    const Rgb fill { 0.36f, 0.75f, 0.33f }, fill_rim { 0.24f, 0.55f, 0.22f };
    bool ok = write(folder / "SwitchBGSMALL.png", 240, 96, rounded(240, 96, 28, 5, cream, rim, white));
    ok &= write(folder / "LoadingProgressBG.png", 500, 30, rounded(500, 30, 15, 3, track, track_rim, track));
    ok &= write(folder / "LoadingProgressBGFill.png", 480, 24, rounded(480, 24, 12, 2, fill, fill_rim, white));
    return ok ? 0 : 1;
}
