#include <gtest/gtest.h>

#include <ostream>

#include "Android/SystemBrowser.h"
#include "Core/Application.h"
#include "Core/Log.h"

namespace orrin::test {
namespace {

struct UrlCase {
    const char* url;
    bool opens;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class SystemBrowserUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SystemBrowserUrl, OpensOnlyWebAddresses) {
    Application::SetHeadless(true);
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

}  // namespace
}  // namespace orrin::test
