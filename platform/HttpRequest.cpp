/*
 * Fills in request values and hands them on; nothing is checked or sent here. The makers take
 * their strings by value and move them in, and put() is post() with the method changed. Each with_
 * method has one form for a named request and one for a temporary, so a chain need not copy the
 * body.
 */
#include "platform/HttpRequest.h"

namespace tlw {

HttpRequest HttpRequest::get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::post_json(std::string url, const nlohmann::json& value)
{
    HttpRequest request;
    request.method = HttpMethod::POST;
    request.url = std::move(url);
    request.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.content_type = "application/json";
    return request;
}

HttpRequest HttpRequest::post(std::string url, std::string bytes, std::string content_type)
{
    HttpRequest request;
    request.method = HttpMethod::POST;
    request.url = std::move(url);
    request.body = std::move(bytes);
    request.content_type = std::move(content_type);
    return request;
}

HttpRequest HttpRequest::put(std::string url, std::string bytes, std::string content_type)
{
    HttpRequest request = post(std::move(url), std::move(bytes), std::move(content_type));
    request.method = HttpMethod::PUT;
    return request;
}

HttpRequest& HttpRequest::with_header(std::string name, std::string value) &
{
    // The name is not looked up first: adding it twice keeps both entries, in call order.
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpRequest&& HttpRequest::with_header(std::string name, std::string value) &&
{
    headers.emplace_back(std::move(name), std::move(value));
    // This refers to the temporary itself, which dies with the full expression, so it has to be
    // used or moved from before then.
    return std::move(*this);
}

HttpRequest& HttpRequest::with_timeout(double seconds) &
{
    timeout_seconds = seconds;
    return *this;
}

HttpRequest&& HttpRequest::with_timeout(double seconds) &&
{
    timeout_seconds = seconds;
    return std::move(*this);
}

const char* http_method_name(HttpMethod method)
{
    switch (method) {
    case HttpMethod::GET:
        return "GET";
    case HttpMethod::POST:
        return "POST";
    case HttpMethod::PUT:
        return "PUT";
    }
    return "?";
}

} // namespace tlw
