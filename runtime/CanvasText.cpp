// Canvas: text drawn on the fly, through a cache of rendered blocks.
#include "runtime/Canvas.h"

#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

namespace {

constexpr size_t TEXT_CACHE_LIMIT = 256;

} // namespace

void Canvas::draw_text(std::string_view text, const Rect& box, const TextStyle& style, const TextEffects& effects,
    HAlign h_align, VAlign v_align, bool wrap)
{
    if (text.empty() || !m_fonts)
        return;
    float wrap_width = wrap ? box.w : 0;
    // The key covers the style fields, wrap width and outline that the block is built with. Colour
    // is left out because it is applied at drawing, so a label that only changes colour keeps its
    // block.
    std::string key = strf("%s|%ld|%d|%g|%d|", style.font.file.c_str(), style.font.index, style.size, wrap_width,
        effects.outline);
    key.append(text);
    auto it = m_text_cache.find(key);
    if (it == m_text_cache.end()) {
        // Trimming has to come before the insertion: a new entry has last_used 0, so it would be
        // dropped as the oldest and leave `it` dangling.
        trim_text_cache();
        it = m_text_cache.emplace(std::move(key), CachedText {}).first;
        it->second.block.set(*this, text, style, wrap_width, effects.outline);
    }
    it->second.last_used = ++m_text_uses;
    it->second.block.draw(*this, box, effects, h_align, v_align);
}

void Canvas::draw_text(std::string_view text, Vec2 position, const TextStyle& style, Color color)
{
    TextEffects effects;
    effects.color = color;
    // The box has no size, but wrap stays false, so its width is never taken as a wrap width.
    draw_text(text, Rect { position.x, position.y, 0, 0 }, style, effects);
}

void Canvas::trim_text_cache()
{
    if (m_text_cache.size() < TEXT_CACHE_LIMIT)
        return;
    // Drops the older half.
    std::vector<uint64_t> uses;
    uses.reserve(m_text_cache.size());
    for (auto& [key, entry] : m_text_cache)
        uses.push_back(entry.last_used);
    std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2), uses.end());
    uint64_t median = uses[uses.size() / 2];
    // Each use has its own number, so of 256 entries exactly 128 lie below the median and go.
    std::erase_if(m_text_cache, [&](auto& entry) { return entry.second.last_used < median; });
}

} // namespace tlw
