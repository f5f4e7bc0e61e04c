#include "platform/JsonFile.h"

#include "platform/Files.h"
#include "runtime/Log.h"

namespace tlw {

namespace {

template<typename Json>
bool same_kind(const Json& value, const Json& fallback)
{
    if (fallback.is_null())
        return true;
    if (fallback.is_number())
        return value.is_number();
    return value.type() == fallback.type();
}

// Whether arrays and objects nest deeper than `limit` anywhere in a JSON text
// (brackets inside texts do not count). Exact for well-formed text; for
// malformed text the parser refuses it anyway.
bool nests_deeper_than(std::string_view text, int limit)
{
    int depth = 0;
    bool in_text = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_text) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

template<typename Json>
Json read_as(const std::filesystem::path& path, Json fallback)
{
    if (!Files::exists(path)) {
        Log::warn("[Json] missing file %s", path.string().c_str());
        return fallback;
    }
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[Json] cannot read %s", text.error().c_str());
        return fallback;
    }
    if (nests_deeper_than(text.value(), JsonFile::MAX_DEPTH)) {
        Log::warn("[Json] malformed JSON in %s: nested deeper than %d levels", path.string().c_str(), JsonFile::MAX_DEPTH);
        return fallback;
    }
    Json value;
    try {
        value = Json::parse(text.value());
    } catch (const nlohmann::json::exception& e) {
        Log::warn("[Json] malformed JSON in %s: %s", path.string().c_str(), e.what());
        return fallback;
    }
    if (!same_kind(value, fallback)) {
        Log::warn("[Json] %s holds %s, not %s", path.string().c_str(), value.type_name(), fallback.type_name());
        return fallback;
    }
    return value;
}

} // namespace

nlohmann::json JsonFile::read(const Path& path, nlohmann::json fallback)
{
    return read_as(path, std::move(fallback));
}

nlohmann::ordered_json JsonFile::read_ordered(const Path& path, nlohmann::ordered_json fallback)
{
    return read_as(path, std::move(fallback));
}

Result<void> JsonFile::write(const Path& path, const nlohmann::json& value, JsonIndent indent)
{
    return Files::write_text(path, dump(value, indent));
}

std::string JsonFile::dump(const nlohmann::json& value, JsonIndent indent)
{
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    switch (indent) {
    case JsonIndent::TWO_SPACES: return value.dump(2, ' ', false, replace);
    case JsonIndent::TAB: return value.dump(1, '\t', false, replace);
    case JsonIndent::COMPACT: return value.dump(-1, ' ', false, replace);
    }
    return value.dump(-1, ' ', false, replace);
}

std::optional<nlohmann::json> JsonFile::parse(std::string_view text)
{
    if (nests_deeper_than(text, MAX_DEPTH))
        return std::nullopt;
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace tlw
