/*
 * Checks an address, then hands it to an external opener program as its last argument. open()
 * calls is_web_address() before anything else, forgets the openers that have exited, starts a new
 * one and keeps its Process in m_openers. running_openers() counts over the same list but removes
 * nothing, so exited entries stay there until the next open() with an accepted address.
 */
#include "platform/Browser.h"

#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

Browser::Browser(App& app, BrowserOptions options)
    : m_app(app)
    , m_options(std::move(options))
{
}

bool Browser::is_web_address(std::string_view url)
{
    size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return false;
    std::string scheme = AsciiCase::lower(url.substr(0, scheme_end));
    if (scheme != "http" && scheme != "https")
        return false;
    std::string_view rest = url.substr(scheme_end + 3);
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    host = host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
    if (host.empty() || host.front() == ':')
        return false;
    // Bytes are compared unsigned; where char is signed, UTF-8 bytes would be negative and count
    // as control characters.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

Result<void> Browser::open(const std::string& url)
{
    if (!is_web_address(url)) {
        Log::warn("[Browser] refused to open an address that is not http or https");
        return make_error("not an http or https address");
    }
    std::erase_if(m_openers, [](const std::unique_ptr<Process>& p) { return !p->is_running(); });
    if (m_options.opener.empty())
        return make_error("no browser opener is set");
    std::vector<std::string> arguments = m_options.opener;
    arguments.push_back(url);
    ProcessOptions options;
    options.keep_running_when_destroyed = true;
    auto started = Process::start(m_app, std::move(arguments), options);
    if (!started)
        return make_error(started.error());
    m_openers.push_back(std::move(*started));
    return {};
}

size_t Browser::running_openers() const
{
    return static_cast<size_t>(std::count_if(m_openers.begin(), m_openers.end(), [](const auto& p) { return p->is_running(); }));
}

} // namespace tlw
