#pragma once
// PrescribedGames: what the prescription screen asks about the games of a
// prescription: the title a game shows (from the games manifest, read once
// per helper, that is once per screen), whether it needs the legs in the
// picture (its per-game program's action and the sensing core's judge
// information), its icon (decoded from the icon folder on every call), and
// which game a setting key names. A content key from the cloud becomes a
// file-name component, so one that is not a plain file name reads as a
// missing game, with a warning.

#include "prescription/PrescriptionData.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tlw {

class App;
class Texture;

class PrescribedGames {
public:
    explicit PrescribedGames(App& app);

    // Whether a judge needs the legs in the picture: needs_legs of the app's
    // SensorHost (false without one) unless a test sets its own.
    std::function<bool(const std::string& judge)> judge_needs_legs;

    // The topic's title ("tw", else "en"); the game id when it is empty or not listed.
    std::string title(const std::string& game_id);
    // False for a game without a program, a touch game and a collision judge;
    // otherwise what the sensing core says of the action's judge.
    bool needs_legs(const std::string& game_id) const;
    // <icon_dir>/<content key>.png decoded now; null when missing or undecodable.
    std::shared_ptr<Texture> icon(const std::string& content_key) const;

    // The content key of the first setting with that key; "" when none has
    // it, or when its content key is not a plain file name.
    static std::string game_of_key(const PrescriptionRecord& prescription, const std::string& setting_key);

private:
    App& m_app;
    std::optional<std::map<std::string, std::string>> m_titles; // game id -> title, read at the first title()
};

} // namespace tlw
