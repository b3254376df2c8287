/*
 * Keeps an open JSON file as a document that changes by edits which can be undone. Set builds a
 * Change without touching the document, Apply puts the changes of an Edit in place through Put and
 * pushes the Edit on the UndoStack, and Undo and Redo replay the before or after values. Dirty
 * compares the stack's position with the one marked at the last save, so undoing back to that
 * point makes the document clean again.
 */
#include "EditDocument.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace editor {

void UndoStack::Push(Edit edit) {
    edits_.resize(position_);  // a new edit drops what could have been redone
    // Saved at position 3 and undone to 1, the new edit drops the saved state. Without the reset
    // the position would reach 3 again and pass for saved.
    if (clean_ && *clean_ > position_) clean_.reset();
    edits_.push_back(std::move(edit));
    position_ = edits_.size();
}

const Edit* UndoStack::Undo() {
    if (!CanUndo()) return nullptr;
    // The pointer goes into edits_, so it holds until the next Push.
    return &edits_[--position_];
}

const Edit* UndoStack::Redo() {
    if (!CanRedo()) return nullptr;
    return &edits_[position_++];
}

bool EditDocument::Open(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        path_ = fullPath;
        doc_ = Json::object();
        parsed_ = false;
        error = "the file cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return OpenText(ss.str(), fullPath, error);
}

bool EditDocument::OpenText(const std::string& text, const std::string& fullPath, std::string& error) {
    path_ = fullPath;
    undo_ = UndoStack();
    parsed_ = ParseDocument(text, doc_, forms_, error);
    if (!parsed_) {
        doc_ = Json::object();
        inScriptForm_ = false;
        return false;
    }
    // A byte for byte comparison, so a different indent or a missing last newline is enough for
    // false.
    inScriptForm_ = WriteDocument(doc_, &forms_) == text;
    return true;
}

const Json* EditDocument::Find(const std::string& pointer) const {
    try {
        const Json::json_pointer p(pointer);
        if (!doc_.contains(p)) return nullptr;
        return &doc_.at(p);
    } catch (const std::exception&) {
        return nullptr;
    }
}

Change EditDocument::Set(const std::string& pointer, std::optional<Json> value) const {
    // A value under objects the document does not have yet is set as the
    // outermost new object, so undoing it leaves no empty object behind.
    Json::json_pointer p(pointer);
    if (value) {
        try {
            // For /a/b/c in a document without a, the value becomes {c: value} at /a/b, then {b:
            // {c: value}} at /a, where the parent is the root and the loop ends.
            while (!p.empty()) {
                const Json::json_pointer parent = p.parent_pointer();
                if (parent.empty() || doc_.contains(parent)) break;
                Json wrapped = Json::object();
                wrapped[p.back()] = std::move(*value);
                value = std::move(wrapped);
                p = parent;
            }
        } catch (const std::exception&) {
        }
    }
    Change c;
    c.pointer = p.to_string();
    if (const Json* now = Find(c.pointer)) c.before = *now;
    c.after = std::move(value);
    return c;
}

void EditDocument::Put(const std::string& pointer, const std::optional<Json>& value) {
    const Json::json_pointer p(pointer);
    if (value) {
        if (p.empty())
            doc_ = *value;
        else
            doc_[p] = *value;
        return;
    }
    if (p.empty() || !doc_.contains(p)) return;
    Json& parent = doc_[p.parent_pointer()];
    const std::string& last = p.back();
    if (parent.is_object())
        parent.erase(last);
    else if (parent.is_array())
        parent.erase(parent.begin() + static_cast<std::ptrdiff_t>(std::stoul(last)));
}

bool EditDocument::Apply(Edit edit) {
    std::vector<Change> kept;
    for (auto& c : edit.changes)
        if (c.before != c.after) kept.push_back(std::move(c));
    if (kept.empty()) return false;
    for (const auto& c : kept) Put(c.pointer, c.after);
    edit.changes = std::move(kept);
    undo_.Push(std::move(edit));
    return true;
}

bool EditDocument::Undo() {
    const Edit* e = undo_.Undo();
    if (!e) return false;
    // Last change first: a later change may point into something an earlier one made.
    for (auto it = e->changes.rbegin(); it != e->changes.rend(); ++it) Put(it->pointer, it->before);
    return true;
}

bool EditDocument::Redo() {
    const Edit* e = undo_.Redo();
    if (!e) return false;
    for (const auto& c : e->changes) Put(c.pointer, c.after);
    return true;
}

std::string EditDocument::Text() const {
    return WriteDocument(doc_, &forms_);
}

bool EditDocument::Save(std::string& error) {
    if (!parsed_) {
        error = "the file did not read; saving would lose it";
        return false;
    }
    const std::string text = Text();
    const std::string temp = path_ + ".saving";
    {
        // The block closes the stream before the rename; until then the file at path_ keeps its
        // old text, whatever happens to the temporary.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "writing " + temp + " failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        error = "cannot replace " + path_ + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    parsed_ = true;
    inScriptForm_ = true;
    undo_.MarkClean();
    return true;
}

}  // namespace editor
