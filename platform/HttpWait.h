#pragma once
// HttpWait: the awaitable behind HttpClient::fetch() and download(). The
// request starts when a Task awaits it and the task resumes, in a later
// frame's task phase, with the HttpResult. When the awaiting task is destroyed
// (its node freed) the request is cancelled and the task never resumes; when
// the client goes first, the task resumes with CANCELLED.

#include "platform/HttpClient.h"
#include "runtime/Lifetime.h"
#include "runtime/Task.h"

#include <coroutine>
#include <optional>

namespace tlw {

class [[nodiscard]] HttpWait {
public:
    HttpWait(HttpClient& client, HttpJob job);
    HttpWait(HttpWait&& other) noexcept;
    HttpWait& operator=(HttpWait&&) = delete;
    ~HttpWait();

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        begin(detail::context_of(h), h);
    }
    HttpResult await_resume();

private:
    void begin(const TaskContext& context, std::coroutine_handle<> h);

    HttpClient* m_client;
    LifetimeObserver m_client_alive;
    std::optional<HttpJob> m_job;
    HttpClient::RequestId m_id = 0;
    Lifetime m_lifetime;
    std::optional<HttpResult> m_result;
};

} // namespace tlw
