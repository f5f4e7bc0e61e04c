#pragma once
// FrameBenchCase: one scene of frame_bench. The scene is built once as a node
// tree under the screen, and the same draws (the same pre-made textures, the
// same triangles) are made again with bare SDL calls on the same renderer, so
// that both paths give the same pixels and the difference in time is what
// the runtime costs. A new scene is a new case file and one line in
// frame_bench.cpp.

#include <memory>
#include <string>

struct SDL_Renderer;

namespace tlw {
class App;
class Node;
}

class FrameBenchCase {
public:
    virtual ~FrameBenchCase() = default;

    virtual std::string name() const = 0;
    // What the scene holds, for the report.
    virtual std::string description() const = 0;
    // Makes the shared textures and geometry and the node tree under `root`.
    virtual void build(tlw::App& app, tlw::Node& root) = 0;
    // Work a bare frame does besides drawing (decoding, simulation); none by default.
    virtual void step_bare(double dt) { (void)dt; }
    // The tree's draws, with SDL calls straight on the renderer (after the clear).
    virtual void draw_bare(SDL_Renderer* renderer) = 0;
};

// 1,000 textured sprites, 200 text labels, 100 polygons and arcs.
std::unique_ptr<FrameBenchCase> make_sprites_text_shapes_case();
// 64 live particle bursts over a playing, looping Theora video background.
std::unique_ptr<FrameBenchCase> make_particles_video_case();
