#pragma once
#include <optional>
#include <string>
#include <vector>

#include "JsonForm.h"

namespace editor {

// One value of the document replaced: `before` and `after` are the value at
// `pointer` (nothing: the key or element is absent).
struct Change {
    std::string pointer;
    std::optional<Json> before;
    std::optional<Json> after;
};

// What one user action did, undone and redone as a whole.
struct Edit {
    std::string label;
    std::vector<Change> changes;
};

// Undo and redo of edits, with the place the file was last saved at.
class UndoStack {
public:
    void Push(Edit edit);
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < edits_.size(); }
    // The edit to undo (moves back), or null.
    const Edit* Undo();
    // The edit to redo (moves on), or null.
    const Edit* Redo();
    const Edit* Top() const { return position_ > 0 ? &edits_[position_ - 1] : nullptr; }
    size_t Position() const { return position_; }
    size_t Size() const { return edits_.size(); }

    void MarkClean() { clean_ = position_; }
    bool Clean() const { return clean_ && *clean_ == position_; }

private:
    std::vector<Edit> edits_;
    size_t position_ = 0;
    std::optional<size_t> clean_ = size_t{0};
};

// A level or template file open for editing: the document, how its numbers
// were spelled, the undo history. The file on disk changes only in Save.
class EditDocument {
public:
    // Reads the file. A file that does not parse leaves an empty document
    // and the reason in `error`; true when the text was read.
    bool Open(const std::string& fullPath, std::string& error);
    // The same from text (tests, a file already read).
    bool OpenText(const std::string& text, const std::string& fullPath, std::string& error);

    const Json& Doc() const { return doc_; }
    const std::string& FullPath() const { return path_; }
    bool Parsed() const { return parsed_; }
    // Whether the file's text is what the writer makes of it: saving an
    // unchanged document then writes the same bytes.
    bool InScriptForm() const { return inScriptForm_; }

    // The value at a pointer, or null when there is none.
    const Json* Find(const std::string& pointer) const;

    // A change that sets (or, with nothing, removes) the value at `pointer`.
    Change Set(const std::string& pointer, std::optional<Json> value) const;

    // Applies the edit and keeps it for undo. Changes whose before and after
    // are equal are dropped; an edit left with none is not kept (false).
    bool Apply(Edit edit);
    // False when there is nothing to undo (redo).
    bool Undo();
    bool Redo();
    const UndoStack& History() const { return undo_; }
    const Edit* LastEdit() const { return undo_.Top(); }

    bool Dirty() const { return !undo_.Clean(); }
    std::string Text() const;
    // Writes the text to the file (through a temporary and a rename).
    bool Save(std::string& error);

private:
    void Put(const std::string& pointer, const std::optional<Json>& value);

    std::string path_;
    Json doc_;
    NumberForms forms_;
    UndoStack undo_;
    bool parsed_ = false;
    bool inScriptForm_ = false;
};

}  // namespace editor
