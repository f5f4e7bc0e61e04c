#pragma once
// ScreenLoads: the background loading of a screen by its key, as the scene
// loader sees it: a request that can be refused, a per-frame state (loading
// with an optional fraction, loaded, failed), the loaded screen, and a direct
// build for when the background load is refused or fails. ScreenRegistry is
// the app's implementation; tests script their own.

#include "runtime/Node.h"

#include <memory>
#include <optional>
#include <string>

namespace tlw {

enum class ScreenLoadState { LOADING, LOADED, FAILED };

struct ScreenLoadStatus {
    ScreenLoadState state = ScreenLoadState::FAILED;
    std::optional<double> fraction; // 0..1 while loading, when known
};

class ScreenLoads {
public:
    virtual ~ScreenLoads() = default;
    // Starts loading the screen in the background; false when refused.
    virtual bool request(const std::string& key) = 0;
    virtual ScreenLoadStatus status(const std::string& key) = 0;
    // The loaded screen (once LOADED), named by its key.
    virtual std::unique_ptr<Node> take(const std::string& key) = 0;
    // The screen built at once, named by its key; null when it cannot be built.
    virtual std::unique_ptr<Node> make(const std::string& key) = 0;
};

} // namespace tlw
