/*
 * Joins a coroutine to the HTTP client: begin() passes the job on with a callback, which stores
 * the result and schedules the task, and await_resume() moves the result out. While m_id is
 * non-zero a request is running and its callback holds this object's address.
 */
#include "platform/HttpWait.h"

#include <cassert>
#include <utility>

namespace tlw {

HttpWait::HttpWait(HttpClient& client, HttpJob job)
    : m_client(&client)
    , m_client_alive(client.lifetime().observe())
    , m_job(std::move(job))
{
}

HttpWait::HttpWait(HttpWait&& other) noexcept
    : m_client(other.m_client)
    , m_client_alive(other.m_client_alive)
    , m_job(std::move(other.m_job))
    , m_result(std::move(other.m_result))
{
    assert(other.m_id == 0 && "an HttpWait cannot move while it waits");
}

HttpWait::~HttpWait()
{
    // The awaiting task is being destroyed: its request goes with it.
    if (m_id != 0 && m_client_alive.alive())
        m_client->cancel(m_id);
}

void HttpWait::begin(const TaskContext& context, std::coroutine_handle<> h)
{
    assert(m_job && "an HttpWait is awaited once");
    if (m_client_alive.expired()) {
        // The task is already suspended, so this path must schedule it too or it would never
        // resume.
        m_result = HttpResult::failure(HttpOutcome::CANCELLED, "the HTTP client has gone");
        schedule_resume(context, h);
        return;
    }
    HttpJob job = std::move(*m_job);
    m_job.reset();
    m_id = m_client->start(std::move(job), m_lifetime.observe(), [this, context, h](HttpResult result) {
        // Cleared first, so the destructor does not cancel a finished request.
        m_id = 0;
        m_result = std::move(result);
        schedule_resume(context, h);
    });
}

HttpResult HttpWait::await_resume()
{
    assert(m_result && "an HttpWait resumed without a result");
    return std::move(*m_result);
}

} // namespace tlw
