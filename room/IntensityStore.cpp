/*
 * Keeps the multipliers of each topic in memory and mirrors them to one JSON file. The file is
 * loaded on first use; save_topic merges new values over the stored ones and rewrites the whole
 * file, and clear does the same with an empty set. Multipliers are clamped both when saved and
 * when looked up, so a file edited by hand still yields values in range.
 */
#include "room/IntensityStore.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tlw {

namespace {

using json = nlohmann::json;

// A number, or a text that holds one decimal number and nothing else.
double as_number(const json& value)
{
    if (value.is_number() && !value.is_boolean())
        return value.get<double>();
    if (!value.is_string())
        return 0.0;
    const std::string& text = value.get_ref<const std::string&>();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts no leading plus sign, so "+1.5" would otherwise fail.
    if (begin != end && *begin == '+')
        ++begin;
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // Leftover text fails the ptr test, so "1.5x" gives 0.0. The finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(parsed))
        return 0.0;
    return parsed;
}

bool blank(const std::string& text)
{
    // An empty text counts as blank too. The unsigned char parameter matters, as std::isspace is
    // undefined for negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

IntensityStore::IntensityStore(std::filesystem::path path)
    : m_path(std::move(path))
{
}

double IntensityStore::clamp_multiplier(const json& value)
{
    const double number = as_number(value);
    // Unreadable values arrive as 0.0 and so become the neutral 1.0, not MIN.
    if (number <= 0.0)
        return 1.0;
    return std::clamp(number, MIN, MAX);
}

TopicMultipliers IntensityStore::get_topic(const std::string& topic_id)
{
    ensure_loaded();
    const auto it = m_topics.find(topic_id);
    if (it == m_topics.end())
        return {};
    auto member = [&record = *it](const char* key) {
        const auto found = record.find(key);
        return found == record.end() ? 1.0 : clamp_multiplier(*found);
    };
    return { member(KEY_FREQ), member(KEY_COUNT), member(KEY_SIZE) };
}

bool IntensityStore::save_topic(const std::string& topic_id, double freq, double count, double size)
{
    if (blank(topic_id))
        return false;
    // This also loads the store, so the write below keeps the file's other topics. Values of 0 or
    // less keep what is stored: 0, 1, 0 sets only the count.
    const TopicMultipliers current = get_topic(topic_id);
    auto pick = [](double given, double stored) { return given > 0.0 ? clamp_multiplier(given) : stored; };
    m_topics[topic_id] = json {
        { KEY_FREQ, pick(freq, current.freq) },
        { KEY_COUNT, pick(count, current.count) },
        { KEY_SIZE, pick(size, current.size) },
    };
    return write();
}

json IntensityStore::all_topics()
{
    ensure_loaded();
    return m_topics;
}

bool IntensityStore::clear()
{
    m_topics = json::object();
    // Stops the next lookup from bringing the old file's topics back.
    m_loaded = true;
    return write();
}

void IntensityStore::reload()
{
    m_loaded = false;
    ensure_loaded();
}

void IntensityStore::ensure_loaded()
{
    if (!m_loaded)
        load();
}

void IntensityStore::load()
{
    // Set before reading, so a missing or bad file is not tried again until reload.
    m_loaded = true;
    m_topics = json::object();
    if (!Files::exists(m_path))
        return;
    const auto text = Files::read_text(m_path);
    if (!text) {
        Log::warn("[IntensityStore] cannot read %s", m_path.string().c_str());
        return;
    }
    const auto document = JsonFile::parse(*text);
    if (!document || !document->is_object()) {
        Log::warn("[IntensityStore] ignoring unparsable %s", m_path.string().c_str());
        return;
    }
    const auto topics = document->find("topics");
    if (topics == document->end() || !topics->is_object())
        return;
    for (const auto& [id, record] : topics->items()) {
        // get_topic searches a record by key, so only objects are let in.
        if (record.is_object())
            m_topics[id] = record;
    }
}

bool IntensityStore::write()
{
    const json document = { { "version", STORE_VERSION }, { "topics", m_topics } };
    const auto parent = m_path.parent_path();
    // A bare file name has no parent, and then there is no folder to make.
    if (!parent.empty() && !Files::make_folders(parent)) {
        Log::warn("[IntensityStore] cannot write %s", m_path.string().c_str());
        return false;
    }
    if (!JsonFile::write(m_path, document)) {
        Log::warn("[IntensityStore] cannot write %s", m_path.string().c_str());
        return false;
    }
    return true;
}

} // namespace tlw
