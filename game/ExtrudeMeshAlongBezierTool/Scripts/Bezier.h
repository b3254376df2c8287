#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Core/Math.h"

// The editable path of the extrusion tool: cubic segments chained through
// shared anchors. Points 0, 3, 6, ... are anchors; 3k+1 and 3k+2 are the
// control points of segment k.
//
// Besides evaluation it measures arc length by dense sampling and works out
// where successive copies of a mesh fall along the whole path, so copies run
// on across segment ends without a gap. Edits that change the shape tell the
// path object through UpdateMeshEvent so it can rebuild its mesh.
class Bezier {
public:
    using Vec3 = orrin::Vec3;

    // Callbacks without arguments. Subscribing and unsubscribing build a new
    // list and swap it in, so they are safe from any thread and while the list
    // is being called; a call runs on the list as it was when it began, with
    // no lock held. (The swap takes a short lock rather than an atomic
    // shared_ptr: libstdc++'s lock bit inside that pointer is invisible to the
    // thread sanitizer, which then reports races that are not there.)
    class Callbacks {
    public:
        using Handler = std::function<void()>;

        Callbacks() = default;
        // A copied path starts without subscribers: they belong to the original.
        Callbacks(const Callbacks&) {}
        Callbacks& operator=(const Callbacks&) { return *this; }

        // The same owner may subscribe more than once; each subscription is called.
        void Subscribe(const void* owner, Handler handler);
        // Removes the owner's latest subscription; false when it has none.
        bool Unsubscribe(const void* owner);
        bool IsSubscribed(const void* owner) const;
        int Count() const;
        bool HasSubscribers() const { return Count() > 0; }
        void Invoke() const;

    private:
        struct Entry {
            const void* owner;
            Handler handler;
        };
        using List = std::vector<Entry>;
        std::shared_ptr<const List> Snapshot() const;
        mutable std::mutex mutex_;
        std::shared_ptr<const List> list_;
    };

    Callbacks UpdateMeshEvent;
    // The most rings a path lays its mesh in: far beyond any level's path,
    // short of what would run out of memory.
    static constexpr double kMaxRings = 65536;
    std::vector<int32_t> NumMeshesPerSegment;
    int32_t NumMeshes = 0;
    std::vector<Vec3> points;
    Vec3 tangent{0.0f};

    // A path without points (scene files fill it in).
    Bezier() = default;
    // One segment: startingPos, +(10, 20, 0), +(30, 20, 0), +(40, 0, 0).
    explicit Bezier(const Vec3& startingPos);

    int32_t NumPoints() const { return static_cast<int32_t>(points.size()); }
    int32_t NumSegments() const { return (NumPoints() - 4) / 3 + 1; }
    int32_t NumAnchorPoints() const { return NumSegments() + 1; }

    // ---- evaluation ----
    std::array<Vec3, 4> GetPointsInSegment(int32_t i) const;
    // t is not clamped.
    Vec3 GetPoint(const std::array<Vec3, 4>& p, float t) const;
    // t clamped to [0, 1]; unit length or zero. Also kept in `tangent`.
    Vec3 GetTangent(const std::array<Vec3, 4>& p, float t);
    Vec3 singlePoint(int32_t i) const;
    std::vector<Vec3>& GetPoints() { return points; }
    std::vector<Vec3> AnchorPoints() const;
    // Writing the anchors as a whole is an edit the mesh follows.
    void AnchorPoints(std::span<const Vec3> anchors);
    Vec3 GetCenterPivot() const;

    // ---- measuring ----
    // Per segment, the cumulative arc length at 402 samples (t = 0, then 401
    // steps of 0.0025). The sampling runs on from one segment into the next.
    std::vector<std::vector<float>> ReferenceLengths() const;
    void ReferenceLengths(std::vector<std::vector<float>>& out) const;
    // The curve parameter where a segment's table reaches `length`, to 0.0001.
    static float CalculatetValue(std::span<const float> array, float length);
    // Arc-length positions of the vertex rings of successive copies of a mesh,
    // per segment. `distinctVertexPositions` are the mesh's sorted distinct
    // depths from 0, `lengthsOfSegments` each segment's length. Sets NumMeshes
    // and NumMeshesPerSegment.
    std::vector<std::vector<float>> MeshLengthsOnCurve(const std::vector<float>& distinctVertexPositions,
                                                       const std::vector<float>& lengthsOfSegments);
    void MeshLengthsOnCurve(const std::vector<float>& distinctVertexPositions,
                            const std::vector<float>& lengthsOfSegments, std::vector<std::vector<float>>& out);

    // ---- editing ----
    void AddSegment();
    void RemoveSegment(int32_t segment);
    void MovePoint(int32_t i, const Vec3& position);
    void MoveStartingPositionOfSegment(int32_t segment, const Vec3& position);
    void PositionChanged(const Vec3& delta);
    void SetAnchorPoints(std::span<const Vec3> anchors);
    void StraightenControlPoints(int32_t segment);
    void StraightenSegment(int32_t segment, const std::string& axis);
    void StraightenCurve(const std::string& axis);
    void RotatePoints(int32_t RotationAngle);

private:
    bool CheckSegment(int32_t segment, const char* operation) const;
    void RaiseUpdateMesh() const;
};
