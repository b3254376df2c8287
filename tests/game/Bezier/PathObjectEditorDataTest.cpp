/*
 * Checks the per-segment fold flags and display switches behind the path inspector. An index equal
 * to the list's size appends a folded entry, for reading as well as writing; a negative index or
 * one further out logs a warning and leaves the list alone.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObjectEditorData.h"

#include <gtest/gtest.h>

#include "Core/Log.h"

TEST(PathObjectEditorData, StartsWithEveryPanelFoldedAndTheAxisChoices) {
    PathObjectEditorData data(3);
    EXPECT_EQ(data.foldOutSegmentDataInInspector, std::vector<bool>(3, false));
    EXPECT_EQ(data.extrusionAxisArray, (std::vector<std::string>{"Z", "X"}));
    EXPECT_TRUE(data.displaySegmentNumbers);
    EXPECT_FALSE(data.updateMeshContinuously);
    EXPECT_FALSE(data.drawNormals || data.drawTangents || data.drawBinormals);
}

TEST(PathObjectEditorData, EntryJustPastTheEndGrowsTheList) {
    PathObjectEditorData data(2);
    data.Set(1, true);
    EXPECT_TRUE(data.Get(1));
    EXPECT_FALSE(data.Get(2));  // a segment added since: appended folded
    EXPECT_EQ(data.foldOutSegmentDataInInspector.size(), 3u);
    // The Get above already grew the list to three, so index 3 is again just past the end.
    data.Set(3, true);
    EXPECT_EQ(data.foldOutSegmentDataInInspector, (std::vector<bool>{false, true, false, true}));
}

TEST(PathObjectEditorData, EntriesOutOfReachChangeNothing) {
    orrin::LogCapture log;
    PathObjectEditorData data(2);
    EXPECT_FALSE(data.Get(5));
    data.Set(-1, true);
    data.Set(4, true);
    EXPECT_EQ(data.foldOutSegmentDataInInspector, std::vector<bool>(2, false));
    // One warning for each call: with two entries, index 2 alone would have grown the list.
    EXPECT_EQ(log.Count(orrin::LogLevel::Warning), 3);
}
