/*
 * Decides where wrapped text may be split, working on decoded code points.
 * line_break_opportunities makes one pass, judging each gap from the characters on both sides plus
 * two flags that remember the open Thai cluster. cluster_starts is the looser answer for a word
 * too wide for its line, and judges each character from itself and its predecessor. Both return
 * one entry per code point, so an empty text gives an empty vector.
 */
#include "runtime/LineBreaking.h"

#include <algorithm>
#include <iterator>

namespace tlw {

namespace {

bool in(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Thai character kinds that matter for clusters.
bool is_thai_leading_vowel(char32_t c) { return in(c, 0x0E40, 0x0E44); }
bool is_thai_consonant(char32_t c) { return in(c, 0x0E01, 0x0E2E); }
bool is_thai_mark(char32_t c) { return c == 0x0E31 || in(c, 0x0E34, 0x0E3A) || in(c, 0x0E47, 0x0E4E); }
// These take a place of their own in the line, unlike the marks above, but still belong to the
// syllable before them.
bool is_thai_following(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46 || c == 0x0E2F; }

bool is_combining(char32_t c)
{
    return in(c, 0x0300, 0x036F) || in(c, 0x1AB0, 0x1AFF) || in(c, 0x20D0, 0x20FF) || in(c, 0xFE00, 0xFE0F)
        || in(c, 0xFE20, 0xFE2F) || c == 0x200D || is_thai_mark(c);
}

// Closing punctuation and small kana: never at the start of a line.
bool no_break_before(char32_t c)
{
    static constexpr char32_t LIST[] = {
        U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'%', U'\'', U'"',
        0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF01, 0xFF1F, 0xFF09, 0xFF3D, 0xFF5D,
        0x300D, 0x300F, 0x3011, 0x3015, 0x3009, 0x300B, 0x3017, 0x3019, 0x301B, 0x301E, 0x301F,
        0x2019, 0x201D, 0x2026, 0x2025, 0x30FC, 0x30FB, 0x3005, 0x309D, 0x309E, 0x30FD, 0x30FE,
        0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
        0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,
    };
    return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}

// Opening punctuation: never at the end of a line.
bool no_break_after(char32_t c)
{
    static constexpr char32_t LIST[] = {
        U'(', U'[', U'{', 0x2018, 0x201C, 0xFF08, 0xFF3B, 0xFF5B, 0x300C,
        0x300E, 0x3010, 0x3014, 0x3008, 0x300A, 0x3016, 0x3018, 0x301A, 0x301D,
    };
    return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}

} // namespace

// The ideographic space 0x3000 and the zero-width space 0x200B count too. The no-break space
// 0x00A0 is left out, so it holds its neighbours together.
bool is_break_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

// Hangul is included, so Korean text may break between any two syllables, not just at its spaces.
bool is_cjk(char32_t c)
{
    return in(c, 0x2E80, 0x2FFF) // radicals
        || in(c, 0x3000, 0x303F) // CJK symbols and punctuation
        || in(c, 0x3040, 0x30FF) // kana
        || in(c, 0x3100, 0x31FF) // bopomofo and kana extensions
        || in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) || in(c, 0x20000, 0x3FFFF)
        || in(c, 0xAC00, 0xD7AF) // hangul syllables
        || in(c, 0xFF01, 0xFF60); // full-width forms
}

bool is_thai(char32_t c) { return in(c, 0x0E00, 0x0E7F); }

std::vector<bool> line_break_opportunities(const std::vector<CodePoint>& text)
{
    std::vector<bool> breaks(text.size(), false);
    bool thai_needs_final = false; // the open Thai cluster still takes a closing consonant
    bool thai_leading_e = false; // the open Thai cluster began with sara e
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t b = text[i].value;
        if (i == 0) {
            // The first character has no gap before it, so it only primes the Thai state and its
            // entry stays false.
            thai_leading_e = b == 0x0E40;
            continue;
        }
        char32_t a = text[i - 1].value;
        bool allowed = false;
        // The order of these tests matters: the refusals for b come first, so they win even after
        // a space. In "a", space, space, "b" only the entry for "b" becomes true, which leaves
        // both spaces at the end of the line. 0x3000 is also in the is_cjk range and would allow a
        // break before itself if that test came earlier.
        if (is_break_space(b) || is_combining(b) || no_break_before(b)) {
            allowed = false;
        } else if (is_break_space(a)) {
            allowed = true;
        } else if (no_break_after(a)) {
            allowed = false;
        } else if (is_thai(a) && is_thai(b)) {
            allowed = true;
            if (is_thai_following(b) || is_thai_leading_vowel(a))
                allowed = false;
            // Example: in 0x0E01 0x0E31 0x0E19 the mark 0x0E31 sets the flag, so the consonant
            // 0x0E19 stays with it. The flag is then cleared, because one closing consonant is all
            // a cluster takes; a further consonant may start a new line.
            if (thai_needs_final && is_thai_consonant(b)) {
                allowed = false;
                thai_needs_final = false;
            }
        } else if (is_cjk(a) || is_cjk(b)) {
            allowed = true;
        } else if (is_thai(a) != is_thai(b)) {
            // Between Thai and another script: only where a Thai cluster starts or ends.
            allowed = is_thai(b) ? (is_thai_consonant(b) || is_thai_leading_vowel(b)) : !is_thai_leading_vowel(a);
        }
        breaks[i] = allowed;

        // Track the Thai cluster that b belongs to.
        if (allowed || !is_thai(b)) {
            // A new cluster starts at b, or the text has left Thai, so nothing carries over from
            // the previous cluster.
            thai_needs_final = false;
            thai_leading_e = b == 0x0E40;
        }
        // Comes after the reset, so the flag lasts into the next step. 0x0E35 counts only in a
        // cluster that began with 0x0E40: in 0x0E40 0x0E21 0x0E35 0x0E22 the last consonant is
        // held, while without the 0x0E40 it could start a line. A tone mark in between leaves the
        // flag as it is.
        if (b == 0x0E31 || b == 0x0E47 || b == 0x0E37 || (b == 0x0E35 && thai_leading_e))
            thai_needs_final = true;
    }
    return breaks;
}

std::vector<bool> cluster_starts(const std::vector<CodePoint>& text)
{
    std::vector<bool> starts(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i].value;
        // Latin letters each start a cluster here, so a long word can be cut between any two.
        // Closing consonants are not held back either: 0x0E01 0x0E31 0x0E19 gives true, false,
        // true.
        starts[i] = !is_combining(c) && !(i > 0 && is_thai_leading_vowel(text[i - 1].value))
            && !(is_thai(c) && is_thai_following(c));
    }
    return starts;
}

} // namespace tlw
