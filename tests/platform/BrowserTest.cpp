/*
 * Tests which addresses may be opened and what the opener program then receives. A small shell
 * script stands in for the opener and records its arguments in a file, which the tests read once
 * the browser reports no running opener. Since openers run beside the program, the app loop has to
 * be pumped before the record can be checked.
 */
#include "platform/Browser.h"
#include "platform/Environment.h"
#include "runtime/Log.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/StandInProgram.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes how many arguments it got, then each on a line.
fs::path write_opener(const fs::path& path, const fs::path& record)
{
    // The shell's printf repeats its format for each argument, giving the count first and then one
    // argument per line. An address split into several arguments would therefore change the first
    // line.
    return write_program(path, "printf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
}

} // namespace

TEST(Browser, OnlyWebAddressesCount)
{
    // The scheme may be in any case, but a host must follow it: a lone port or user name is not
    // enough. Spaces and control characters are refused anywhere. Shell characters are allowed,
    // since they are legal to pass on as they are.
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        { "https://example.org/", true },
        { "http://example.org", true },
        { "HTTPS://Example.org/a?b=c#d", true },
        { "https://user@example.org:8443/x", true },
        { "https://example.org/?q=$(id);`id`|x", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.org/", false },
        { "-e https://example.org/", false },
        { "--help", false },
        { "example.org", false },
        { "https://", false },
        { "https:///path", false },
        { "https://:80/", false },
        { "https://user@/", false },
        { "https://example.org/a b", false },
        { "https://example.org/\nsecond", false },
        { "https://example.org/\x7f", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Browser::is_web_address(c.url), c.web) << c.url;
}

TEST(Browser, TheAddressIsTheOpenersLastArgumentAsGiven)
{
    AppHarness h;
    TempDir dir;
    fs::path record = dir / "record";
    auto opener = write_opener(dir / "opener", record);
    // The first entry is the program and the rest are fixed arguments; the address is added after
    // them.
    Browser browser(h.app(), { { opener.string(), "--new-window" } });
    // If a shell ever read this address, it would run touch and leave a file named pwned. ${IFS}
    // stands in for the space, which the address check would refuse.
    const std::string url = "https://example.org/find?q=$(touch${IFS}pwned);`id`&x='1'";
    ASSERT_TRUE(browser.open(url));
    ASSERT_TRUE(pump_until(h, [&] { return browser.running_openers() == 0; }));
    EXPECT_EQ(file_text(record), "2\n--new-window\n" + url + "\n");
    // The stray file would land in the working directory of whoever ran the command, so the
    // current folder is checked as well as the temporary one.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(Browser, RefusedAddressesNeverStartTheOpener)
{
    AppHarness h;
    TempDir dir;
    fs::path record = dir / "record";
    Browser browser(h.app(), { { write_opener(dir / "opener", record).string() } });
    for (const char* url : { "file:///etc/passwd", "--version", "javascript:alert(1)", "https://a b" }) {
        // A fresh capture for each address, so that the message for an earlier one can't satisfy
        // the check.
        LogCapture log;
        EXPECT_FALSE(browser.open(url)) << url;
        EXPECT_TRUE(log.contains("[Browser] refused to open an address that is not http or https")) << url;
    }
    EXPECT_EQ(browser.running_openers(), 0u);
    // Gives an opener started by mistake some time to write its record, without which the next
    // check would prove little.
    pump_for(h, 0.05);
    EXPECT_FALSE(fs::exists(record));

    // An opener that can't be found, or none configured, makes open() return false even for a good
    // address.
    Browser no_opener(h.app(), { { (dir / "missing").string() } });
    EXPECT_FALSE(no_opener.open("https://example.org/"));
    Browser empty(h.app(), BrowserOptions {});
    EXPECT_FALSE(empty.open("https://example.org/"));
}

TEST(Browser, TheSystemOpenerIsXdgOpenFromThePath)
{
    AppHarness h;
    TempDir dir;
    fs::path record = dir / "record";
    write_opener(dir / "xdg-open", record);
    ScopedEnvironment environment;
    environment.set("PATH", dir.path().string() + ":" + Environment::get("PATH"));
    EXPECT_EQ(Browser::default_options().opener, std::vector<std::string> { "xdg-open" });

    Browser browser(h.app());
    ASSERT_TRUE(browser.open("https://example.org/help"));
    ASSERT_TRUE(pump_until(h, [&] { return browser.running_openers() == 0; }));
    EXPECT_EQ(file_text(record), "1\nhttps://example.org/help\n");
}

} // namespace tlw::test
