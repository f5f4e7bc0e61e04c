/*
 * Collects one hint sentence per readable program file: program_hints walks the folder and parses
 * each JSON file, and pick_language chooses the text. Nothing here reports an error; whatever is
 * unusable is left out.
 */
#include "content/tools/appside/ProgramHints.h"

#include "platform/Files.h"
#include "shell/I18n.h"

namespace tlw::tools {

std::string pick_language(const nlohmann::json& text, const std::string& code)
{
    if (!text.is_object())
        return "";
    // A code of "en" or "tw" is merely tried twice.
    for (const std::string& want : { code, std::string("en"), std::string("tw") }) {
        auto it = text.find(want);
        if (it != text.end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    }
    return "";
}

std::vector<ProgramHint> program_hints(const std::filesystem::path& content_base, const std::string& locale)
{
    std::vector<ProgramHint> hints;
    auto folder = content_base / "Setting" / "TRILLOWEN";
    auto entries = Files::list(folder);
    // An unlistable folder gives an empty list, the same as no hints.
    if (!entries)
        return hints;
    std::string code = I18n::data_code(locale);
    for (const auto& entry : *entries) {
        std::filesystem::path path = folder / entry.name;
        if (path.extension() != ".json" || !Files::is_file(path))
            continue;
        auto text = Files::read_text(path);
        if (!text)
            continue;
        // With exceptions off, malformed JSON yields a discarded value, which fails the is_object
        // test.
        auto program = nlohmann::json::parse(*text, nullptr, false);
        if (!program.is_object() || !program.contains("Scene") || !program["Scene"].is_object())
            continue;
        // A missing "Hint" becomes null, for which pick_language returns "".
        std::string sentence = pick_language(program["Scene"].value("Hint", nlohmann::json()), code);
        if (!sentence.empty())
            hints.push_back({ path.stem().string(), sentence });
    }
    return hints;
}

} // namespace tlw::tools
