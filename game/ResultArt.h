#pragma once
// ResultArt: where the result screen and the award celebration find their
// art, and the corner mask they put on faces and the frame.
//
// The art root is worked out afresh at each call: "extracted_ui" of the
// content base when that folder exists, else "extracted_ui" beside the
// packaged resources folder when it exists (a development run), else the one
// inside the packaged resources. `sub` is a sub-folder the first step must
// find ("" for the result screen, "Puppet" for the celebration's puppets).

#include "runtime/Image.h"

#include <memory>
#include <string>

namespace tlw {

class App;
class Texture;

class ResultArt {
public:
    static constexpr double ROUNDED_FACE = 0.22;
    static constexpr double ROUND_FACE = 0.5;

    static std::string root(App& app, const std::string& sub = "");
    // root/relative when that file exists, else "".
    static std::string find(App& app, const std::string& relative);
    // The picture through the Assets cache; null when missing (nothing logged)
    // or undecodable ("Missing texture: ..." logged by Assets).
    static std::shared_ptr<Texture> tex(App& app, const std::string& relative);
    // The picture as pixels; nothing when missing or undecodable.
    static Image image(App& app, const std::string& relative);

    // A copy whose corners outside quarter circles of radius
    // min(width, height) * fraction (clamped to 0..0.5) are transparent black.
    static Image masked(const Image& picture, double fraction);
    // A texture of the picture; null without a canvas or for an empty picture.
    static std::shared_ptr<Texture> texture(App& app, const Image& picture);
};

} // namespace tlw
