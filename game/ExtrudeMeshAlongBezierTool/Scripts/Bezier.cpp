/*
 * Keeps a chain of cubic segments in one flat point list, evaluates and measures it, and edits it
 * in place. To lay a mesh, ReferenceLengths tabulates arc length per segment, MeshLengthsOnCurve
 * turns segment lengths into ring distances, and CalculatetValue turns a distance back into a
 * curve parameter for GetPoint and GetTangent. Some edits raise UpdateMeshEvent themselves;
 * others, such as MovePoint and AddSegment, only change the points and leave the notice to the
 * caller.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/Bezier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Log.h"

using namespace orrin;

// ---- callbacks ----

std::shared_ptr<const Bezier::Callbacks::List> Bezier::Callbacks::Snapshot() const {
    // The lock covers only the copy of the pointer. A published list is never modified, so the
    // caller can read it after the lock is gone.
    std::lock_guard lock(mutex_);
    return list_;
}

// Works on a copy because a running Invoke may still be walking the current list; appending to
// that one could move its entries.
void Bezier::Callbacks::Subscribe(const void* owner, Handler handler) {
    std::lock_guard lock(mutex_);
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(Entry{owner, std::move(handler)});
    list_ = std::move(next);
}

bool Bezier::Callbacks::Unsubscribe(const void* owner) {
    std::lock_guard lock(mutex_);
    if (!list_) return false;
    // Searching from the back finds the latest subscription when an owner has several.
    auto it = std::find_if(list_->rbegin(), list_->rend(), [owner](const Entry& e) { return e.owner == owner; });
    if (it == list_->rend()) return false;
    auto next = std::make_shared<List>(*list_);
    // Turns the reverse iterator into a forward index: with three entries and a match on the last,
    // the distance to rend is 3, so index 2 is erased.
    next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
    list_ = std::move(next);
    return true;
}

bool Bezier::Callbacks::IsSubscribed(const void* owner) const {
    std::shared_ptr<const List> current = Snapshot();
    if (!current) return false;
    return std::any_of(current->begin(), current->end(), [owner](const Entry& e) { return e.owner == owner; });
}

int Bezier::Callbacks::Count() const {
    std::shared_ptr<const List> current = Snapshot();
    return current ? static_cast<int>(current->size()) : 0;
}

void Bezier::Callbacks::Invoke() const {
    // The snapshot keeps the handlers alive even if one of them unsubscribes.
    std::shared_ptr<const List> current = Snapshot();
    if (!current) return;
    // A handler removed during this loop is still called in this round, and one added is first
    // called in the next, so an owner must outlive a round already under way.
    for (const Entry& e : *current)
        if (e.handler) e.handler();
}

// ---- construction ----

Bezier::Bezier(const Vec3& startingPos)
    : points{startingPos, startingPos + Vec3(10, 20, 0), startingPos + Vec3(30, 20, 0),
             startingPos + Vec3(40, 0, 0)} {}

// ---- evaluation ----

std::array<Vec3, 4> Bezier::GetPointsInSegment(int32_t i) const {
    // Segment i needs points 3i to 3i+3: with 7 points, segment 1 ends at index 6 and is valid,
    // while segment 2 would need index 9. A bad index yields four zero points rather than a read
    // out of range.
    if (i < 0 || 3 * i + 3 >= NumPoints()) {
        Log::Error("Bezier: segment " + std::to_string(i) + " does not exist (the path has " +
                   std::to_string(std::max(NumSegments(), 0)) + " segments)");
        return {};
    }
    return {points[3 * i], points[3 * i + 1], points[3 * i + 2], points[3 * i + 3]};
}

Vec3 Bezier::GetPoint(const std::array<Vec3, 4>& p, float t) const {
    // Written out term by term in single precision so the arc-length tables
    // come out the same on every build.
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float a = u * u * u;
    const float b = 3.0f * u * u * t;
    const float c = 3.0f * u * t * t;
    const float d = t * t * t;
    return a * p[0] + b * p[1] + c * p[2] + d * p[3];
}

namespace {

Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

float Distance(const Vec3& a, const Vec3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// Repeated interpolation narrows four points to three and then two, and the line through the last
// two touches the curve at t. The result is also stored in the member, so a call changes the path
// object and cannot be made on a const one.
Vec3 Bezier::GetTangent(const std::array<Vec3, 4>& p, float t) {
    t = Math::Clamp01(t);
    const Vec3 a = LerpUnclamped(p[0], p[1], t);
    const Vec3 b = LerpUnclamped(p[1], p[2], t);
    const Vec3 c = LerpUnclamped(p[2], p[3], t);
    const Vec3 d = LerpUnclamped(a, b, t);
    const Vec3 e = LerpUnclamped(b, c, t);
    tangent = Math::Normalize(e - d);
    return tangent;
}

Vec3 Bezier::singlePoint(int32_t i) const {
    if (i < 0 || i >= NumPoints()) {
        Log::Error("Bezier: point " + std::to_string(i) + " does not exist (the path has " +
                   std::to_string(NumPoints()) + " points)");
        return Vec3(0.0f);
    }
    return points[i];
}

std::vector<Vec3> Bezier::AnchorPoints() const {
    std::vector<Vec3> anchors;
    for (int32_t i = 0; i < NumPoints(); i += 3) anchors.push_back(points[i]);
    return anchors;
}

// Raises the event once for the whole set, where SetAnchorPoints stays silent for callers that
// still have more to change.
void Bezier::AnchorPoints(std::span<const Vec3> anchors) {
    SetAnchorPoints(anchors);
    RaiseUpdateMesh();
}

void Bezier::SetAnchorPoints(std::span<const Vec3> anchors) {
    // Counts the indices 0, 3, 6 and so on that exist: 7 points give 3 anchors and an empty path
    // gives 0, where NumAnchorPoints would give 1.
    const int32_t count = (NumPoints() + 2) / 3;
    if (static_cast<int32_t>(anchors.size()) != count)
        Log::Warning("Bezier: " + std::to_string(anchors.size()) + " anchors given for a path of " +
                     std::to_string(count) + "; only the ones both have are set");
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(anchors.size()));
    // Control points stay where they are, so moving an anchor also changes the curve's direction
    // there.
    for (int32_t i = 0; i < n; ++i) points[3 * i] = anchors[i];
}

// The middle of the bounding box of all points, control points included, not their average;
// crowding points at one end does not pull it over.
Vec3 Bezier::GetCenterPivot() const {
    if (points.empty()) return Vec3(0.0f);
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) / 2.0f;
}

// ---- measuring ----

std::vector<std::vector<float>> Bezier::ReferenceLengths() const {
    std::vector<std::vector<float>> tables;
    ReferenceLengths(tables);
    return tables;
}

// Reuses the tables already in out, so repeated measuring can avoid new allocations.
void Bezier::ReferenceLengths(std::vector<std::vector<float>>& out) const {
    const int32_t segments = std::max(NumSegments(), 0);
    out.resize(segments);
    if (segments == 0) return;
    // The previous sample runs on across segments: the first step of a
    // segment is measured from the last sample of the one before, which lies
    // just past their shared anchor.
    Vec3 previous = points[0];
    for (int32_t k = 0; k < segments; ++k) {
        const std::array<Vec3, 4> p = GetPointsInSegment(k);
        std::vector<float>& table = out[k];
        table.clear();
        table.push_back(0.0f);
        float t = 0.0f;
        float sum = 0.0f;
        do {
            // The rounded sum is still just short of 1 after 400 additions, so a 401st step runs
            // and the last sample lies slightly beyond t = 1. Computing t by multiplication could
            // change the table's size and its lengths.
            t += 0.0025f;
            const Vec3 sample = GetPoint(p, t);
            sum += Distance(sample, previous);
            table.push_back(sum);
            previous = sample;
        } while (t < 1.0f);
    }
}

// Finds the nearest entry, picks the neighbour on the other side of length, and interpolates
// between their indices scaled to 0..1. For the table 0, 2, 6 and length 3, the nearest is index
// 1; 3 lies a quarter of the way from 2 to 6, so the result is 0.5 + 0.5 * 0.25 = 0.625.
float Bezier::CalculatetValue(std::span<const float> array, float length) {
    const size_t n = array.size();
    if (n == 0) return 0.0f;
    if (n == 1) return 0.0f;
    size_t m = 0;
    float best = std::fabs(array[0] - length);
    for (size_t i = 1; i < n; ++i) {
        const float diff = std::fabs(array[i] - length);
        // The strict comparison keeps the first of equally near entries, so a flat stretch
        // resolves to its start.
        if (diff < best) {
            best = diff;
            m = i;
        }
    }
    const float last = static_cast<float>(n - 1);
    if (array[m] == length) return static_cast<float>(m) / last;

    size_t low, high;
    if (length < array[m]) {
        // Below the first entry there is nothing to interpolate from.
        if (m == 0) return Math::RoundDigits(0.0f, 4);
        low = m - 1;
        high = m;
    } else {
        // A length past the end of the table stays at the end of the segment.
        if (m == n - 1) return Math::RoundDigits(1.0f, 4);
        low = m;
        high = m + 1;
    }
    const float span = array[high] - array[low];
    // A stretch of the table that does not grow (coincident points) has no
    // position inside it; stay at its start.
    const float fraction = span > 0.0f ? Math::Clamp01((length - array[low]) / span) : 0.0f;
    const float tLow = static_cast<float>(low) / last;
    const float tHigh = static_cast<float>(high) / last;
    return Math::RoundDigits(tLow + (tHigh - tLow) * fraction, 4);
}

std::vector<std::vector<float>> Bezier::MeshLengthsOnCurve(const std::vector<float>& distinctVertexPositions,
                                                           const std::vector<float>& lengthsOfSegments) {
    std::vector<std::vector<float>> result;
    MeshLengthsOnCurve(distinctVertexPositions, lengthsOfSegments, result);
    return result;
}

// Walks the rings of copy after copy along the path, carrying the unused rest of a segment into
// the next. With depths 0, 1, 2 and lengths 2.5 and 2, the first segment gets 0, 1, 2 and leaves
// 0.5; the next ring is 1 further on, so the second segment gets 0.5 and 1.5. Distances are
// measured from the start of their own segment.
void Bezier::MeshLengthsOnCurve(const std::vector<float>& D, const std::vector<float>& L,
                                std::vector<std::vector<float>>& out) {
    NumMeshes = 0;
    NumMeshesPerSegment.clear();
    out.clear();
    const size_t rings = D.size();
    if (rings < 2) {
        Log::Warning("Bezier: a mesh needs at least two distinct positions along the extrusion axis to be "
                     "laid along the path; nothing is placed");
        return;
    }
    out.resize(L.size());
    // A path far longer than its mesh (a hand-edited point a thousand
    // kilometres off) would lay copies until memory ran out: refused whole.
    const float meshLength = D.back() - D.front();
    double pathLength = 0;
    for (float l : L)
        if (std::isfinite(l) && l > 0) pathLength += l;
    // Estimates the ring count before placing anything: a path of 100 and a mesh of length 2 with
    // 3 rings make 50 copies of 2 new rings, or 100. A mesh without length is kept out of the
    // division.
    if (meshLength > 0 && pathLength / meshLength * static_cast<double>(rings - 1) > kMaxRings) {
        Log::Error("Bezier: the path is " + std::to_string(pathLength) + " long, more than " +
                   std::to_string(kMaxRings) + " rings of its mesh; nothing is placed");
        // Here out keeps one empty list per segment, while NumMeshesPerSegment stays empty.
        return;
    }

    size_t idx = 1;
    bool carry = false;
    float remainder = 0.0f;
    for (size_t s = 0; s < L.size(); ++s) {
        std::vector<float>& current = out[s];
        current.clear();
        // Only the very first ring of the path is placed outright; later ones come from the steps
        // between depths.
        if (s == 0) current.push_back(0.0f);
        int32_t completed = 0;
        float distance = 0.0f;
        float step = 0.0f;
        // An endless length would place rings for ever.
        const bool measurable = std::isfinite(L[s]);
        if (!measurable)
            Log::Warning("Bezier: segment " + std::to_string(s) + " has no finite length; no rings are placed in it");
        for (;;) {
            if (idx == rings) {
                ++NumMeshes;
                ++completed;
                // Restarts at 1, not 0, because a copy's first ring coincides with the last ring
                // of the copy before and is not placed twice.
                idx = 1;
            }
            step = D[idx] - D[idx - 1];
            // The first ring tried in a later segment starts from minus the rest carried over;
            // after a ring is placed, distances simply add up.
            distance = (carry ? -remainder : distance) + step;
            if (distance < 0.0f) {
                Log::Warning("currentDistance less than 0. Set Remainder to zero");
                remainder = 0.0f;
            }
            // A ring exactly at the end belongs to this segment. One that does not fit leaves idx
            // alone, so the next segment tries the same ring.
            if (measurable && distance > 0.0f && distance <= L[s]) {
                current.push_back(distance);
                carry = false;
                ++idx;
                continue;
            }
            break;
        }
        NumMeshesPerSegment.push_back(completed);
        // Taking the step back gives the last ring's position. If no ring fitted, that position is
        // still negative and the rest grows: 0.5 carried into a segment of 0.3 leaves 0.8.
        remainder = L[s] - (distance - step);
        carry = true;
    }
}

// ---- editing ----

bool Bezier::CheckSegment(int32_t segment, const char* operation) const {
    // NumSegments gives 1 for two or three points, since its division rounds toward zero, so the
    // last index is tested as well.
    if (segment >= 0 && segment < NumSegments() && 3 * segment + 3 < NumPoints()) return true;
    Log::Warning(std::string("Bezier.") + operation + ": segment " + std::to_string(segment) +
                 " does not exist (the path has " + std::to_string(std::max(NumSegments(), 0)) +
                 " segments); nothing changed");
    return false;
}

void Bezier::RaiseUpdateMesh() const {
    if (UpdateMeshEvent.HasSubscribers()) UpdateMeshEvent.Invoke();
}

void Bezier::AddSegment() {
    if (NumPoints() < 2) {
        Log::Warning("Bezier.AddSegment: the path has no direction to continue in; nothing changed");
        return;
    }
    // Each new point repeats the step between the two before it, so the segment continues straight
    // on: x values 30, 40 are followed by 50, 60, 70. The size is read afresh on each pass because
    // the new points feed the next ones.
    for (int i = 0; i < 3; ++i) {
        const size_t n = points.size();
        points.push_back(2.0f * points[n - 1] - points[n - 2]);
    }
}

void Bezier::RemoveSegment(int32_t segment) {
    if (!CheckSegment(segment, "RemoveSegment")) return;
    // Without a segment the path has nothing to evaluate and no direction to
    // grow from again.
    if (NumSegments() == 1) {
        Log::Warning("Bezier.RemoveSegment: the last segment of a path stays; nothing changed");
        return;
    }
    // Drops both control points and the end anchor, and keeps the start anchor. Removing segment 1
    // of 10 points erases 4, 5 and 6, so anchor 3 now leads into the old points 7, 8 and 9.
    const auto first = points.begin() + (3 * segment + 1);
    points.erase(first, first + 3);
}

void Bezier::MovePoint(int32_t i, const Vec3& position) {
    if (i < 0 || i >= NumPoints()) {
        Log::Warning("Bezier.MovePoint: point " + std::to_string(i) + " does not exist (the path has " +
                     std::to_string(NumPoints()) + " points); nothing changed");
        return;
    }
    points[i] = position;
}

void Bezier::MoveStartingPositionOfSegment(int32_t segment, const Vec3& position) {
    // The end anchor of the last segment counts as the start of the next one.
    if (segment < 0 || 3 * segment >= NumPoints()) {
        Log::Warning("Bezier.MoveStartingPositionOfSegment: segment " + std::to_string(segment) +
                     " does not exist (the path has " + std::to_string(std::max(NumSegments(), 0)) +
                     " segments); nothing changed");
        return;
    }
    points[3 * segment] = position;
    RaiseUpdateMesh();
}

void Bezier::PositionChanged(const Vec3& delta) {
    for (Vec3& p : points) p += delta;
}

// Turns the segment's first control point onto the line from the previous control point through
// the shared anchor, keeping its distance from the anchor. With these at (0,0,0) and (2,0,0), a
// control point at (2,3,0) moves to (5,0,0).
void Bezier::StraightenControlPoints(int32_t segment) {
    if (segment == 0) {
        Log::Warning("Bezier.StraightenControlPoints: the first segment has no segment before it; nothing changed");
        return;
    }
    if (!CheckSegment(segment, "StraightenControlPoints")) return;
    const Vec3 q2 = points[3 * segment - 1];
    const Vec3 p0 = points[3 * segment];
    const Vec3 p1 = points[3 * segment + 1];
    const Vec3 u = Math::Normalize(p0 - q2);
    points[3 * segment + 1] = p0 + u * Distance(p0, p1);
}

void Bezier::StraightenSegment(int32_t segment, const std::string& axis) {
    if (!CheckSegment(segment, "StraightenSegment")) return;
    const Vec3 p0 = points[3 * segment];
    // Runs through the end anchor, so the following segment changes shape too. An axis other than
    // X, Y or Z moves nothing, but the event is still raised.
    for (int32_t i = 3 * segment; i <= 3 * segment + 3; ++i) {
        if (axis == "Z")
            points[i].x = p0.x;
        else if (axis == "Y")
            points[i].y = p0.y;
        else if (axis == "X")
            points[i].z = p0.z;
    }
    RaiseUpdateMesh();
}

void Bezier::StraightenCurve(const std::string& axis) {
    // Order matters: each segment passes its start coordinate to its end anchor, where the next
    // begins, so the whole path takes the first anchor's value. Listeners are called once per
    // segment and once more at the end.
    for (int32_t s = 0; s < NumSegments(); ++s) StraightenSegment(s, axis);
    RaiseUpdateMesh();
}

void Bezier::RotatePoints(int32_t RotationAngle) {
    // The pivot is fixed before any point moves. A turned path can have a different bounding box,
    // so two half turns need not match one full turn of the same total angle.
    const Vec3 pivot = GetCenterPivot();
    const Quat rotation = Math::Euler(0.0f, static_cast<float>(RotationAngle), 0.0f);
    for (Vec3& p : points) p = rotation * (p - pivot) + pivot;
}
