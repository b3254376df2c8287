#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Animation/Clip.h"
#include "Render/Bounds.h"
#include "Render/Material.h"
#include "Render/Mesh.h"

namespace orrin {

// The most joints one skin may have (the skinning shader's matrix array).
inline constexpr int kModelMaxJoints = 64;

struct ModelSkin {
    std::string name;
    std::vector<int> joints;  // rig nodes
    std::vector<Mat4> inverseBind;
};

struct ModelMaterial {
    std::string name;  // the slot a renderer may put an engine material in
    std::shared_ptr<Material> material;
};

// One mesh drawn at one node: skinned when `skin` >= 0 (then posed by the
// skin's joints), otherwise moved rigidly with the node.
struct ModelPart {
    std::shared_ptr<Mesh> mesh;
    int node = 0;
    int skin = -1;
    int material = -1;  // index into materials; -1: the default look
};

// A model read from a glTF binary file (.glb): meshes, materials, the node
// tree with its rest pose, skins and clips. Converted on load to the engine's
// left-handed space (x mirrored), texture rows top first, colours to the
// screen's (gamma) space. A file with a fault gives the placeholder.
class ModelAsset {
public:
    std::string source;
    Rig rig;
    std::vector<ModelSkin> skins;
    std::vector<ModelMaterial> materials;
    std::vector<ModelPart> parts;
    Bounds bounds;  // of the rest pose, model space

    // True for the stand-in drawn in place of a file that could not be used.
    bool placeholder = false;

    bool IsEmpty() const { return parts.empty(); }

    // "Models/Firefighter" reads assets/Models/Firefighter.glb. A file that
    // cannot be used gives one error line naming it and the fault, and the
    // placeholder; null when there is no file.
    static std::shared_ptr<ModelAsset> LoadResource(const std::string& path);
    // What a model that cannot be used looks like: a grey capsule of a
    // person's size standing on the node, so the object is still seen and
    // can be found; it has no clips and takes no pose.
    static std::shared_ptr<ModelAsset> Placeholder(const std::string& source);
    // Null, and the fault in `error`, when the bytes are not a usable model.
    static std::shared_ptr<ModelAsset> FromBytes(std::span<const uint8_t> bytes, const std::string& source,
                                                 std::string& error);
};

}  // namespace orrin
