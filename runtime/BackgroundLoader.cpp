/*
 * Decodes queued pictures on one worker thread and turns them into textures on the main thread.
 * Pictures are queued first; start() then copies the paths to the worker, which posts each decoded
 * image back to deliver(), and the last delivery calls finish(). The result sits in a shared state
 * that awaiting tasks hold too, while posted closures check a lifetime observer before they touch
 * the loader.
 */
#include "runtime/BackgroundLoader.h"

#include "runtime/App.h"
#include "runtime/Log.h"

#include <cassert>

namespace tlw {

BackgroundLoader::BackgroundLoader(App& app)
    : m_app(app)
{
}

BackgroundLoader::~BackgroundLoader()
{
    // Ending the lifetime first turns closures still in the queue into no-ops; the join then
    // guarantees that the worker no longer reads m_stop.
    m_lifetime.end();
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void BackgroundLoader::add_image(std::string key, std::string path)
{
    assert(!m_started && "add_image() after start()");
    if (m_started)
        return;
    m_items.push_back({ std::move(key), std::move(path) });
}

float BackgroundLoader::progress() const
{
    // A loader with no items has no fraction to compute, so this flag is what takes it from 0 to
    // 1.
    if (m_state->finished)
        return 1.f;
    return m_items.empty() ? 0.f : static_cast<float>(m_done) / static_cast<float>(m_items.size());
}

BackgroundLoader::FinishedAwaiter BackgroundLoader::finished() { return FinishedAwaiter { m_state }; }

void BackgroundLoader::start()
{
    if (m_started)
        return;
    m_started = true;
    LifetimeObserver alive = m_lifetime.observe();
    if (m_items.empty()) {
        // Posting rather than finishing here lets the caller attach listeners after start().
        m_app.main_thread().post([this, alive] {
            if (alive.alive())
                finish();
        });
        return;
    }
    // The worker reads only its own copy of the paths and the stop flag.
    std::vector<std::string> paths;
    for (auto& item : m_items)
        paths.push_back(item.path);
    MainThreadQueue& queue = m_app.main_thread();
    m_worker = std::thread([this, paths = std::move(paths), alive, &queue] {
        for (size_t i = 0; i < paths.size() && !m_stop; ++i) {
            auto image = std::make_shared<Result<Image>>(Image::load(paths[i]));
            queue.post([this, alive, i, image] {
                if (alive.alive())
                    deliver(i, std::move(*image));
            });
        }
    });
}

// A repeated key overwrites the earlier texture, yet both items count towards m_done. With four
// items the signal carries 0.25, 0.5 and 0.75 here, then 1 from finish().
void BackgroundLoader::deliver(size_t index, Result<Image> image)
{
    const Item& item = m_items[index];
    LoadedImages& result = m_state->result;
    if (!image) {
        Log::warn("[Loader] %s", image.error().c_str());
        result.failed.push_back(item.key);
    } else if (Canvas* canvas = m_app.canvas()) {
        auto texture = Texture::from_image(*canvas, *image);
        if (texture) {
            result.textures[item.key] = *texture;
        } else {
            Log::warn("[Loader] %s: %s", item.path.c_str(), texture.error().c_str());
            result.failed.push_back(item.key);
        }
    } else {
        result.textures[item.key] = nullptr;
    }
    ++m_done;
    // The last rise is reported by finish(), with the result ready.
    if (m_done < m_items.size()) {
        progress_changed.emit(progress());
        return;
    }
    finish();
}

void BackgroundLoader::finish()
{
    if (m_state->finished)
        return;
    m_state->finished = true;
    if (m_worker.joinable())
        m_worker.join(); // it has posted its last image: this returns at once
    // Waiting tasks resume in this frame's task phase, even when a listener
    // below lets the loader go.
    std::shared_ptr<State> state = m_state;
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (auto& waiter : waiters)
        schedule_resume(waiter.context, waiter.handle);
    // A progress listener may destroy the loader, so members are read again only if it is still
    // alive. The callback runs from a copy for the same reason, with the result kept by the local
    // state.
    LifetimeObserver alive = m_lifetime.observe();
    progress_changed.emit(1.f);
    if (alive.alive() && on_finished) {
        auto callback = on_finished;
        callback(state->result);
    }
}

} // namespace tlw
