#pragma once
// SafeName: the check that outside text (a game id, a replay stem, a session
// or activity id, a screenshot name) is exactly one plain file-name component
// before it becomes part of a path, so that no such text can reach outside
// the folder it is meant for.

#include <string_view>

namespace tlw {

class SafeName {
public:
    // True for a non-empty name of at most 255 bytes that is not "." or "..",
    // and holds no slash, back slash, colon or control character.
    static bool is_component(std::string_view name);
    // The same check; a bad name is logged as a warning naming `what`.
    static bool check(std::string_view name, const char* what);
};

} // namespace tlw
