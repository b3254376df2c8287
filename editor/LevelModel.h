#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Log.h"
#include "Core/Node.h"
#include "EditDocument.h"

namespace editor {

// Where a live node of the edited level comes from in the document.
struct NodeSource {
    // The node's own JSON object: a node written in the file, or the root of
    // a template instance. Empty for nodes the template brings.
    std::string pointer;
    // The template instance the node belongs to ("" when none) and its path
    // below that instance's root ("" for the root itself), where a change
    // to its components goes as an override.
    std::string instancePointer;
    std::string pathInInstance;
    bool instance = false;     // the node is a template instance's root
    int listedComponents = 0;  // components its own JSON lists (a node written in the file)

    bool Owned() const { return !pointer.empty() || instancePointer.empty(); }
};

// The live nodes of the level and the JSON they were built from.
class LevelModel {
public:
    // Pairs `live` (built from `node`, at `pointer`) and everything below.
    // `skipped` lists children pointers that were left out of the build.
    void Map(const Json& node, const std::string& pointer, orrin::Node* live,
             const std::vector<std::string>& skipped = {});
    void Clear() {
        sources_.clear();
        byPointer_.clear();
    }

    const NodeSource* Of(const orrin::Node* n) const;
    orrin::Node* NodeAt(const std::string& pointer) const;
    // The nearest node up from `n` (itself included) that the file writes
    // out: the one a click in the view selects and the handles move.
    orrin::Node* OwnedAncestor(orrin::Node* n) const;

private:
    void MapInstanceInside(orrin::Node* live, const std::string& instancePointer, const std::string& path,
                           int ownChildren);
    std::unordered_map<const orrin::Node*, NodeSource> sources_;
    std::unordered_map<std::string, orrin::Node*> byPointer_;
};

// The live level built from a document, as far as it builds: a fault in one
// of the root's children (or one root of a scene file) leaves that child out
// and lists the loader's line for it, "<file>: <JSON pointer>: <what>",
// with the pointer into the document as it is; everything else is built.
struct LevelBuild {
    std::vector<orrin::Node*> roots;
    std::vector<std::string> skipped;  // pointers of the children left out
    std::vector<std::string> errors;
};
LevelBuild BuildLevel(const Json& doc, const std::string& file, LevelModel& model);

// The change that gives component `componentIndex` of `node` the field value
// `value` in the document: in its own component list when the file writes
// the node out, else as an override of the template instance it is in.
// Nothing when the component is not the file's (added at run time).
std::optional<Change> FieldChange(const EditDocument& doc, const LevelModel& model, const orrin::Node* node,
                                  int componentIndex, const std::string& field, const Json& value);

// Edits of the document's node tree, each one change of the whole document
// (so undo puts every byte back). Nothing when `pointer` is not a node in a
// children list (the root stays). `made` gets the pointer of the node the
// edit leaves in a new place.
std::optional<Edit> RemoveNode(const EditDocument& doc, const std::string& pointer);
std::optional<Edit> DuplicateNode(const EditDocument& doc, const std::string& pointer,
                                  std::string* made = nullptr);
// Moves the node to the end of `parent`'s children, with `position` (its
// place in the new parent) when given.
std::optional<Edit> MoveNode(const EditDocument& doc, const std::string& pointer, const std::string& parent,
                             const Json* position, std::string* made = nullptr);

// A number as the document keeps it: rounded to 1e-4, an integer where the
// previous value was one and still is.
Json NumberValue(double value, const Json* previous);
// A vector keeping the elements whose value did not change exactly as they
// were written (so "0" stays "0" and a move in x is a one-line diff).
Json VectorValue(const float* v, int n, const Json* previous);

}  // namespace editor
