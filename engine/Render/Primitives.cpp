#include "Render/Primitives.h"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

namespace orrin::Primitives {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Writer {
    Mesh& mesh;
    std::vector<Vec3>& v;
    std::vector<Vec3>& n;
    std::vector<Vec2>& uv;
    std::vector<uint32_t>& idx;
    explicit Writer(Mesh& m)
        : mesh(m), v(m.EditVertices()), n(m.EditNormals()), uv(m.EditUVs()), idx(m.EditIndices()) {
        v.clear();
        n.clear();
        uv.clear();
        idx.clear();
        m.EditColors().clear();
    }
    uint32_t Add(const Vec3& p, const Vec3& normal, const Vec2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        idx.push_back(a);
        idx.push_back(b);
        idx.push_back(c);
    }
    // Quad a-b-c-d going clockwise as seen from its front.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// Rings of `sides + 1` vertices (the last repeats the first for the texture
// seam), joined band by band. Each ring is given by its height, radius and the
// normal's y and radial parts. Bands that meet a pole (radius 0) get one
// triangle per segment instead of a degenerate quad.
struct Ring {
    float y, radius, ny, nr, v;
};
void Lathe(Writer& w, std::span<const Ring> rings, int sides) {
    const uint32_t base = static_cast<uint32_t>(w.v.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= sides; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            float sx = std::sin(a), cz = std::cos(a);
            Vec3 normal = Math::Normalize(Vec3(sx * r.nr, r.ny, cz * r.nr));
            w.Add(Vec3(sx * r.radius, r.y, cz * r.radius), normal,
                  Vec2(static_cast<float>(s) / static_cast<float>(sides), r.v));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(sides + 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            uint32_t a = base + static_cast<uint32_t>(i) * stride + s;  // upper ring
            uint32_t b = a + 1;
            uint32_t c = a + stride + 1;                                 // lower ring
            uint32_t d = a + stride;
            // Around the ring the angle grows towards +x, which seen from outside
            // runs right to left: a, d, c, b is the clockwise order.
            if (rings[i].radius == 0.0f)
                w.Tri(a, d, c);
            else if (rings[i + 1].radius == 0.0f)
                w.Tri(a, c, b);
            else
                w.Quad(a, d, c, b);
        }
    }
}

// A flat disc facing up (+y) or down at height y.
void Cap(Writer& w, float y, float radius, bool up, int sides) {
    const Vec3 normal(0, up ? 1.0f : -1.0f, 0);
    uint32_t centre = w.Add(Vec3(0, y, 0), normal, Vec2(0.5f, 0.5f));
    uint32_t first = static_cast<uint32_t>(w.v.size());
    for (int s = 0; s < sides; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
        float sx = std::sin(a), cz = std::cos(a);
        w.Add(Vec3(sx * radius, y, cz * radius), normal, Vec2(0.5f + 0.5f * sx, 0.5f + 0.5f * cz));
    }
    for (int s = 0; s < sides; ++s) {
        uint32_t a = first + static_cast<uint32_t>(s);
        uint32_t b = first + static_cast<uint32_t>((s + 1) % sides);
        if (up)
            w.Tri(centre, a, b);
        else
            w.Tri(centre, b, a);
    }
}

}  // namespace

void BuildCube(Mesh& out) {
    Writer w(out);
    // Each face by its normal and the two axes that span it (u to the right and
    // v up as seen from outside), so the winding comes out the same for all six.
    struct Face {
        Vec3 n, u, v;
    };
    static constexpr std::array<Face, 6> faces{{
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards -z)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    }};
    for (const Face& f : faces) {
        Vec3 c = f.n * 0.5f;
        uint32_t a = w.Add(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        uint32_t b = w.Add(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        uint32_t cc = w.Add(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        uint32_t d = w.Add(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        w.Quad(a, b, cc, d);
    }
}

void BuildSphere(Mesh& out, int longitudeSegments, int latitudeSegments) {
    longitudeSegments = std::max(3, longitudeSegments);
    latitudeSegments = std::max(2, latitudeSegments);
    Writer w(out);
    std::vector<Ring> rings(static_cast<size_t>(latitudeSegments) + 1);
    for (int i = 0; i <= latitudeSegments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(latitudeSegments);
        float polar = t * kPi;
        float r = (i == 0 || i == latitudeSegments) ? 0.0f : std::sin(polar);
        rings[static_cast<size_t>(i)] = Ring{0.5f * std::cos(polar), 0.5f * r, std::cos(polar), r, 1.0f - t};
    }
    Lathe(w, rings, longitudeSegments);
}

void BuildCylinder(Mesh& out, int sides) {
    sides = std::max(3, sides);
    Writer w(out);
    const std::array<Ring, 2> rings{{{1.0f, 0.5f, 0.0f, 1.0f, 1.0f}, {-1.0f, 0.5f, 0.0f, 1.0f, 0.0f}}};
    Lathe(w, rings, sides);
    Cap(w, 1.0f, 0.5f, true, sides);
    Cap(w, -1.0f, 0.5f, false, sides);
}

void BuildCapsule(Mesh& out, int sides, int capRings) {
    sides = std::max(3, sides);
    capRings = std::max(1, capRings);
    Writer w(out);
    std::vector<Ring> rings;
    rings.reserve(static_cast<size_t>(capRings) * 2 + 2);
    // Total height 2: hemispheres of radius 0.5 on a straight part from -0.5 to 0.5.
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= capRings; ++i) {
            int k = half == 0 ? i : capRings + i;  // 0 .. 2 * capRings, top pole to bottom pole
            float polar = static_cast<float>(k) / static_cast<float>(2 * capRings) * kPi;
            float r = (k == 0 || k == 2 * capRings) ? 0.0f : std::sin(polar);
            float y = 0.5f * std::cos(polar) + (half == 0 ? 0.5f : -0.5f);
            rings.push_back(Ring{y, 0.5f * r, std::cos(polar), r, (y + 1.0f) * 0.5f});
        }
    }
    Lathe(w, rings, sides);
}

void BuildCone(Mesh& out, int sides) {
    sides = std::max(3, sides);
    Writer w(out);
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float ny = 0.5f, nr = 1.0f;
    const float len = std::sqrt(ny * ny + nr * nr);
    // One tip vertex per segment, with the normal of the segment's middle, so
    // the point is lit like the faces around it.
    uint32_t ring = static_cast<uint32_t>(w.v.size());
    for (int s = 0; s <= sides; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
        float sx = std::sin(a), cz = std::cos(a);
        w.Add(Vec3(0.5f * sx, -0.5f, 0.5f * cz), Vec3(sx * nr, ny, cz * nr) / len,
              Vec2(static_cast<float>(s) / static_cast<float>(sides), 0.0f));
    }
    for (int s = 0; s < sides; ++s) {
        float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
        float sx = std::sin(a), cz = std::cos(a);
        uint32_t tip = w.Add(Vec3(0, 0.5f, 0), Vec3(sx * nr, ny, cz * nr) / len,
                             Vec2((static_cast<float>(s) + 0.5f) / static_cast<float>(sides), 1.0f));
        w.Tri(tip, ring + static_cast<uint32_t>(s), ring + static_cast<uint32_t>(s) + 1);
    }
    Cap(w, -0.5f, 0.5f, false, sides);
}

void BuildPlane(Mesh& out, int cells) {
    cells = std::max(1, cells);
    Writer w(out);
    const uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cells);
            float v = static_cast<float>(z) / static_cast<float>(cells);
            w.Add(Vec3(10.0f * u - 5.0f, 0.0f, 10.0f * v - 5.0f), Vec3(0, 1, 0), Vec2(u, v));
        }
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            uint32_t a = z * stride + x;
            // Seen from above (+y, with +z up the screen): a, a + stride, a + stride + 1, a + 1 go clockwise.
            w.Quad(a, a + stride, a + stride + 1, a + 1);
        }
}

void BuildQuad(Mesh& out) {
    Writer w(out);
    const Vec3 n(0, 0, -1);
    uint32_t a = w.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = w.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    uint32_t c = w.Add({0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = w.Add({0.5f, -0.5f, 0}, n, {1, 0});
    w.Quad(a, b, c, d);
}

void Build(PrimitiveType type, Mesh& out) {
    switch (type) {
        case PrimitiveType::Cube: BuildCube(out); break;
        case PrimitiveType::Sphere: BuildSphere(out); break;
        case PrimitiveType::Cylinder: BuildCylinder(out); break;
        case PrimitiveType::Capsule: BuildCapsule(out); break;
        case PrimitiveType::Cone: BuildCone(out); break;
        case PrimitiveType::Plane: BuildPlane(out); break;
        case PrimitiveType::Quad: BuildQuad(out); break;
    }
}

std::shared_ptr<Mesh> Create(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>(Name(type));
    Build(type, *mesh);
    return mesh;
}

std::shared_ptr<Mesh> Shared(PrimitiveType type) {
    // Models that fail to load stand in as a capsule, on whichever thread loads them.
    static std::mutex mutex;
    static std::array<std::shared_ptr<Mesh>, 7> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) slot = Create(type);
    return slot;
}

const char* Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cone: return "Cone";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "";
}

std::optional<PrimitiveType> FromName(std::string_view name) {
    for (int i = 0; i < 7; ++i)
        if (name == Name(static_cast<PrimitiveType>(i))) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

}  // namespace orrin::Primitives
