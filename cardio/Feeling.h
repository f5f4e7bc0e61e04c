#pragma once
// Feeling: the answers of the feeling question, as the cardio day record
// stores them. Kept apart from CardioDay so that screens can name them
// without the wall clock's header.

namespace tlw {

struct Feeling {
    static constexpr int EASY = 0;  // easy
    static constexpr int OK = 1;    // a bit tired
    static constexpr int TIRED = 2; // very tired
};

} // namespace tlw
