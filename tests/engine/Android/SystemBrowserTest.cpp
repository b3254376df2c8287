/*
 * Checks which addresses the game agrees to open, and what the launched program receives when it
 * opens one. The table runs headless, where an accepted address is recorded instead of launched.
 * The two launching tests put a fake xdg-open script first in PATH, turn headless mode off for a
 * single call, and read back what the script wrote. PATH and the headless flag belong to the whole
 * process, so these tests restore them before any assertion can return early. ChildEnvironment is
 * tested on its own with a plain list of strings.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Android/SystemBrowser.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// An address and whether OpenURL must accept it.
struct UrlCase {
    const char* url;
    bool opens;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class SystemBrowserUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SystemBrowserUrl, OpensOnlyWebAddresses) {
    Application::SetHeadless(true);
    // The record is shared by the whole process, so an address opened by an earlier case would
    // otherwise show up in Opened below.
    SystemBrowser::ClearRecord();
    LogCapture log;
    const UrlCase& c = GetParam();
    EXPECT_EQ(SystemBrowser::OpenURL(c.url), c.opens);
    const auto opened = SystemBrowser::Opened();
    if (c.opens) {
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(log.Contains("SystemBrowser: refused to open \"" + std::string(c.url) +
                                 "\": only http and https addresses open"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SystemBrowserUrl,
                         ::testing::Values(UrlCase{"https://example.com/firefighter/privacy.html", true},
                                           UrlCase{"http://example.com", true},
                                           UrlCase{"HTTPS://Example.com/Privacy?lang=zh#top", true},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"intent://scan/#Intent;scheme=zxing;end", false},
                                           UrlCase{"ftp://example.com/", false},
                                           UrlCase{"example.com/privacy", false},
                                           UrlCase{"-https://example.com", false},
                                           UrlCase{"https://", false},
                                           UrlCase{"https:///etc/passwd", false},
                                           UrlCase{"https://example.com/a b", false},
                                           UrlCase{"https://example.com/\n--new-window", false},
                                           UrlCase{"", false}));

// In a window the address goes to xdg-open as one argument: characters a
// shell would act on reach the browser untouched and run nothing.
TEST(SystemBrowser, HandsTheAddressToXdgOpenAsOneLiteralArgument) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path script = fs::path(dir.Path()) / "xdg-open";
    const fs::path got = fs::path(dir.Path()) / "argv";
    const fs::path injected = fs::path(dir.Path()) / "injected";
    {
        std::ofstream out(script);
        // Writes the argument count and the first argument to a temporary name, then renames it.
        // The file the test waits for therefore appears only once its content is complete.
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << got.string() << ".tmp\"\nmv \"" << got.string()
            << ".tmp\" \"" << got.string() << "\"\n";
    }
    // A file made by ofstream has no execute permission, and without it the script could not be
    // run as a command.
    chmod(script.c_str(), 0755);
    // Copied into a string because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front so the script is found before an installed xdg-open; the old
    // entries stay because the script itself needs mv.
    setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
    Application::SetHeadless(false);

    // ${IFS} stands in for a space, since an address with a literal space is refused before any
    // launch. A shell that evaluated this text would create the injected file.
    const std::string url = "https://example.com/p?q=$(touch${IFS}" + injected.string() + ");x=`id`&y='1'";
    const bool opened = SystemBrowser::OpenURL(url);

    Application::SetHeadless(true);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    // OpenURL can return before the script has finished, so this polls for up to 500 * 10 ms = 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(got); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(got);
    std::stringstream text;
    text << in.rdbuf();
    // The leading 1 is the script's argument count; had the address been split into words, it
    // would be higher.
    EXPECT_EQ(text.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(injected));
}

// Only the named variables are left out: a name that merely begins or ends
// like one stays, and so does everything else, in order.
TEST(SystemBrowser, ChildEnvironmentLeavesOutExactlyTheNamedVariables) {
    const std::vector<std::string> env = {
        "HOME=/home/p", "XCOMPOSEFILE=/dev/null", "XCOMPOSEFILEX=1",    "MYXCOMPOSEFILE=2",
        "XCOMPOSE=3",   "PATH=/bin:/usr/bin",     "XCOMPOSEFILE=again", "NOEQUALS"};
    // Both XCOMPOSEFILE entries go, not just the first one.
    EXPECT_EQ(SystemBrowser::ChildEnvironment(env, {"XCOMPOSEFILE"}),
              (std::vector<std::string>{"HOME=/home/p", "XCOMPOSEFILEX=1", "MYXCOMPOSEFILE=2", "XCOMPOSE=3",
                                        "PATH=/bin:/usr/bin", "NOEQUALS"}));
    EXPECT_EQ(SystemBrowser::ChildEnvironment(env, {}), env);
    // An entry without an equals sign counts as a name in full, so NOEQUALS can be left out as
    // well.
    EXPECT_EQ(SystemBrowser::ChildEnvironment(env, {"HOME", "NOEQUALS", "PATH"}),
              (std::vector<std::string>{"XCOMPOSEFILE=/dev/null", "XCOMPOSEFILEX=1", "MYXCOMPOSEFILE=2",
                                        "XCOMPOSE=3", "XCOMPOSEFILE=again"}));
}

// xdg-open (and the browser it starts) gets the player's environment, not
// what the game set for itself alone.
TEST(SystemBrowser, TheBrowserDoesNotInheritWhatTheGameSetForItself) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path script = fs::path(dir.Path()) / "xdg-open";
    const fs::path got = fs::path(dir.Path()) / "env";
    {
        std::ofstream out(script);
        // The form ${NAME-unset} prints "unset" only when the variable does not exist; one passed
        // on with an empty value would print nothing, so the two outcomes stay distinct.
        out << "#!/bin/sh\nprintf '%s|%s' \"${FF_BROWSER_TEST_OWN-unset}\" "
               "\"${FF_BROWSER_TEST_SHARED-unset}\" > \""
            << got.string() << ".tmp\"\nmv \"" << got.string() << ".tmp\" \"" << got.string() << "\"\n";
    }
    chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
    setenv("FF_BROWSER_TEST_OWN", "mine", 1);
    setenv("FF_BROWSER_TEST_SHARED", "yours", 1);
    // Has to come before OpenURL, which is when the browser's environment matters. The shared
    // variable is deliberately not named here, to show that others still get through.
    SystemBrowser::KeepFromChildren("FF_BROWSER_TEST_OWN");
    Application::SetHeadless(false);

    const bool opened = SystemBrowser::OpenURL("https://example.com/");

    Application::SetHeadless(true);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("FF_BROWSER_TEST_OWN");
    unsetenv("FF_BROWSER_TEST_SHARED");
    ASSERT_TRUE(opened);
    for (int i = 0; i < 500 && !fs::exists(got); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(got);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "unset|yours");
}

}  // namespace
}  // namespace orrin::test
