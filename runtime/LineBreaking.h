#pragma once
// Where a line of text may break. SDL_ttf wraps only at spaces, so the rules
// for Chinese, Japanese and Thai are ours, kept deliberately simple:
//  - after a run of spaces (the spaces stay at the end of the line);
//  - before and after an ideograph or kana, except before closing
//    punctuation ("，。」！" and the like) and after opening punctuation;
//  - between Thai syllable clusters: a leading vowel stays with its
//    consonant, marks above and below and the following vowels stay with
//    what precedes them, and a consonant that closes a syllable opened by
//    mai han-akat, mai taikhu, sara ue (or sara ii after sara e) stays too;
//  - nowhere inside a Latin word.

#include "runtime/Utf8.h"

#include <vector>

namespace tlw {

bool is_break_space(char32_t c);
bool is_cjk(char32_t c);
bool is_thai(char32_t c);

// result[i] is true when a line may end before code point i; result[0] is false.
std::vector<bool> line_break_opportunities(const std::vector<CodePoint>& text);

// result[i] is true when code point i starts a cluster that may begin a line
// when a word is wider than the whole line (never a combining mark).
std::vector<bool> cluster_starts(const std::vector<CodePoint>& text);

} // namespace tlw
