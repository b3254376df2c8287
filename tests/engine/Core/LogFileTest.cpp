#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Log.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A session that crashed is explained by its log, which the next start must
// not empty.
TEST(LogFile, EachStartKeepsThePreviousSessionsLogBesideIt) {
    TempDir dir;
    const std::string path = dir.Path() + "/firefighter.log";
    EXPECT_EQ(Log::PreviousLogPath(path), path + ".1");
    std::string previous;
    for (int session = 1; session <= 3; ++session) {
        ASSERT_TRUE(Log::OpenFile(path));
        Log::Error("session " + std::to_string(session) + " was here");
        Log::CloseFile();  // flushes, as the end of a run (or a crash's last flushed line) would
        const std::string now = ReadAll(path);
        EXPECT_NE(now.find("session " + std::to_string(session) + " was here"), std::string::npos);
        EXPECT_EQ(now.find("session " + std::to_string(session - 1)), std::string::npos) << "the log is per session";
        if (session > 1) {
            EXPECT_EQ(ReadAll(Log::PreviousLogPath(path)), previous);
        }
        previous = now;
    }
    EXPECT_FALSE(fs::exists(path + ".2"));  // one previous generation, not a growing pile
}

TEST(LogFile, AFirstStartHasNoPreviousLog) {
    TempDir dir;
    const std::string path = dir.Path() + "/firefighter.log";
    ASSERT_TRUE(Log::OpenFile(path));
    Log::CloseFile();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Log::PreviousLogPath(path)));
}

}  // namespace
}  // namespace orrin::test
