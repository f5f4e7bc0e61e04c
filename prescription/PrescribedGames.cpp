/*
 * Answers questions about a game by looking up the App's services at the time of the call. A
 * missing service or file gives a plain answer, not an error: the id as title, false for the legs,
 * null for the icon. Only the titles are kept between calls.
 */
#include "prescription/PrescribedGames.h"

#include "game/TProgram.h"
#include "platform/SafeName.h"
#include "room/GamesManifest.h"
#include "runtime/App.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "shell/DirectArt.h"
#include "shell/GS.h"
#include "shell/Paths.h"

namespace tlw {

PrescribedGames::PrescribedGames(App& app)
    : m_app(app)
{
}

std::string PrescribedGames::title(const std::string& game_id)
{
    // The map is created before the manifest is read, so an unreadable manifest leaves an empty
    // map that is not read again; each title is then its game id.
    if (!m_titles) {
        m_titles.emplace();
        const Paths* paths = m_app.service<Paths>();
        if (paths && !paths->manifest.empty()) {
            if (auto topics = GamesManifest::read(paths->manifest)) {
                for (const TopicRecord& topic : *topics)
                    m_titles->emplace(topic.id, topic.title); // the first entry of an id wins
            }
        }
    }
    auto found = m_titles->find(game_id);
    if (found == m_titles->end() || found->second.empty())
        return game_id;
    return found->second;
}

bool PrescribedGames::needs_legs(const std::string& game_id) const
{
    const Paths* paths = m_app.service<Paths>();
    if (!paths || !SafeName::check(game_id, "game id"))
        return false;
    const TProgram::Value program = TProgram::load_game(*paths, m_app.service<GS>(), game_id);
    if (program.empty())
        return false;
    // A program without an action counts as "Touch".
    const std::string action = TProgram::text(TProgram::field(TProgram::field(program, "User"), "Action"), "Touch");
    const std::string judge = ActionTuning::zyib_of_action(action);
    // Decided before the hook below, so judge_needs_legs is not asked about an empty or collision
    // judge.
    if (judge.empty() || judge == "collision")
        return false;
    if (judge_needs_legs)
        return judge_needs_legs(judge);
    const SensorHost* host = m_app.service<SensorHost>();
    return host && host->needs_legs(judge);
}

std::shared_ptr<Texture> PrescribedGames::icon(const std::string& content_key) const
{
    const Paths* paths = m_app.service<Paths>();
    if (!paths || content_key.empty())
        return nullptr;
    const std::string path = paths->icon(content_key);
    return path.empty() ? nullptr : DirectArt::load(m_app, path);
}

// The first setting with the key decides. If its content key is refused, the result is "" and a
// later setting with the same key is not tried.
std::string PrescribedGames::game_of_key(const PrescriptionRecord& prescription, const std::string& setting_key)
{
    for (const SettingRecord& setting : prescription.settings) {
        if (setting.key != setting_key)
            continue;
        if (!SafeName::check(setting.content_key, "content key"))
            return "";
        return setting.content_key;
    }
    return "";
}

} // namespace tlw
