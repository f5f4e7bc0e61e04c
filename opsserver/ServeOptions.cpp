#include "opsserver/ServeOptions.h"

#include "platform/Files.h"

#include <charconv>

namespace tlw::ops {

namespace {

std::string trimmed_first_line(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    const char* space = " \t\r\n\f\v";
    auto begin = line.find_first_not_of(space);
    if (begin == std::string::npos)
        return {};
    return line.substr(begin, line.find_last_not_of(space) - begin + 1);
}

} // namespace

const char* ServeOptions::usage()
{
    return "usage: opsserver serve --data DIR [--host 127.0.0.1] [--port N] [--tls-cert FILE --tls-key FILE] "
           "[--lab-key-file FILE]";
}

Result<ServeOptions> ServeOptions::parse(const std::vector<std::string>& arguments)
{
    ServeOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        if (i + 1 >= arguments.size())
            return make_error(flag + " needs a value");
        const std::string& value = arguments[++i];
        if (flag == "--data") {
            options.data = value;
        } else if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port") {
            int port = -1;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return make_error("--port needs a number from 0 to 65535");
            options.port = port;
        } else if (flag == "--tls-cert") {
            options.tls_cert = value;
        } else if (flag == "--tls-key") {
            options.tls_key = value;
        } else if (flag == "--lab-key-file") {
            auto text = Files::read_text(value);
            if (!text)
                return make_error("cannot read the lab key file: " + text.error());
            std::string key = trimmed_first_line(text.value());
            if (key.empty())
                return make_error("the lab key file's first line is empty");
            options.lab_key = key;
        } else {
            return make_error("unknown option " + flag);
        }
    }
    if (options.data.empty())
        return make_error("--data DIR is needed");
    if (options.tls_cert.empty() != options.tls_key.empty())
        return make_error("--tls-cert and --tls-key go together");
    return options;
}

} // namespace tlw::ops
