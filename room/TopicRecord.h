#pragma once
// TopicRecord: the game room's record of one accepted games-manifest entry,
// handed to the settings panel when the topic is picked.

#include <string>

namespace tlw {

struct TopicRecord {
    int idx = -1; // its place among the accepted entries, from 0; -1 for no record
    std::string id;
    std::string title; // may be empty
    int act = -1; // the action code

    bool is_empty() const { return id.empty(); }
    // What the room shows for the topic: the title, or the id when the title is empty.
    const std::string& shown_name() const { return title.empty() ? id : title; }
};

} // namespace tlw
