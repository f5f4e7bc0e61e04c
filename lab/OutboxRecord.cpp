/*
 * Stages the record outside the outbox and renames it in, handing back the error of whichever step
 * fails first.
 */
#include "lab/OutboxRecord.h"

#include "lab/LabUploader.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"

namespace tlw {

Result<void> OutboxRecord::write(const std::filesystem::path& private_data, const std::string& name,
    const nlohmann::json& value)
{
    const std::filesystem::path outbox = private_data / LabUploader::OUTBOX;
    if (auto made = Files::make_folders(outbox); !made)
        return made;
    const std::filesystem::path staged = private_data / name;
    if (auto written = JsonFile::write(staged, value, JsonIndent::TWO_SPACES); !written)
        return written;
    if (auto moved = Files::rename(staged, outbox / name); !moved) {
        (void)Files::remove_file(staged);
        return moved;
    }
    return {};
}

} // namespace tlw
