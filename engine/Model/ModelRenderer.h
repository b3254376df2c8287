#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Animation/ClipTarget.h"
#include "Core/TypeRegistry.h"
#include "Model/ModelAsset.h"
#include "Render/PartsRenderer.h"

namespace orrin {

// A glTF material slot of the model given an engine material instead (how
// skins recolour one shared rig).
struct ModelMaterialSlot {
    std::string slot;      // the glTF material's name
    std::string material;  // engine material resource path
};

template <>
struct FieldTraits<ModelMaterialSlot> {  // {"slot": name, "material": path}
    static bool Read(const Json& j, ModelMaterialSlot& v, FieldReadContext& ctx);
    static Json Write(const ModelMaterialSlot& v, FieldWriteContext& ctx);
};

// Draws a model (`model`, "Models/Firefighter" for assets/Models/Firefighter.glb)
// at its node: skinned meshes posed by their joints, rigid meshes following
// their nodes, static models as they are. The first Animator on this node or
// above plays clips on it. Nodes named "Opt_..." (and all under them) are
// hidden unless listed in `attachments`.
//
// Without a window (headless) nothing is loaded and nothing posed.
class ModelRenderer : public PartsRenderer, public ClipTarget {
public:
    std::string model;
    std::vector<std::string> attachments;
    std::vector<ModelMaterialSlot> materials;
    // Skinned meshes cast their shadow as one low-poly ellipsoid per joint,
    // fitted to the vertices that joint moves most and posed with it, instead
    // of their own triangles: the shadow keeps the pose's outline (arms,
    // legs, head) for a fraction of the shadow map's cost. Off: the meshes.
    bool shadowBlobs = true;

    static void Describe(TypeBuilder<ModelRenderer>& b);
    const char* TypeName() const override { return "ModelRenderer"; }
    void OnCreate() override;

    // Uses `asset` now (tests, models made at run time); null drops it.
    // Attachments and material slots are read again.
    void SetModel(std::shared_ptr<const ModelAsset> asset);
    const ModelAsset* Model() const { return asset_.get(); }
    // Poses and draws without a window too (tests and benchmarks).
    static void PoseHeadless(bool on) { poseHeadless_ = on; }

    // Local pose of every rig node, and their matrices in model space.
    std::span<const NodePose> Pose() const { return pose_; }
    std::span<const Mat4> NodeMatrices();
    // The joint matrices of skin `skin` for the current pose, three rows each.
    std::span<const JointRows> SkinMatrices(int skin);
    bool NodeVisible(int node) const {
        return node >= 0 && static_cast<size_t>(node) < visible_.size() &&
               visible_[static_cast<size_t>(node)];
    }

    // PartsRenderer
    std::span<const RenderPart> Parts() override;
    std::span<const RenderPart> ShadowParts(std::span<const RenderPart> parts) override;
    // The ellipsoid the shadow blobs are made of: a sphere of diameter 1.
    static const std::shared_ptr<Mesh>& BlobMesh();
    // ClipTarget
    const Rig* TargetRig() const override {
        // A placeholder has no clips: the animator leaves it alone rather
        // than naming every clip the stand-in lacks.
        return asset_ && !asset_->placeholder && !asset_->rig.nodes.empty() ? &asset_->rig : nullptr;
    }
    std::span<NodePose> EditPose() override { return pose_; }
    void PoseWritten() override { dirty_ = true; }
    Node* TargetNode() const override;

private:
    void Update();
    void FitShadowBlobs();

    // One joint's ellipsoid: the blob mesh into the skin's bind space.
    // How much larger than the box's inscribed ellipsoid a blob is, so
    // neighbouring joints' blobs meet instead of touching at points.
    static constexpr float kBlobGrowth = 1.15f;
    struct ShadowBlob {
        int skin;
        int joint;
        Mat4 shape;
    };

    static inline bool poseHeadless_ = false;
    std::shared_ptr<const ModelAsset> asset_;
    std::vector<std::shared_ptr<Material>> partMaterials_;  // per part: what it draws with
    std::vector<uint8_t> visible_;
    std::vector<NodePose> pose_;
    std::vector<Mat4> nodeMatrices_;
    std::vector<std::vector<JointRows>> joints_;  // per skin
    std::vector<RenderPart> parts_;
    std::vector<ShadowBlob> blobs_;
    std::vector<RenderPart> shadowParts_;
    bool dirty_ = true;
};

}  // namespace orrin
