/*
 * Bakes or loads navigation meshes for the enabled surfaces and moves the agents over one of them
 * with a Detour crowd. Adding a surface only marks work as pending; the next frame step, or a
 * query that needs the mesh, collects the geometry, fetches the mesh from memory, disk or a new
 * bake, and picks the active one. Agents then get a slot in the crowd, and each step passes their
 * settings in, advances the crowd and writes positions back to the nodes. A change of active mesh
 * resets the crowd, so slots and paths last only as long as that mesh stays active.
 */
#include "Navigation/NavigationSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshData.h"
#include "Navigation/NavMeshSurface.h"
#include "Physics/Collider.h"
#include "Physics/Rigidbody.h"

namespace orrin {

namespace {

// Agents beyond this many get no slot. Step tries them again each frame, so one can join once
// another has left.
constexpr int kMaxAgents = 128;
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kMaxQueryNodes = 2048;
constexpr int kMaxCorners = 32;
// Evict makes room to stay within this, but meshes still in use can push the count above it.
constexpr size_t kCacheSize = 16;
// Within this of the end of its path an agent has arrived.
constexpr float kArrival = 0.05f;
// Slowest speed while braking for the end of a path, so the last bit does not crawl.
constexpr float kMinBrakingSpeed = 0.25f;
// How far (sideways, up or down) from the mesh an agent is still put on it.
const float kPlacementExtents[3] = {1.0f, 2.0f, 1.0f};
// How far from the mesh a destination may lie.
const float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};

std::string Where(const Vec3& p) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

// A collider that counts as level geometry: switched on, solid and not moved by a body.
bool IsStaticGeometry(const Collider* c) {
    // The walk goes up to the scene root, past the surface's own node, so a body above the whole
    // level excludes it as well. A disabled Rigidbody excludes nothing.
    if (!c->Enabled() || c->IsTrigger() || !c->GetNode()->ActiveInHierarchy()) return false;
    for (const Node* n = c->GetNode(); n; n = n->GetParent())
        for (auto& comp : n->Components())
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get()); rb && rb->Enabled()) return false;
    return true;
}

}  // namespace

struct NavigationImpl {
    // One enabled surface, in the order of enabling. data stays null until it is baked and also
    // when the bake failed.
    struct Surface {
        NavMeshSurface* surface;
        std::shared_ptr<NavMeshData> data;
        bool needsBake = true;
    };
    // Failures are kept too, so geometry that cannot be baked is not tried again while its entry
    // lasts.
    struct Cached {
        std::shared_ptr<NavMeshData> data;  // null: the geometry cannot be baked
        std::string why;
    };

    NavigationSystem* owner = nullptr;
    std::vector<Surface> surfaces;
    std::unordered_map<uint64_t, Cached> cache;
    // Keys in the order they were added, oldest first, for Evict.
    std::vector<uint64_t> cacheOrder;
    // The mesh agents walk on. crowd and query point to it without owning it, and this reference
    // keeps it alive. An agent's crowdIndex_ is 0 or more only while this is set.
    std::shared_ptr<NavMeshData> active;
    dtCrowd* crowd = dtAllocCrowd();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    std::vector<NavAgent*> agents;
    // Set when a surface is added or asked to rebuild, so that Process costs a single test on
    // other calls.
    bool pending = false;
    // Counts runs of BakeNavMesh, failed ones included; meshes read from disk do not count.
    int bakes = 0;
    // Scratch for remaining-distance queries.
    float corners[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolys[kMaxCorners];

    // The crowd and the query go first: members, and with them the active mesh, are destroyed
    // after this body.
    ~NavigationImpl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    // ---- baking ----

    std::shared_ptr<NavMeshData> Bake(NavMeshSurface* s) {
        std::vector<Vec3> vertices;
        std::vector<int32_t> indices;
        for (Collider* c : s->GetNode()->GetComponentsInChildren<Collider>(false))
            if (IsStaticGeometry(c)) c->AppendTriangles(vertices, indices);
        const uint64_t key = NavMeshKey(vertices, indices, s->settings);
        auto it = cache.find(key);
        if (it == cache.end()) {
            Cached entry;
            // The key as 16 hex digits with leading zeros; a key of 255 gives
            // 00000000000000ff.navmesh.
            const std::string name = fmt::format("{:016x}.navmesh", key);
            // The bakes shipped with the game first: a level as it was built
            // is read, not baked, on a first run too.
            if (const std::string& shipped = NavigationSystem::ShippedBakeFolder(); !shipped.empty()) {
                std::string unread;
                entry.data = ReadNavMeshFile(shipped + "/" + name, key, unread);
                // A missing file is normal and passes quietly. The text has to match the reason
                // ReadNavMeshFile gives.
                if (!entry.data && unread != "no such file")
                    Log::Warning("Navigation: the shipped bake " + shipped + "/" + name + " is unusable (" +
                                 unread + "); baking again");
            }
            const std::string file = NavigationSystem::BakeFolder().empty()
                                         ? std::string()
                                         : NavigationSystem::BakeFolder() + "/" + name;
            std::string unread;
            if (!entry.data && !file.empty()) entry.data = ReadNavMeshFile(file, key, unread);
            if (!entry.data) {
                if (!file.empty() && unread != "no such file")
                    Log::Warning("Navigation: the kept bake " + file + " is unusable (" + unread + "); baking again");
                std::vector<unsigned char> blob;
                // The tile bytes are copied out only when there is a folder to write them to.
                entry.data = BakeNavMesh(vertices, indices, s->settings, entry.why, file.empty() ? nullptr : &blob);
                ++bakes;
                // Only a saving lost: the next run bakes again. Said once.
                static bool toldUnwritable = false;
                if (entry.data && !file.empty() && !WriteNavMeshFile(file, key, entry.data->polygonCount, blob) &&
                    !toldUnwritable) {
                    toldUnwritable = true;
                    Log::Info("Navigation: cannot keep bakes in " + NavigationSystem::BakeFolder() +
                              "; levels are baked on every run");
                }
            }
            // Room is made before the insertion, so the new entry cannot be the one dropped.
            Evict();
            it = cache.emplace(key, std::move(entry)).first;
            cacheOrder.push_back(key);
        }
        // Outside the branch above, so a failure found in the cache is reported as well.
        if (!it->second.data)
            Log::Warning("NavMeshSurface on '" + s->NodeName() + "': cannot bake a navigation mesh (" +
                             it->second.why + "); agents there stay off the mesh",
                         s);
        return it->second.data;
    }

    // Drops the oldest entries until fewer than kCacheSize remain. A use count above 1 means a
    // surface or the active mesh shares the data; dropping that would free nothing and cost a
    // reload later. With 16 entries, the oldest in use and the second not, the second goes and the
    // new one brings the count back to 16.
    void Evict() {
        for (size_t i = 0; cache.size() >= kCacheSize && i < cacheOrder.size();) {
            auto it = cache.find(cacheOrder[i]);
            if (it != cache.end() && it->second.data && it->second.data.use_count() > 1) {
                ++i;  // still in use
                continue;
            }
            if (it != cache.end()) cache.erase(it);
            // i stays where it is, because the next key has moved into this place.
            cacheOrder.erase(cacheOrder.begin() + static_cast<long>(i));
        }
    }

    void Process() {
        if (!pending) return;
        pending = false;
        for (Surface& s : surfaces)
            if (s.needsBake) {
                s.needsBake = false;
                // The surface holds its old mesh until Bake returns, so Evict cannot drop that
                // mesh in the meantime.
                s.data = Bake(s.surface);
            }
        ChooseActive();
    }

    // The surface enabled last that has a mesh wins, so there is one active mesh even with several
    // surfaces. When it goes away the one before it takes over, or none.
    void ChooseActive() {
        std::shared_ptr<NavMeshData> next;
        for (auto it = surfaces.rbegin(); it != surfaces.rend() && !next; ++it) next = it->data;
        // A rebuild whose geometry gave the same key returns the same mesh; agents then keep their
        // slots and paths.
        if (next == active) return;
        // Slots and polygon references belong to the old mesh, so the agents must let go of them
        // before the crowd is set up anew. Clearing hasPath_ keeps Place from asking for the old
        // destinations again.
        for (NavAgent* a : agents) {
            if (a->crowdIndex_ >= 0 && active) crowd->removeAgent(a->crowdIndex_);
            a->crowdIndex_ = -1;
            a->hasPath_ = false;
        }
        active = next;
        if (active) {
            crowd->init(kMaxAgents, kMaxAgentRadius, active->mesh);
            query->init(active->mesh, kMaxQueryNodes);
        }
        for (NavAgent* a : agents) Place(a);
    }

    // ---- agents ----

    static void Params(const NavAgent* a, dtCrowdAgentParams& p) {
        p = dtCrowdAgentParams{};
        p.radius = std::max(0.0f, a->radius);
        p.height = std::max(0.01f, a->height);
        p.maxAcceleration = std::max(0.0f, a->acceleration);
        p.maxSpeed = std::max(0.0f, a->speed);
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.userData = const_cast<NavAgent*>(a);
    }

    // Keeps the raw component values, not the clamped ones, because ParamsChanged compares against
    // the raw fields.
    static void RememberParams(NavAgent* a) {
        a->appliedParams_[0] = a->radius;
        a->appliedParams_[1] = a->height;
        a->appliedParams_[2] = a->acceleration;
        a->appliedParams_[3] = a->speed;
    }
    static bool ParamsChanged(const NavAgent* a) {
        return a->appliedParams_[0] != a->radius || a->appliedParams_[1] != a->height ||
               a->appliedParams_[2] != a->acceleration || a->appliedParams_[3] != a->speed;
    }

    // The point on the mesh that belongs to the node's position; WriteNode adds the same offset
    // back.
    Vec3 Feet(const NavAgent* a) const { return a->GetNode()->Position() - Vec3(0, a->baseOffset, 0); }

    void WriteNode(NavAgent* a, const float* p) {
        Node* n = a->GetNode();
        n->SetPosition(Vec3(p[0], p[1] + a->baseOffset, p[2]));
        // Read back from the node instead of taken from p, so that a difference between the
        // position set and the one reported is not mistaken for a teleport in Step.
        a->written_ = n->Position();
    }

    // Puts an agent that is not in the crowd on the mesh, if it is near it.
    void Place(NavAgent* a) {
        if (!active || a->crowdIndex_ >= 0) return;
        const Vec3 feet = Feet(a);
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&feet.x, kPlacementExtents, &filter, &ref, nearest);
        if (!ref) {
            // Step calls this every frame for an agent without a slot, so the flag limits the
            // warning to one until the agent is placed or warped.
            if (!a->warnedOffMesh_) {
                a->warnedOffMesh_ = true;
                Log::Warning(
                    "NavAgent on '" + a->NodeName() + "': not on the navigation mesh at " + Where(feet), a);
            }
            return;
        }
        dtCrowdAgentParams p;
        Params(a, p);
        const int idx = crowd->addAgent(nearest, &p);
        if (idx < 0) {
            if (!a->warnedOffMesh_) {
                a->warnedOffMesh_ = true;
                Log::Warning("NavAgent on '" + a->NodeName() + "': the crowd is full", a);
            }
            return;
        }
        a->crowdIndex_ = idx;
        a->warnedOffMesh_ = false;
        RememberParams(a);
        // Snaps the node to the mesh and updates written_, so the snap itself does not count as a
        // move.
        WriteNode(a, nearest);
        // After a teleport the agent still has its path flag and heads for the same destination
        // from its new place.
        if (a->hasPath_) Request(a, a->destination_);
    }

    // Takes a new slot from the node's present position. If the agent is off the mesh there, it
    // stays without a slot and keeps hasPath_, so the path is asked for again once it can be
    // placed.
    void Replace(NavAgent* a) {
        if (a->crowdIndex_ >= 0) crowd->removeAgent(a->crowdIndex_);
        a->crowdIndex_ = -1;
        Place(a);
    }

    // Needs an agent with a slot. The destination kept is the nearest mesh point, not the target
    // given. Both failures return before destination_ and hasPath_ are touched.
    bool Request(NavAgent* a, const Vec3& target) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&target.x, kTargetExtents, &filter, &ref, nearest);
        if (!ref) {
            Log::Warning("NavAgent on '" + a->NodeName() + "': destination " + Where(target) +
                             " is off the navigation mesh; ignored",
                         a);
            return false;
        }
        if (!crowd->requestMoveTarget(a->crowdIndex_, ref, nearest)) return false;
        a->destination_ = Vec3(nearest[0], nearest[1], nearest[2]);
        a->hasPath_ = true;
        return true;
    }

    bool Pending(const NavAgent* a) const {
        if (a->crowdIndex_ < 0 || !active) return false;
        const unsigned char s = crowd->getAgent(a->crowdIndex_)->targetState;
        return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }

    // Sums the straight pieces from the agent through the corners of its path: corners 3 and then
    // 4 units apart give 7. Each call overwrites the shared corner arrays.
    float Remaining(const NavAgent* a) {
        if (!a->hasPath_ || a->crowdIndex_ < 0 || !active) return 0;
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
        const Vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
        // The corridor does not lead to the new destination yet, so the straight line serves as an
        // estimate.
        if (Pending(a)) return glm::distance(from, a->destination_);
        const int n =
            ag->corridor.findCorners(corners, cornerFlags, cornerPolys, kMaxCorners, query, &filter);
        float total = 0;
        Vec3 prev = from;
        for (int i = 0; i < n; ++i) {
            const Vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
            total += glm::distance(prev, c);
            prev = c;
        }
        // With more than kMaxCorners corners the list stops short of the end; the rest is taken as
        // a straight line to the corridor's target.
        if (n == 0 || !(cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
            const float* t = ag->corridor.getTarget();
            total += glm::distance(prev, Vec3(t[0], t[1], t[2]));
        }
        return total;
    }

    // Zeroing the velocities halts the agent on the spot, unlike ResetPath, which lets the crowd
    // slow it down. Needs an agent with a slot.
    void Stop(NavAgent* a) {
        crowd->resetMoveTarget(a->crowdIndex_);
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
        for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
        a->hasPath_ = false;
    }

    void Step(float dt) {
        Process();
        if (!active) return;
        dtCrowdAgentParams p;
        for (NavAgent* a : agents) {
            if (a->crowdIndex_ < 0) {
                Place(a);
                continue;
            }
            // Moved by code (a teleport): the agent starts again from there.
            const Vec3 now = a->GetNode()->Position();
            // The tolerance keeps tiny differences in the node's position from restarting the
            // agent every frame.
            if (glm::distance(now, a->written_) > 1e-3f) {
                Replace(a);
                if (a->crowdIndex_ < 0) continue;
            }
            Params(a, p);
            // Brake so as to stop at the stopping distance rather than overshoot it.
            const bool braking = a->hasPath_ && !Pending(a);
            if (braking) {
                const float toEnd = Remaining(a);
                const float left = toEnd - std::max(a->stoppingDistance, 0.0f);
                if (left <= kArrival) {
                    Stop(a);
                } else if (p.maxAcceleration > 0) {
                    // From v * v = 2 * a * d: with acceleration 8 and 0.25 left the speed is 2,
                    // and with 1 left it would be 4 but is capped at a speed of 3.5. The lower
                    // bound matters only for accelerations below 0.625, because left is above 0.05
                    // here.
                    const float wanted = std::min(
                        p.maxSpeed, std::max(std::sqrt(2 * p.maxAcceleration * left), kMinBrakingSpeed));
                    // The crowd slows agents down by itself within two radii of
                    // the end of the path; make up for it so the braking above
                    // is what the agent does.
                    const float slowDown = 2 * p.radius;
                    // With radius 0.5 the crowd scales speed down over the last 1.0 unit. At 0.25
                    // from the end that factor is 0.25, so a wanted 2 is passed as 8 and comes out
                    // as 2 again. The bound of 0.05 keeps the division from blowing up close to
                    // the end.
                    const float crowdScale = slowDown > 0 ? Math::Clamp(toEnd / slowDown, 0.05f, 1.0f) : 1.0f;
                    p.maxSpeed = wanted / crowdScale;
                }
            }
            // The last test restores the normal speed after a path ended, since braking may have
            // left a raised or lowered maximum in the crowd.
            if (braking || ParamsChanged(a) ||
                crowd->getAgent(a->crowdIndex_)->params.maxSpeed != p.maxSpeed) {
                crowd->updateAgentParameters(a->crowdIndex_, &p);
                RememberParams(a);
            }
        }
        // With no time passing, meshes, placements and parameters are still brought up to date,
        // but nothing moves.
        if (dt <= 0) return;
        crowd->update(dt, nullptr);
        // A second loop, because the crowd moves the agents together and their results are ready
        // only after the update.
        for (NavAgent* a : agents) {
            if (a->crowdIndex_ < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
            WriteNode(a, ag->npos);
            if (a->hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) a->hasPath_ = false;
            // Checked again after the move, so HasPath turns false in the frame of arrival and not
            // one later.
            if (a->hasPath_ && !Pending(a) && Remaining(a) - std::max(a->stoppingDistance, 0.0f) <= kArrival)
                Stop(a);
            const Vec3 flat(ag->vel[0], 0, ag->vel[2]);
            // Below 0.1 units per second the direction is too weak to turn by, and a zero vector
            // has none. At 120 degrees per second a step of 1/60 s turns the node by up to 2
            // degrees.
            if (a->updateRotation && glm::dot(flat, flat) > 0.01f) {
                Node* n = a->GetNode();
                n->SetRotation(
                    Math::RotateTowards(n->Rotation(), Math::LookRotation(flat), a->angularSpeed * dt));
            }
        }
    }
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<NavigationImpl>()) {
    impl_->owner = this;
    impl_->agents.reserve(32);
}

// Agents and surfaces may outlive the system; with system_ null their destructors do not call back
// into it.
NavigationSystem::~NavigationSystem() {
    for (NavAgent* a : impl_->agents) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
    for (auto& s : impl_->surfaces) s.surface->system_ = nullptr;
}

void NavigationSystem::Update(float dt, float) {
    impl_->Step(dt);
}

bool NavigationSystem::SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh) {
    impl_->Process();
    if (!impl_->active || !(maxDistance > 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->query->findNearestPoly(&position.x, ext, &impl_->filter, &ref, nearest);
    if (!ref) return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    // The search covers a box, whose corners lie farther out than maxDistance. With a limit of 1,
    // a point off by 0.9 on two axes is in the box but 1.27 away and is refused. onMesh is left
    // alone on failure.
    if (glm::distance(p, position) > maxDistance) return false;
    onMesh = p;
    return true;
}

bool NavigationSystem::HasMesh() {
    impl_->Process();
    return impl_->active != nullptr;
}

namespace {
// A function-local static exists from its first use, so the folder can be set before any system is
// created. It is shared by the whole process.
std::string& Folder() {
    static std::string folder;
    return folder;
}

std::string& ShippedFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

void NavigationSystem::SetBakeFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& NavigationSystem::BakeFolder() { return Folder(); }
void NavigationSystem::SetShippedBakeFolder(std::string folder) { ShippedFolder() = std::move(folder); }
const std::string& NavigationSystem::ShippedBakeFolder() { return ShippedFolder(); }

int NavigationSystem::BakeCount() const {
    return impl_->bakes;
}
int NavigationSystem::CachedMeshCount() const {
    return static_cast<int>(impl_->cache.size());
}
int NavigationSystem::PolygonCount() {
    impl_->Process();
    return impl_->active ? impl_->active->polygonCount : 0;
}

void NavigationSystem::AddSurface(NavMeshSurface* s) {
    if (s->system_ == this) return;
    s->system_ = this;
    // Baking waits for Process, so colliders that appear after the surface but before the next
    // step or query are still included.
    impl_->surfaces.push_back({s, nullptr, true});
    impl_->pending = true;
}

void NavigationSystem::RemoveSurface(NavMeshSurface* s) {
    if (s->system_ != this) return;
    s->system_ = nullptr;
    std::erase_if(impl_->surfaces, [s](const NavigationImpl::Surface& e) { return e.surface == s; });
    // Drops the surface's mesh at once if it was active, so agents do not keep walking on a level
    // that is gone.
    impl_->ChooseActive();
}

void NavigationSystem::RebakeSurface(NavMeshSurface* s) {
    // The old mesh stays in use until Process has the new one.
    for (auto& e : impl_->surfaces)
        if (e.surface == s) e.needsBake = impl_->pending = true;
}

bool NavigationSystem::SurfaceHasMesh(const NavMeshSurface* s) {
    impl_->Process();
    for (auto& e : impl_->surfaces)
        if (e.surface == s) return e.data != nullptr;
    return false;
}

void NavigationSystem::AddAgent(NavAgent* a) {
    if (a->system_ == this) return;
    a->system_ = this;
    a->crowdIndex_ = -1;
    // An agent that is disabled and enabled again starts without its earlier path.
    a->hasPath_ = false;
    a->warnedOffMesh_ = false;
    impl_->agents.push_back(a);
    // Placed at the next frame or query, once the level's geometry is baked.
}

void NavigationSystem::RemoveAgent(NavAgent* a) {
    if (a->system_ != this) return;
    // The slot is given back before the index is cleared; otherwise the crowd would keep steering
    // the others around an agent that has left.
    if (a->crowdIndex_ >= 0 && impl_->active) impl_->crowd->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->hasPath_ = false;
    a->system_ = nullptr;
    std::erase(impl_->agents, a);
}

bool NavigationSystem::SetDestination(NavAgent* a, const Vec3& target) {
    impl_->Process();
    // Does nothing for an agent that already has a slot; otherwise it lets a destination set right
    // after loading work without waiting for a frame.
    impl_->Place(a);
    if (a->crowdIndex_ < 0) {
        Log::Warning("NavAgent on '" + a->NodeName() + "': not on the navigation mesh; destination " +
                         Where(target) + " ignored",
                     a);
        return false;
    }
    return impl_->Request(a, target);
}

void NavigationSystem::ResetPath(NavAgent* a) {
    a->hasPath_ = false;
    if (a->crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a->crowdIndex_);
}

void NavigationSystem::SetVelocity(NavAgent* a, const Vec3& velocity) {
    impl_->Process();
    impl_->Place(a);
    if (a->crowdIndex_ < 0) return;
    // Cleared so that Step neither brakes for a path nor stops the agent. The velocity holds until
    // another request or ResetPath replaces it.
    a->hasPath_ = false;
    impl_->crowd->requestMoveVelocity(a->crowdIndex_, &velocity.x);
}

Vec3 NavigationSystem::Velocity(const NavAgent* a) const {
    if (a->crowdIndex_ < 0 || !impl_->active) return Vec3(0.0f);
    const float* v = impl_->crowd->getAgent(a->crowdIndex_)->vel;
    return Vec3(v[0], v[1], v[2]);
}

bool NavigationSystem::IsOnNavMesh(const NavAgent* a) {
    impl_->Process();
    // Asking can place the agent, so that the first answer after loading is already right; this is
    // why the const is cast away.
    if (a->crowdIndex_ < 0) impl_->Place(const_cast<NavAgent*>(a));
    return a->crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(a->crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationSystem::PathPending(const NavAgent* a) const {
    return impl_->Pending(a);
}

float NavigationSystem::RemainingDistance(const NavAgent* a) const {
    return impl_->Remaining(a);
}

bool NavigationSystem::Warp(NavAgent* a, const Vec3& position) {
    impl_->Process();
    // position is where the node goes, so baseOffset is taken off before the mesh is searched. If
    // no mesh is near, the node stays at position and the result is false.
    a->GetNode()->SetPosition(position);
    // Cleared before Replace, which would otherwise send the agent on to its old destination.
    a->hasPath_ = false;
    a->warnedOffMesh_ = false;
    impl_->Replace(a);
    return a->crowdIndex_ >= 0;
}

}  // namespace orrin
