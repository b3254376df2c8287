/*
 * Exercises undo history, the dirty flag and saving of an edited JSON document, judging results
 * mostly by comparing its whole text byte for byte. A change is first described by Set against the
 * document as it stands, wrapped in an Edit, and takes effect only through Apply; Undo and Redo
 * then walk the applied edits. The cases that save work on real files in a temporary directory,
 * the rest open text under a path they do not write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/EditDocument.h"
#include "support/HeadlessFixture.h"

namespace editor {
namespace {

// The position mixes a float with integers, so the byte comparisons would also catch a 0 or 2
// turned into 0.0 or 2.0.
const char* kText =
    "{\n \"name\": \"Yard\",\n \"children\": [\n  {\n   \"name\": \"Fire (1)\",\n   \"position\": [\n    "
    "1.5,\n"
    "    0,\n    2\n   ]\n  }\n ]\n}\n";

// EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a function
// that returns one.
EditDocument Open(const std::string& text = kText) {
    EditDocument d;
    std::string error;
    EXPECT_TRUE(d.OpenText(text, "/tmp/yard.json", error)) << error;
    return d;
}

Edit One(const EditDocument& d, const std::string& pointer, Json value) {
    return Edit{"set " + pointer, {d.Set(pointer, std::move(value))}};
}

TEST(UndoStack, UndoAndRedoWalkTheEditsAndANewEditDropsTheRedo) {
    EditDocument d = Open();
    ASSERT_TRUE(d.InScriptForm());
    ASSERT_TRUE(d.Apply(One(d, "/children/0/position/0", 4.0)));
    const std::string first = d.Text();
    ASSERT_TRUE(d.Apply(One(d, "/name", "Garden")));
    const std::string second = d.Text();

    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), first);
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), kText);  // the original bytes again
    EXPECT_FALSE(d.Undo());
    EXPECT_TRUE(d.Redo());
    EXPECT_TRUE(d.Redo());
    EXPECT_EQ(d.Text(), second);
    EXPECT_FALSE(d.Redo());

    EXPECT_TRUE(d.Undo());
    // One edit remains applied after the undo; this one takes the place of the undone "Garden", so
    // the history holds 2 edits and not 3.
    ASSERT_TRUE(d.Apply(One(d, "/children/0/name", "Fire (9)")));
    EXPECT_FALSE(d.History().CanRedo());
    EXPECT_EQ(d.History().Size(), 2u);
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), first);
}

TEST(UndoStack, AnEditThatChangesNothingIsNotKept) {
    EditDocument d = Open();
    EXPECT_FALSE(d.Apply(One(d, "/name", "Yard")));
    EXPECT_FALSE(d.Apply(Edit{"nothing", {}}));
    EXPECT_FALSE(d.History().CanUndo());
    EXPECT_FALSE(d.Dirty());
}

// A value under objects that are not there yet is one change at the
// outermost new object, so undo leaves no empty object in the file.
TEST(UndoStack, UndoOfAValueInNewObjectsLeavesNoTrace) {
    EditDocument d = Open();
    Change c = d.Set("/children/0/overrides/fields/deadTime", 5.0);
    EXPECT_EQ(c.pointer, "/children/0/overrides");
    // An empty before records that the key was absent, so undo has to erase it rather than write a
    // value back.
    EXPECT_FALSE(c.before.has_value());
    ASSERT_TRUE(d.Apply(Edit{"deadTime", {c}}));
    EXPECT_EQ(d.Doc()["children"][0]["overrides"]["fields"]["deadTime"], 5.0);
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), kText);
}

TEST(UndoStack, ItemsRemovedAndPutBack) {
    EditDocument d = Open();
    // A nullopt value stands for removal of the key.
    ASSERT_TRUE(d.Apply(Edit{"remove", {d.Set("/children/0/position", std::nullopt)}}));
    EXPECT_FALSE(d.Doc()["children"][0].contains("position"));
    EXPECT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), kText);  // back in its place among the keys
}

TEST(UndoStack, DirtyFollowsThePlaceOfTheLastSave) {
    orrin::test::TempDir dir;
    const std::string path = dir.Path() + "/yard.json";
    { std::ofstream(path, std::ios::binary) << kText; }
    // The stream above is a temporary that closes at the end of its statement, so the bytes are on
    // disk before Open reads them.
    EditDocument d;
    std::string error;
    ASSERT_TRUE(d.Open(path, error)) << error;
    EXPECT_FALSE(d.Dirty());
    ASSERT_TRUE(d.Apply(One(d, "/name", "Garden")));
    EXPECT_TRUE(d.Dirty());
    ASSERT_TRUE(d.Save(error)) << error;
    EXPECT_FALSE(d.Dirty());
    EXPECT_TRUE(d.Undo());
    EXPECT_TRUE(d.Dirty());  // the file has the edit, the document does not
    EXPECT_TRUE(d.Redo());
    EXPECT_FALSE(d.Dirty());
    EXPECT_TRUE(d.Undo());
    // The save was made one edit in. "Lawn" now takes that place with other content, so neither
    // undo nor redo leads back to the saved text.
    ASSERT_TRUE(d.Apply(One(d, "/name", "Lawn")));
    EXPECT_TRUE(d.Undo());
    EXPECT_TRUE(d.Dirty());  // the saved edit can no longer be redone
    std::stringstream ss;
    ss << std::ifstream(path, std::ios::binary).rdbuf();
    // Undo and Apply change the document in memory only, so the file still holds what Save wrote.
    EXPECT_NE(ss.str().find("\"Garden\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}

TEST(EditDocument, AFileThatDoesNotParseIsKeptFromSaving) {
    orrin::test::TempDir dir;
    const std::string path = dir.Path() + "/broken.json";
    { std::ofstream(path, std::ios::binary) << "{\"name\": "; }
    EditDocument d;
    std::string error;
    EXPECT_FALSE(d.Open(path, error));
    EXPECT_FALSE(d.Parsed());
    EXPECT_FALSE(error.empty());
    // Saving after a failed parse would replace the user's bytes with a document that was never
    // read from them.
    EXPECT_FALSE(d.Save(error));
    std::stringstream ss;
    ss << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(ss.str(), "{\"name\": ");
}

}  // namespace
}  // namespace editor
