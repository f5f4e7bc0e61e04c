/*
 * Checks which command-line words count as the program's own: those after the program name, or
 * after the first -- when there is one. ProgramArguments::set stores the list that own() returns.
 */
#include "platform/ProgramArguments.h"

#include <gtest/gtest.h>

namespace tlw::test {

using Args = std::vector<std::string>;

TEST(ProgramArguments, OwnArgumentsFollowTheSeparatorWhenThereIsOne)
{
    EXPECT_EQ(ProgramArguments::own_of({ "trillowen", "scene=room", "auto" }), (Args { "scene=room", "auto" }));
    // The first -- separates; the second is an ordinary argument and is kept.
    EXPECT_EQ(ProgramArguments::own_of({ "trillowen", "--launcher-flag", "--", "lang=en", "--" }),
        (Args { "lang=en", "--" }));
    EXPECT_EQ(ProgramArguments::own_of({ "trillowen" }), Args {});
    EXPECT_EQ(ProgramArguments::own_of({}), Args {});

    const char* argv[] = { "trillowen", "game_id=7", nullptr };
    ProgramArguments::set(2, argv);
    EXPECT_EQ(ProgramArguments::own(), (Args { "game_id=7" }));
}

} // namespace tlw::test
