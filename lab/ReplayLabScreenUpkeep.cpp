// ReplayLabScreen, continued: keeping the menu current and remembering the
// developer's work: the seen marks, the preferences, the folder watch with
// its rescans and the cloud pull.
#include "lab/ReplayLabScreen.h"

#include "lab/LabSettings.h"
#include "lab/ReplayLabWatch.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/OptionMenu.h"
#include "runtime/TextTrim.h"

namespace tlw {

// The timer is a chain: each callback runs one tick and only then arms the next, so a slow rescan
// delays the following tick instead of overlapping it.
void ReplayLabScreen::arm_watch()
{
    after(ReplayLabWatch::WATCH_SEC, [this] {
        watch_tick();
        arm_watch();
    });
}

void ReplayLabScreen::watch_tick()
{
    // Returning before the comparison leaves the stored fingerprint old. After a failed pull the
    // next tick therefore still notices files that did arrive.
    if (pulling())
        return;
    std::string now = fingerprint_now();
    if (now == m_folder_print)
        return;
    // Stored before the rescan so that the next tick does not find the same change again.
    m_folder_print = std::move(now);
    rescan_keep_place(false);
}

std::string ReplayLabScreen::fingerprint_now() const { return ReplayLabWatch::fingerprint(rec_dirs()); }

std::filesystem::path ReplayLabScreen::tree_root() const
{
    std::error_code error;
    // The ".." is resolved as text, so symbolic links are not followed. "/a/b/res" becomes "/a/b/"
    // with an empty file name, and the step below trims that to "/a/b"; a bare root has no
    // relative path and stays as it is.
    std::filesystem::path root = (std::filesystem::absolute(m_setup.resources, error) / "..").lexically_normal();
    if (root.has_relative_path() && root.filename().empty())
        root = root.parent_path();
    return root;
}

void ReplayLabScreen::pull_cloud()
{
    if (pulling() || !app())
        return;
    if (!m_pull)
        m_pull = std::make_unique<ReplayLabPull>(*app());
    // Disabled until pull_done, which enables it again before looking at the exit code.
    m_cloud->set_disabled(true);
    m_new_label->set_text("雲端拉取中…");
    m_pull->start(LabSettings(m_setup.private_data).pull_shell(), tree_root(),
        [this](int code, const std::string& output) { pull_done(code, output); });
}

void ReplayLabScreen::pull_done(int code, const std::string& output)
{
    m_cloud->set_disabled(false);
    const std::string piece(TextTrim::trimmed(output));
    if (!piece.empty())
        Log::info("[pull] %s", piece.c_str());
    if (code != 0) {
        m_new_label->set_text("雲端拉取失敗（看終端機）");
        return;
    }
    // Taken over here because the watch stood still during the pull; otherwise the next tick would
    // rescan for the same files. Announcing also replaces the progress text when nothing new came.
    m_folder_print = fingerprint_now();
    rescan_keep_place(true);
}

void ReplayLabScreen::save_ui()
{
    if (m_probe_mode)
        return;
    m_prefs.write({ m_session.file(), m_session.show_all_lanes(), m_group, m_sort });
}

// Takes over grouping and sorting alone. The lane toggle and the last file wait for restore_ui,
// which searches m_rows and so needs a finished scan.
void ReplayLabScreen::restore_ui_prefs()
{
    if (const auto ui = m_prefs.read()) {
        m_group = ui->group;
        m_sort = ui->sort;
    }
    show_labels();
}

void ReplayLabScreen::restore_ui()
{
    const auto ui = m_prefs.read();
    if (!ui)
        return;
    // Set before choose_row: a load writes the preferences again from the session's toggle, and
    // would store the old value.
    m_session.set_show_all_lanes(ui->show_all_lanes);
    show_labels();
    if (ui->last_file.empty() || !Files::exists(ui->last_file))
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].path == ui->last_file) {
            choose_row(int(i));
            return;
        }
}

void ReplayLabScreen::rescan_keep_place(bool announce)
{
    const int before = int(m_rows.size());
    const std::string loaded = m_session.file();
    scan_files();
    bool kept = false;
    for (std::size_t i = 0; i < m_rows.size() && !kept; ++i)
        if (m_rows[i].path == loaded) {
            // The row may have moved, so only the selection is set again; choose_row would load
            // the recording anew.
            m_menu->set_selected(int(i));
            kept = true;
        }
    if (!kept && !m_rows.empty())
        choose_row(0);
    // A net figure: three files added and one removed give 2, while three added and three removed
    // count as nothing new.
    const int gained = int(m_rows.size()) - before;
    if (gained > 0)
        m_new_label->set_text(strf("＋%d 個新錄製", gained));
    else if (announce)
        m_new_label->set_text(strf("沒有新的（共 %d）", int(m_rows.size())));
}

void ReplayLabScreen::note_seen(bool confirmed)
{
    const std::string& path = m_session.file();
    if (path.empty())
        return;
    // The result is not looked at: the map has changed even when the write failed, so the row
    // shows the new mark either way.
    m_seen.note(path, m_session.truth(), confirmed, ReplayLabSeen::now_text());
    show_row_mark(path);
}

void ReplayLabScreen::show_row_mark(const std::string& path)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].path != path)
            continue;
        m_rows[i].label = ReplayLabSeen::with_mark(m_rows[i].label, m_seen.mark(path));
        // The menu takes its labels as one list, so they are copied, one is replaced and all are
        // set again, with the selection carried across.
        std::vector<std::string> labels = m_menu->items();
        const int selected = m_menu->selected();
        if (i < labels.size())
            labels[i] = m_rows[i].label;
        m_menu->set_items(std::move(labels));
        m_menu->set_selected(selected);
        return;
    }
}

void ReplayLabScreen::mark_frame()
{
    if (m_session.file().empty())
        return;
    std::vector<int> marks = m_session.truth();
    // Appended at the end, as set_truth sorts: frame 40 added to {10, 90} gives {10, 40, 90}.
    marks.push_back(m_idx);
    m_session.set_truth(std::move(marks));
    marks_changed();
}

void ReplayLabScreen::clear_marks()
{
    if (m_session.file().empty())
        return;
    // The record stays in the seen file with an empty list, so the row goes back to the blank mark
    // unless it was confirmed.
    m_session.set_truth({});
    marks_changed();
}

void ReplayLabScreen::marks_changed()
{
    note_seen(false);
    // The stat line is rebuilt from the events already judged; new marks need no second judging.
    m_session.refresh_stat();
    m_stat->set_text(m_session.stat());
}

} // namespace tlw
