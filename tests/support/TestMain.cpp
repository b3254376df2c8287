#include <gtest/gtest.h>

#include "Core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert on captured lines; info lines on stderr only add noise.
    orrin::Log::SetQuiet(true);
    return RUN_ALL_TESTS();
}
