#pragma once
// BackgroundLoader: the pictures of the next screen, decoded on a worker
// thread while the current screen goes on. Each decoded image is handed to
// the main thread (App::main_thread()), which makes its texture there; the
// progress fraction (images done / images) rises as textures are made and is
// reported on the main thread. When the last one is done, the result goes to
// on_finished and to every task awaiting finished(), on the main thread.
// A picture that cannot be read counts as done, is logged and listed in
// `failed`. Headless, no textures are made (the images still decode).
//
// Destroying the loader stops the worker after the image it is decoding and
// waits for it; nothing is delivered afterwards. The loader must not outlive
// its App (a node or screen that owns it is destroyed with the tree first).

#include "runtime/Image.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"
#include "runtime/Texture.h"

#include <atomic>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tlw {

class App;

struct LoadedImages {
    std::map<std::string, std::shared_ptr<Texture>> textures; // by key; null entries when headless
    std::vector<std::string> failed; // keys whose picture could not be read or made

    std::shared_ptr<Texture> texture(const std::string& key) const
    {
        auto it = textures.find(key);
        return it == textures.end() ? nullptr : it->second;
    }
};

class BackgroundLoader {
public:
    explicit BackgroundLoader(App& app);
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // Adds a picture before start().
    void add_image(std::string key, std::string path);
    // Starts the worker; a loader with nothing to load finishes in the next frame.
    void start();

    bool is_started() const { return m_started; }
    bool is_finished() const { return m_state->finished; }
    // 0..1; 1 once finished.
    float progress() const;
    size_t image_count() const { return m_items.size(); }

    // Every rise of the progress, on the main thread.
    Signal<float> progress_changed;
    // The result, on the main thread, once.
    std::function<void(const LoadedImages&)> on_finished;

    // co_await loader.finished() in a task: resumes with the result once loading is done.
    struct FinishedAwaiter;
    FinishedAwaiter finished();

private:
    struct Item {
        std::string key;
        std::string path;
    };
    struct Waiter {
        TaskContext context;
        std::coroutine_handle<> handle;
    };
    // What a task awaiting the loader keeps, so that it may outlive the loader.
    struct State {
        bool finished = false;
        LoadedImages result;
        std::vector<Waiter> waiters;
    };

    void deliver(size_t index, Result<Image> image); // main thread
    void finish();

    App& m_app;
    Lifetime m_lifetime;
    std::vector<Item> m_items;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    size_t m_done = 0;
    bool m_started = false;
    std::atomic<bool> m_stop { false };
    std::thread m_worker;

public:
    struct FinishedAwaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->finished; }
        template<typename P>
        void await_suspend(std::coroutine_handle<P> h)
        {
            state->waiters.push_back({ detail::context_of(h), h });
        }
        LoadedImages await_resume() const { return state->result; }
    };
};

} // namespace tlw
