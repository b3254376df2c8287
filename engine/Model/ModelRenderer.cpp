/*
 * Turns a shared model asset and one editable pose into draw lists for a node. SetModel does the
 * work that depends on the asset and the component's settings: which nodes show, what each part
 * draws with, and the shadow ellipsoids. A later pose change only sets a dirty flag, and Update
 * rebuilds the node and joint matrices when they are next asked for. ShadowParts reads the joint
 * matrices without calling Update, so Parts has to run first for a new pose. The returned spans
 * view member storage, which the next call or SetModel rewrites.
 */
#include "Model/ModelRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/Primitives.h"
#include "Scene/Resources.h"

namespace orrin {
namespace {

// Built on first use and kept until the program ends, so raw pointers taken from it for draw parts
// stay valid.
const std::shared_ptr<Material>& PlainMaterial() {
    static const std::shared_ptr<Material> plain = std::make_shared<Material>("Model default");
    return plain;
}

// The eigenvectors of a symmetric 3 x 3 matrix, as the columns of an
// orthonormal basis (Jacobi rotations; a few sweeps are plenty at this size).
glm::mat3 PrincipalAxes(glm::mat3 a) {
    glm::mat3 v(1.0f);
    for (int sweep = 0; sweep < 8; ++sweep)
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                // glm indexes by column first, so this is row p of column q. Zeroing one entry can
                // disturb another zeroed before it, hence the repeated sweeps.
                const float apq = a[q][p];
                if (std::fabs(apq) < 1e-12f) continue;
                // The angle that makes the rotated entry zero: tan(2 theta) = 2 apq / (aqq - app).
                // With atan2 equal diagonal entries need no special case: app = aqq = 2, apq = 1
                // gives 45 degrees and leaves 1 and 3 on the diagonal.
                const float theta = 0.5f * std::atan2(2.0f * apq, a[q][q] - a[p][p]);
                const float c = std::cos(theta), s = std::sin(theta);
                glm::mat3 j(1.0f);
                j[p][p] = c;
                j[q][q] = c;
                j[q][p] = s;
                j[p][q] = -s;
                a = glm::transpose(j) * a * j;
                v = v * j;
            }
    return v;
}

}  // namespace

bool FieldTraits<ModelMaterialSlot>::Read(const Json& j, ModelMaterialSlot& v, FieldReadContext& ctx) {
    if (!j.is_object()) return detail::Fail(ctx, "expected {\"slot\": name, \"material\": path}");
    auto slot = j.find("slot");
    auto material = j.find("material");
    if (slot == j.end() || !slot->is_string() || material == j.end() || !material->is_string())
        return detail::Fail(ctx, "a material slot needs \"slot\" and \"material\" as strings");
    // Written only after both keys have passed, so a failed read leaves v as it was.
    v.slot = slot->get<std::string>();
    v.material = material->get<std::string>();
    return true;
}

Json FieldTraits<ModelMaterialSlot>::Write(const ModelMaterialSlot& v, FieldWriteContext&) {
    return Json{{"slot", v.slot}, {"material", v.material}};
}

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& b) {
    b.Base<PartsRenderer>();
    b.Field("model", &ModelRenderer::model)
        .Field("attachments", &ModelRenderer::attachments)
        .Field("materials", &ModelRenderer::materials)
        .Field("shadowBlobs", &ModelRenderer::shadowBlobs);
}

void ModelRenderer::OnCreate() {
    // An asset already given through SetModel wins over the path.
    if (asset_ || model.empty()) return;
    if (Application::IsHeadless() && !poseHeadless_) return;
    // A missing file is logged by Resources, a broken one by the loader.
    auto asset = Resources::Load<ModelAsset>(model);
    SetModel(asset ? std::move(asset) : ModelAsset::Placeholder(model));
}

void ModelRenderer::SetModel(std::shared_ptr<const ModelAsset> asset) {
    asset_ = std::move(asset);
    partMaterials_.clear();
    visible_.clear();
    pose_.clear();
    nodeMatrices_.clear();
    joints_.clear();
    parts_.clear();
    blobs_.clear();
    shadowParts_.clear();
    dirty_ = true;
    if (!asset_) return;
    const ModelAsset& a = *asset_;
    // Starting from the rest pose lets a model that no clip drives still draw correctly.
    a.rig.RestPose(pose_);
    nodeMatrices_.resize(pose_.size());
    joints_.resize(a.skins.size());
    for (size_t s = 0; s < a.skins.size(); ++s) joints_[s].resize(a.skins[s].joints.size());

    // Optional parts: shown only when listed, and only under shown parents.
    visible_.assign(a.rig.nodes.size(), 1);
    // Reads the parent's result, so parents must come before their children in the rig. A listed
    // "Opt_" node under an unlisted one stays hidden.
    for (size_t i = 0; i < a.rig.nodes.size(); ++i) {
        const RigNode& n = a.rig.nodes[i];
        bool show = n.parent < 0 || visible_[static_cast<size_t>(n.parent)];
        if (show && n.name.rfind("Opt_", 0) == 0)
            show = std::find(attachments.begin(), attachments.end(), n.name) != attachments.end();
        visible_[i] = show ? 1 : 0;
    }
    for (const std::string& name : attachments)
        if (a.rig.FindNode(name) < 0)
            Log::Warning(
                "ModelRenderer on '" + NodeName() + "': " + a.source + " has no attachment '" + name + "'",
                this);

    // Material slots the renderer replaces.
    std::vector<std::shared_ptr<Material>> byIndex(a.materials.size());
    // Starts from the asset's own materials in a local copy, so replacing a slot here leaves other
    // users of the shared asset unchanged.
    for (size_t m = 0; m < a.materials.size(); ++m) byIndex[m] = a.materials[m].material;
    for (const ModelMaterialSlot& slot : materials) {
        bool found = false;
        // Runs on after a match, so materials sharing a name are all replaced. If two entries name
        // the same slot, the later one that loads wins.
        for (size_t m = 0; m < a.materials.size(); ++m) {
            if (a.materials[m].name != slot.slot) continue;
            found = true;
            // A material that fails to load keeps the model's own.
            if (auto mat = Resources::Load<Material>(slot.material)) byIndex[m] = std::move(mat);
        }
        if (!found)
            Log::Warning("ModelRenderer on '" + NodeName() + "': " + a.source + " has no material slot '" +
                             slot.slot + "'",
                         this);
    }
    // One entry per part, including parts that are never drawn, because Parts looks materials up
    // by part index.
    for (const ModelPart& p : a.parts)
        partMaterials_.push_back(p.material >= 0 ? byIndex[static_cast<size_t>(p.material)] : PlainMaterial());
    parts_.reserve(a.parts.size());
    // Has to follow the visibility pass, since only shown parts are fitted.
    FitShadowBlobs();
}

const std::shared_ptr<Mesh>& ModelRenderer::BlobMesh() {
    static const std::shared_ptr<Mesh> blob = [] {
        auto m = std::make_shared<Mesh>("Shadow blob");
        Primitives::BuildSphere(*m, 8, 5);
        return m;
    }();
    return blob;
}

// Each shown skinned vertex belongs to the joint that weighs most on it; a
// joint's vertices get the ellipsoid through the faces of their box along
// their principal axes, in the bind space the skin matrices pose from.
void ModelRenderer::FitShadowBlobs() {
    const ModelAsset& a = *asset_;
    std::vector<std::vector<Vec3>> points;
    for (size_t s = 0; s < a.skins.size(); ++s) {
        const size_t jointCount = a.skins[s].joints.size();
        points.assign(jointCount, {});
        for (const ModelPart& p : a.parts) {
            if (p.skin != static_cast<int>(s) || !p.mesh || !p.mesh->IsSkinned() || !NodeVisible(p.node)) continue;
            const auto& vertices = p.mesh->Vertices();
            const auto& joints = p.mesh->Joints();
            const auto& weights = p.mesh->Weights();
            for (size_t i = 0; i < vertices.size() && i < joints.size(); ++i) {
                // Finds the heaviest of four influences; a tie keeps the earlier one. Weights 0.2,
                // 0.5, 0.3, 0 pick index 1.
                int k = 0;
                for (int m = 1; m < 4; ++m)
                    if (weights[i][m] > weights[i][k]) k = m;
                const size_t j = joints[i][k];
                if (j < jointCount) points[j].push_back(vertices[i]);
            }
        }
        for (size_t j = 0; j < jointCount; ++j) {
            const std::vector<Vec3>& pts = points[j];
            // Fewer than four points cannot enclose a volume, so such a joint casts no blob.
            if (pts.size() < 4) continue;
            Vec3 mean(0.0f);
            for (const Vec3& q : pts) mean += q;
            mean /= static_cast<float>(pts.size());
            glm::mat3 spread(0.0f);
            // Left undivided by the point count: scaling the matrix does not change its
            // eigenvectors.
            for (const Vec3& q : pts) spread += glm::outerProduct(q - mean, q - mean);
            const glm::mat3 axes = PrincipalAxes(spread);
            Vec3 lo(FLT_MAX), hi(-FLT_MAX);
            for (const Vec3& q : pts) {
                // The axes are orthonormal, so the transpose is the inverse and gives coordinates
                // along them.
                const Vec3 local = glm::transpose(axes) * (q - mean);
                lo = glm::min(lo, local);
                hi = glm::max(hi, local);
            }
            // The blob mesh has diameter 1, so the full box size is its scale. A side of 0.4
            // becomes 0.46; a flat side is raised to 0.02 first and becomes 0.023, which keeps the
            // matrix from collapsing.
            const Vec3 size = glm::max(hi - lo, Vec3(0.02f)) * kBlobGrowth;
            Mat4 shape(1.0f);
            for (int c = 0; c < 3; ++c) shape[c] = Vec4(axes[c] * size[c], 0.0f);
            // The box's middle is rarely the mean: lo = -0.1 and hi = 0.3 along an axis shift the
            // centre by 0.1.
            shape[3] = Vec4(mean + axes * (0.5f * (lo + hi)), 1.0f);
            blobs_.push_back(ShadowBlob{static_cast<int>(s), static_cast<int>(j), shape});
        }
    }
    shadowParts_.reserve(a.parts.size() + blobs_.size());
}

std::span<const RenderPart> ModelRenderer::ShadowParts(std::span<const RenderPart> parts) {
    if (!shadowBlobs || blobs_.empty()) return parts;
    shadowParts_.clear();
    // Rigid parts keep casting their own triangles; skinned ones are replaced by the blobs below.
    for (const RenderPart& p : parts)
        if (!p.jointRows) shadowParts_.push_back(p);
    const Mat4 world = GetNode()->LocalToWorldMatrix();
    for (const ShadowBlob& b : blobs_) {
        const std::vector<JointRows>& rows = joints_[static_cast<size_t>(b.skin)];
        if (static_cast<size_t>(b.joint) >= rows.size()) continue;
        RenderPart r;
        r.mesh = BlobMesh().get();
        r.material = PlainMaterial().get();
        // Read right to left: unit sphere to bind space, then through the joint's current pose to
        // model space, then to the world.
        r.model = world * FromRows(rows[static_cast<size_t>(b.joint)]) * b.shape;
        r.centre = Vec3(r.model[3]);
        // Half the longest column, again because the mesh has diameter 1.
        r.radius = 0.5f * std::max({glm::length(Vec3(r.model[0])), glm::length(Vec3(r.model[1])),
                                    glm::length(Vec3(r.model[2]))});
        shadowParts_.push_back(r);
    }
    return shadowParts_;
}

Node* ModelRenderer::TargetNode() const {
    return GetNode();
}

void ModelRenderer::Update() {
    if (!dirty_ || !asset_) return;
    dirty_ = false;
    // Node matrices come first because the skin matrices are built from them.
    ModelMatrices(asset_->rig, pose_, nodeMatrices_);
    for (size_t s = 0; s < asset_->skins.size(); ++s) {
        const ModelSkin& skin = asset_->skins[s];
        // The qualifier is needed: the member of the same name hides the free function.
        orrin::SkinMatrices(nodeMatrices_, skin.joints, skin.inverseBind, joints_[s]);
    }
}

std::span<const Mat4> ModelRenderer::NodeMatrices() {
    Update();
    return nodeMatrices_;
}

std::span<const JointRows> ModelRenderer::SkinMatrices(int skin) {
    Update();
    if (skin < 0 || static_cast<size_t>(skin) >= joints_.size()) return {};
    return joints_[static_cast<size_t>(skin)];
}

std::span<const RenderPart> ModelRenderer::Parts() {
    parts_.clear();
    if (!asset_ || asset_->parts.empty()) return parts_;
    Update();
    const Mat4 world = GetNode()->LocalToWorldMatrix();
    // Under uneven scale the largest axis is taken, so the culling sphere does not come out too
    // small: (1, 2, 1) gives 2.
    const float scale =
        std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    for (size_t i = 0; i < asset_->parts.size(); ++i) {
        const ModelPart& p = asset_->parts[i];
        // Models made in code are not checked by the loader: parts off the rig draw nothing.
        if (!p.mesh || p.node < 0 || static_cast<size_t>(p.node) >= visible_.size()) continue;
        if (!visible_[static_cast<size_t>(p.node)]) continue;
        RenderPart r;
        r.mesh = p.mesh.get();
        r.material = partMaterials_[i].get();
        const Bounds& b = p.mesh->GetBounds();
        // A part whose skin is out of range or has no joints is drawn rigidly, which also keeps
        // the rows[0] access below valid.
        const bool skinned = p.skin >= 0 && static_cast<size_t>(p.skin) < joints_.size() &&
                             !joints_[static_cast<size_t>(p.skin)].empty();
        if (skinned) {
            const auto& rows = joints_[static_cast<size_t>(p.skin)];
            // The joint matrices already lead to model space, so the part's own node matrix is
            // left out.
            r.model = world;
            r.jointRows = &rows[0].row[0];
            r.jointCount = static_cast<int>(rows.size());
            // Limbs swing out of the bind pose's box: the whole model's, with room.
            r.centre = Vec3(world * Vec4(asset_->bounds.center, 1.0f));
            r.radius = glm::length(asset_->bounds.extents) * scale * 1.5f;
        } else {
            MultiplyAffine(world, nodeMatrices_[static_cast<size_t>(p.node)], r.model);
            // Measured on the combined matrix, since the node may add scale of its own to the
            // world's.
            const float s = std::max({glm::length(Vec3(r.model[0])), glm::length(Vec3(r.model[1])),
                                      glm::length(Vec3(r.model[2]))});
            r.centre = Vec3(r.model * Vec4(b.center, 1.0f));
            r.radius = glm::length(b.extents) * s;
        }
        parts_.push_back(r);
    }
    return parts_;
}

}  // namespace orrin
