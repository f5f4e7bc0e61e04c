#pragma once
// VersionBadge: the global service that shows the build's version in the
// bottom-left corner of every screen, on overlay layer 90. The product build
// shows a label, "v<versionName> (<versionCode>)", that lets the pointer
// through. The laboratory build shows a button on an orange-red plate,
// "  VazudiZiv v<labVersionName> (L<labVersionCode>)  ", that opens the
// badge's update dialog (VersionBadgeDialog, layer 95); CHECK_DELAY seconds
// after start it asks OpsBeacon quietly whether a newer laboratory build is
// published and, when one is, turns green and says so.
//
// app/ creates it after OpsBeacon, which it asks for the channel (is_lab)
// and the checks; without the beacon the badge is the build feature's plain
// badge and its dialog says there is no update channel. The checks run in
// tasks of the badge's own node, so an answer that arrives after its dialog
// was closed is kept (last_result) but shows nowhere. The texts are fixed
// Traditional Chinese. Main thread only; nothing runs per frame.

#include "prescription/UpdateCheck.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Service.h"
#include "runtime/Task.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace tlw {

class App;
class BaseButton;
class Label;
class OpsBeacon;
class RoundedPanel;
class VersionBadgeDialog;

class VersionBadge : public Service {
public:
    static constexpr int LAYER = 90;
    static constexpr double CHECK_DELAY = 3.0; // seconds from start to the quiet check
    static constexpr Vec2 LABEL_AT { 8, 1050 };
    static constexpr Vec2 BUTTON_AT { 8, 1000 };
    static constexpr Color LABEL_COLOR { 64, 51, 38, 230 }; // dark brown at 0.9
    static constexpr Color PLATE { 217, 77, 26, 242 }; // 0.85, 0.3, 0.1 at 0.95
    static constexpr Color NEWER_PLATE { 38, 140, 64, 247 }; // 0.15, 0.55, 0.25 at 0.97
    static constexpr const char* NO_CHANNEL = "這一版沒有更新通道";
    static constexpr const char* DOWNLOAD_STARTED
        = "瀏覽器已開始下載——完成後：點通知列下載完成的 VazudiZiv 安裝檔 → 安裝 → 重新開啟 VazudiZiv";

    // `build_record`: the packaged version.json; when empty, the beacon's,
    // else data/version.json of the resources folder.
    explicit VersionBadge(App& app, std::filesystem::path build_record = {});
    ~VersionBadge() override;
    VersionBadge(const VersionBadge&) = delete;
    VersionBadge& operator=(const VersionBadge&) = delete;

    // The laboratory build's button rather than the product's label.
    bool is_lab() const { return m_lab; }
    // The product label's text, or the laboratory button's base text.
    const std::string& base_text() const { return m_base_text; }
    // The text the badge shows now.
    std::string text() const;
    // The product label; null in the laboratory build.
    Label* label() const;
    // The laboratory button and its plate; null in the product build.
    BaseButton* button() const;
    RoundedPanel* plate() const;
    // The badge's update dialog while one is open.
    VersionBadgeDialog* dialog() const;
    // The last answer of a check, the quiet one or a dialog's.
    const std::optional<UpdateCheck>& last_result() const { return m_last_result; }

    // What a press of the laboratory button does: a new dialog on layer 95
    // and its check.
    void open_dialog();

private:
    static nlohmann::json read_build_record(const std::filesystem::path& path);
    OpsBeacon* beacon() const;
    void build_label(const nlohmann::json& record);
    void build_button(const nlohmann::json& record);
    void show_button(const std::string& text, Color plate);
    void show_base();
    Task<void> quiet_check();
    Task<void> dialog_check(Weak<VersionBadgeDialog> dialog);
    void show_answer(VersionBadgeDialog& dialog, const UpdateCheck& check);

    Lifetime m_lifetime;
    App& m_app;
    bool m_lab = false;
    std::string m_base_text;
    Weak<Node> m_root;
    Weak<Label> m_label;
    Weak<BaseButton> m_button;
    Weak<RoundedPanel> m_plate;
    Weak<Label> m_button_text;
    Weak<VersionBadgeDialog> m_dialog;
    std::optional<UpdateCheck> m_last_result;
};

} // namespace tlw
