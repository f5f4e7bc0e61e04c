/*
 * Reads and replaces the bench's files in one folder, reporting failures through return values and
 * log warnings. A write goes through a temporary file and a rename, with a hook called between the
 * steps.
 */
#include "lab/BenchFiles.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

namespace tlw {

BenchFiles::BenchFiles(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

bool BenchFiles::make_folder() const
{
    auto made = Files::make_folders(m_folder);
    if (!made)
        Log::warn("[Bench] 無法建立資料夾 %s", made.error().c_str());
    return bool(made);
}

nlohmann::json BenchFiles::read_results() const
{
    const auto file = path(RESULTS);
    if (!Files::exists(file))
        return nlohmann::json::array();
    return JsonFile::read(file, nlohmann::json::array());
}

nlohmann::json BenchFiles::read_current() const
{
    const auto file = path(CURRENT);
    if (!Files::exists(file))
        return nullptr;
    nlohmann::json current = JsonFile::read(file);
    // Valid JSON of another kind, such as a list, also becomes null, so callers need only one
    // check.
    return current.is_object() ? current : nlohmann::json();
}

void BenchFiles::reach(WritePoint point) const
{
    if (on_write_point)
        on_write_point(point);
}

// A successful write reports BEFORE, WRITING, WRITTEN and RENAMED in that order; a failed one
// stops reporting at the step that failed. The target is untouched until the rename.
bool BenchFiles::write(std::string_view file, const nlohmann::json& value) const
{
    const auto target = path(file);
    const std::string text = JsonFile::dump(value, JsonIndent::TWO_SPACES) + "\n";
    reach(WritePoint::BEFORE);
    // Two chunks, so that a test can stop the writer half-way.
    auto written = Files::write_temporary(target, [&](const Files::ChunkWriter& put) -> Result<void> {
        // For an odd size the second chunk takes the extra byte: 5 bytes split into 2 and 3.
        const size_t half = text.size() / 2;
        if (!put(std::string_view(text).substr(0, half)))
            return make_error("disk refused");
        reach(WritePoint::WRITING);
        if (!put(std::string_view(text).substr(half)))
            return make_error("disk refused");
        return {};
    });
    if (!written) {
        Log::warn("[Bench] 無法寫入 %s", target.string().c_str());
        return false;
    }
    reach(WritePoint::WRITTEN);
    // If the rename fails, the temporary file is removed so that it does not linger beside the old
    // one.
    if (auto renamed = Files::rename(written.value(), target); !renamed) {
        (void)Files::remove_file(written.value());
        Log::warn("[Bench] 無法寫入 %s", target.string().c_str());
        return false;
    }
    reach(WritePoint::RENAMED);
    return true;
}

void BenchFiles::remove(std::string_view file) const
{
    const auto target = path(file);
    if (Files::exists(target))
        (void)Files::remove_file(target);
}

} // namespace tlw
