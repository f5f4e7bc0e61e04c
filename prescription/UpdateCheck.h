#pragma once
// UpdateCheck: what one update check of the operations beacon found. An
// answer carries the server's number in `version_code`; a failure carries
// none, only `has` false and the reason in `notes`.

#include <cstdint>
#include <optional>
#include <string>

namespace tlw {

struct UpdateCheck {
    // The server's number is greater than the build's.
    bool has = false;
    // The server's versionCode (product) or labVersionCode (laboratory);
    // absent in a failure.
    std::optional<std::int64_t> version_code;
    // Release notes of an answer, the reason of a failure.
    std::string notes;
    // The package address of the answering candidate; "" in a failure.
    std::string url;
    // The build's own number in the channel that answered.
    std::int64_t current = 0;
    // The laboratory build's name (labVersionName); laboratory answers only.
    std::string name;
    // The answer came through the laboratory channel.
    bool lab = false;

    bool is_failure() const { return !version_code.has_value(); }

    static UpdateCheck failure(std::string reason)
    {
        UpdateCheck check;
        check.notes = std::move(reason);
        return check;
    }
};

} // namespace tlw
