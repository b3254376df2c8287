/*
 * Checks the input script from text to SDL events. Parse turns the text into events sorted by
 * time, or names the faulty line and leaves the script object as it was. Take hands out the events
 * due by a given time, frame by frame, and ToSdl turns one event into what SDL would report for a
 * real player. The tests need no window, as the times and the pointer's last state are passed in
 * by hand.
 */
#include "app/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace orrin::test {
namespace {

using Kind = InputScript::Event::Kind;

TEST(InputScript, ReadsEveryEventInTimeOrder) {
    InputScript s;
    std::string error;
    // The key line stands first although it is due after the taps, so the result is right only if
    // the events are sorted. Indentation, blank lines and a comment after an event are covered
    // too.
    ASSERT_TRUE(
        InputScript::Parse("# a drag, then the back key\n"
                           "2.0 key Escape   # pressed and released\n"
                           "0.5 down 270 700\n"
                           "\n"
                           "  0.6 move 300.5 520\n"
                           "1.2 up\n"
                           "1.3 up 10 20\n"
                           "2.5 keydown space\n"
                           "2.5 keyup space\n",
                           s, error))
        << error;
    struct Want {
        double time;
        Kind kind;
        float x, y;
        bool hasPosition;
        int key;
    };
    // Seven script lines give eight events, because `key` becomes a press and a release at the
    // same time. Events with equal times keep this order, and an `up` without a position reads as
    // 0, 0 with hasPosition false.
    const Want want[] = {
        {0.5, Kind::Down, 270, 700, true, 0},
        {0.6, Kind::Move, 300.5f, 520, true, 0},
        {1.2, Kind::Up, 0, 0, false, 0},
        {1.3, Kind::Up, 10, 20, true, 0},
        {2.0, Kind::KeyDown, 0, 0, false, SDLK_ESCAPE},
        {2.0, Kind::KeyUp, 0, 0, false, SDLK_ESCAPE},
        {2.5, Kind::KeyDown, 0, 0, false, SDLK_SPACE},
        {2.5, Kind::KeyUp, 0, 0, false, SDLK_SPACE},
    };
    // Stops the test on a wrong count, so the loop below cannot index past the parsed events.
    ASSERT_EQ(s.Events().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const InputScript::Event& e = s.Events()[i];
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(e.time, want[i].time);
        EXPECT_EQ(e.kind, want[i].kind);
        EXPECT_EQ(e.hasPosition, want[i].hasPosition);
        EXPECT_FLOAT_EQ(e.x, want[i].x);
        EXPECT_FLOAT_EQ(e.y, want[i].y);
        EXPECT_EQ(e.key, want[i].key);
    }
}

TEST(InputScript, ABrokenLineLeavesTheLastScriptAsItWas) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("1 down 5 5\n", s, error));
    EXPECT_FALSE(InputScript::Parse("1 up\n2 move 1 x\n", s, error));
    EXPECT_EQ(error, "line 2: x and y of move must be numbers");
    ASSERT_EQ(s.Events().size(), 1u);
    EXPECT_EQ(s.Events()[0].kind, Kind::Down);
}

// One refused script with its whole expected error, compared exactly; `name` becomes the test's
// suffix.
struct OutOfRange {
    const char* name;
    const char* text;
    const char* error;
};

class InputScriptRange : public ::testing::TestWithParam<OutOfRange> {};

// Times and pixels no run could reach are refused as the line's fault: taken
// in, they would overflow SDL's integer coordinates.
TEST_P(InputScriptRange, IsRefusedWithTheLine) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(GetParam().text, s, error));
    EXPECT_EQ(error, GetParam().error);
    // In the HugeTime row the first line is good, so this also shows that nothing is kept from a
    // script refused further down.
    EXPECT_TRUE(s.Events().empty());
}

// The 3e9 of HugeUp does not fit a 32-bit int, whose largest value is 2147483647. That row also
// shows that the optional position of `up` is checked like the others.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRange,
    ::testing::Values(
        OutOfRange{"HugeTime", "0 down 1 1\n1e11 up\n", "line 2: '1e11' is not a time in seconds from 0 to 1e7"},
        OutOfRange{"HugeX", "0 down 1e11 5\n", "line 1: x and y of down must be numbers from -1e6 to 1e6"},
        OutOfRange{"HugeNegativeY", "0 move 5 -1e11\n", "line 1: x and y of move must be numbers from -1e6 to 1e6"},
        OutOfRange{"HugeUp", "0 up 3e9 0\n", "line 1: x and y of up must be numbers from -1e6 to 1e6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, TheLargestTimeAndPixelsStillRead) {
    InputScript s;
    std::string error;
    // The limits themselves are allowed. A float holds 1e6 exactly, so the pixels below can be
    // compared without a tolerance.
    ASSERT_TRUE(InputScript::Parse("1e7 down -1e6 1e6\n", s, error)) << error;
    SDL_Event sdl;
    InputScript::ToSdl(s.Events()[0], 1, 0, 0, false, sdl);
    EXPECT_EQ(sdl.button.x, -1000000);
    EXPECT_EQ(sdl.button.y, 1000000);
}

// On a frame that covers a whole tap, the press goes now and the release
// with the next frame: a press and its release on one frame would be lost
// to whatever reads the pointer once a frame.
TEST(InputScript, APressAndItsReleaseNeverShareAFrame) {
    InputScript s;
    std::string error;
    // By 1.0 all four lines are due, giving five events: down, up, key press, key release, move.
    // The calls below need three frames to hand them out.
    ASSERT_TRUE(InputScript::Parse("0.1 down 1 1\n0.12 up\n0.14 key escape\n0.3 move 2 2\n", s, error))
        << error;
    EXPECT_TRUE(s.Take(0.05).empty());
    // Only the press comes, though the rest is due: the `up` that follows would release it on the
    // same frame, and the events after that wait in order.
    auto first = s.Take(1.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, Kind::Down);
    // The time has not moved on, yet the held-back events come now. The release and the key's
    // press may share a frame since they belong to different buttons; the key's own release has to
    // wait.
    auto second = s.Take(1.0);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].kind, Kind::Up);
    EXPECT_EQ(second[1].kind, Kind::KeyDown);
    auto third = s.Take(1.0);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].kind, Kind::KeyUp);
    EXPECT_EQ(third[1].kind, Kind::Move);
    EXPECT_TRUE(s.Finished());
    // Events are handed out once, so a later time brings nothing back.
    EXPECT_TRUE(s.Take(2.0).empty());
}

// SDL's own coordinates: window pixels from the top-left; a move while the
// button is down says so, as a real drag does.
TEST(InputScript, EventsBecomeTheSdlEventsOfAPlayer) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("0 down 270 700\n0 move 300 520\n0 up\n0 key f11\n0 close\n", s, error));
    const auto& e = s.Events();
    SDL_Event sdl;
    // After the event come the window's id, the pointer's last x and y, and whether the button is
    // held.
    InputScript::ToSdl(e[0], 7, 0, 0, false, sdl);
    EXPECT_EQ(sdl.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(sdl.button.windowID, 7u);
    EXPECT_EQ(sdl.button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(sdl.button.x, 270);
    EXPECT_EQ(sdl.button.y, 700);
    InputScript::ToSdl(e[1], 7, 270, 700, true, sdl);
    EXPECT_EQ(sdl.type, SDL_MOUSEMOTION);
    EXPECT_EQ(sdl.motion.y, 520);
    // Relative motion is measured from the last position passed in: 520 - 700 = -180.
    EXPECT_EQ(sdl.motion.yrel, -180);
    EXPECT_TRUE(sdl.motion.state & SDL_BUTTON_LMASK);
    // This `up` has no position of its own, so the last one passed in has to fill the SDL event.
    InputScript::ToSdl(e[2], 7, 300, 520, true, sdl);
    EXPECT_EQ(sdl.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(sdl.button.x, 300);  // where it last was
    EXPECT_EQ(sdl.button.y, 520);
    InputScript::ToSdl(e[3], 7, 0, 0, false, sdl);
    EXPECT_EQ(sdl.type, SDL_KEYDOWN);
    EXPECT_EQ(sdl.key.keysym.sym, SDLK_F11);
    ASSERT_EQ(e.size(), 6u);  // the key's press and release, then the window's close
    // Index 5 is the close: down, move and up take 0 to 2, the key's press and release 3 and 4.
    InputScript::ToSdl(e[5], 7, 0, 0, false, sdl);
    EXPECT_EQ(sdl.type, SDL_QUIT);
}

}  // namespace
}  // namespace orrin::test
