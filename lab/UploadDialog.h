#pragma once
// UploadDialog: the action lab's upload dialog, an overlay for layer 80. A
// black cover at 72 % opacity takes every pointer event; on it a centred dark
// card shows the title, what waits in the outbox, the collector name field
// and the buttons "開始上傳", "關閉" and "停止". Starting stores the collector
// name (trimmed, blanks as "_", "adhoc" when empty) in lab.cfg, runs the
// queue's drain in a task the dialog owns, shows each file as it goes and the
// outcome at the end; "停止" asks the queue to stop before its next file.
// "關閉" (or "完成" at the end) calls on_closed, which removes the dialog and
// its queue; it is hidden while the upload runs.

#include "lab/LabUploader.h"
#include "runtime/Control.h"
#include "runtime/Lifetime.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tlw {

class Button;
class Label;
class LineEdit;
class RoundedPanel;
class SolidRect;

struct UploadDialogSetup {
    std::filesystem::path private_data; // where lab.cfg lies
    std::string proposed_name; // the name field's text at start
    int moved = 0; // recordings the sweep just took in
    int pending = 0; // files in the outbox
};

class UploadDialog : public Control {
public:
    static constexpr int LAYER = 80;
    static constexpr float CARD_WIDTH = 900;
    static constexpr float CARD_HEIGHT = 420;
    static constexpr float COVER_OPACITY = 0.72f;

    enum class State { READY, EMPTY, UPLOADING, DONE };

    UploadDialog(LabUploader& uploader, UploadDialogSetup setup);

    // A typed name as it is stored and sent: ends trimmed, every blank as "_".
    static std::string normalised_name(std::string_view typed);
    // Where a base lies: "雲端" for https, else "區網 " and the base.
    static std::string place_of(const std::string& base);

    void start_upload();
    void stop();
    void close();

    State state() const { return m_state; }
    const Label& info() const { return *m_info; }
    LineEdit& name_field() { return *m_name; }
    Button& start_button() { return *m_start; }
    Button& close_button() { return *m_close; }
    Button& stop_button() { return *m_stop; }
    const RoundedPanel& card() const { return *m_card; }

    std::function<void()> on_closed;

private:
    Task<void> upload(std::string collector);
    void show_progress(int index, int total, const std::string& name);
    void show_result(const LabUploader::DrainResult& result);
    void layout_buttons();

    Weak<LabUploader> m_uploader;
    UploadDialogSetup m_setup;
    State m_state = State::EMPTY;
    SolidRect* m_cover = nullptr;
    RoundedPanel* m_card = nullptr;
    Label* m_info = nullptr;
    LineEdit* m_name = nullptr;
    Button* m_start = nullptr;
    Button* m_close = nullptr;
    Button* m_stop = nullptr;
};

} // namespace tlw
