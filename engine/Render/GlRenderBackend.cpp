/*
 * Draws views with OpenGL 3.3, making GL copies of meshes and textures when first needed and
 * gathering items into instanced batches. After Initialise has succeeded, a frame runs from
 * BeginFrame through a DrawView per view to EndFrame and Present. Each view uploads its instances
 * first, then draws shadow map, depth, opaque items, sky and transparent items as needed. Impl
 * remembers the bound texture and the program in use, so code that changes either directly must
 * update or reset that record. Names of dead resources wait in a shared garbage list until
 * BeginFrame deletes them.
 */
#include "Render/GlRenderBackend.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Log.h"
#include "Render/GlShaderSources.h"
#include "Render/MipChain.h"

namespace orrin {
namespace {

// GL names whose owners died; deleted at the next frame while the context
// lives, forgotten once the back end (and with it the context) is gone.
struct GlGarbage {
    // Cleared by ~Impl. A mesh or texture can outlive the back end and still holds this list
    // through its shared_ptr; it then drops its names instead of queueing them for a context that
    // is gone.
    bool alive = true;
    std::vector<GLuint> buffers, arrays, textures, framebuffers, renderbuffers;
    // Needs the context to be current, which is why destructors of resources only queue names and
    // leave the deleting to BeginFrame and ~Impl.
    void Drain() {
        if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        if (!arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        if (!framebuffers.empty())
            glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
        if (!renderbuffers.empty())
            glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
        buffers.clear();
        arrays.clear();
        textures.clear();
        framebuffers.clear();
        renderbuffers.clear();
    }
};

struct GlMesh final : GpuResource {
    std::shared_ptr<GlGarbage> garbage;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0;  // joints and weights, for skinned meshes
    size_t vboBytes = 0, iboBytes = 0, skinBytes = 0;
    GLsizei indexCount = 0;
    bool drawable = false;
    // Makes no GL call of its own. The first three names are queued untested because EnsureMesh
    // generates them together; the skin buffer exists only once a skinned mesh was uploaded.
    // Without a garbage list, as for the warm-up triangle, nothing is queued and the owner has to
    // delete the names.
    ~GlMesh() override {
        if (!garbage || !garbage->alive) return;
        garbage->arrays.push_back(vao);
        garbage->buffers.push_back(vbo);
        garbage->buffers.push_back(ibo);
        if (skinVbo) garbage->buffers.push_back(skinVbo);
    }
};

// A texture, or a render target: its colour texture plus framebuffer and depth.
struct GlTexture final : GpuResource {
    std::shared_ptr<GlGarbage> garbage;
    GLuint tex = 0, fbo = 0, depth = 0;
    int width = 0, height = 0;
    bool mipmapped = false;  // holds every smaller level of its size
    bool complete = true;
    // A plain texture has only `tex`; the framebuffer and the depth buffer are added by
    // EnsureTarget, so each name is tested before it is queued.
    ~GlTexture() override {
        if (!garbage || !garbage->alive) return;
        if (tex) garbage->textures.push_back(tex);
        if (fbo) garbage->framebuffers.push_back(fbo);
        if (depth) garbage->renderbuffers.push_back(depth);
    }
};

// One interleaved vertex as it lies in the buffer: eight floats and four colour bytes, 8 x 4 + 4 =
// 36. SetUpVertexArray takes its offsets from these members, so a new field also needs an
// attribute there, and Upload has to fill it.
struct VertexGpu {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(VertexGpu) == 36);

// Per instance: the model matrix and its normal matrix, by columns.
struct InstanceGpu {
    // 25 floats, 100 bytes. Draw reaches the normal matrix through the literal offset 64, the size
    // of the model matrix, so the order and sizes of these two members must not change alone.
    float model[16];
    float normal[9];
};
static_assert(sizeof(InstanceGpu) == 100);

// Items that draw with one call: the same mesh (and, outside the shadow and
// depth passes, the same material and flags), their instances side by side.
struct Batch {
    GlMesh* mesh;
    // Points into the item list of the view being drawn. The batch vectors live on in Impl, but
    // their contents mean something only until that DrawView returns.
    const DrawItem* item;  // the material and flags of all of them
    // Position of the batch's first entry in `instances`; the batch's other instances follow it
    // without a gap.
    int first;
    int count;
};

// Skinned items each have joint matrices of their own, so they never share a call.
bool SameLook(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.receiveShadows == b.receiveShadows &&
           a.particle == b.particle && a.jointRows == b.jointRows;
}
// A strict order whose only purpose is to bring items with the same look next to each other. It
// has to compare the same fields as SameLook: one missing here would split a group, one missing
// there would merge unlike items. std::less is used because plain < promises no order between
// unrelated pointers.
bool LookBefore(const DrawItem& a, const DrawItem& b) {
    if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
    if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
    if (a.jointRows != b.jointRows) return std::less<const Vec4*>()(a.jointRows, b.jointRows);
    if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
    return a.particle < b.particle;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Flattens a driver's message to one log line. Trailing blanks go first, then anything over 400
// characters is cut, so the longest result is 403 with the dots.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > 400) text = text.substr(0, 400) + "...";
    return text;
}

// What of the standard shader a draw needs; one program per combination met.
enum VariantBit : uint32_t {
    kTextured = 1u << 0,
    kLit = 1u << 1,
    kFlat = 1u << 2,
    kShadow = 1u << 3,
    kSoft = 1u << 4,
    kDepthFade = 1u << 5,
    kSoftDot = 1u << 6,
    kSkinned = 1u << 20,  // the skinned vertex stage
};
// The fields sit above the single bits and must not overlap: fog in 7 and 8, blend in 9 and 10,
// lights in 11 to 13. A lit item with two lights, fog mode 1 and blend mode 0 has the key 2 + 128
// + 4096 = 4226.
constexpr int kFogShift = 7;     // two bits: the fog mode
constexpr int kBlendShift = 9;   // two bits: the blend mode
constexpr int kLightShift = 11;  // three bits: how many lights

// GLSL wants #version ahead of everything else, so the defines go between it and the shared body.
// Each name is always defined, as 0 when off. kSkinned is left out because it changes the vertex
// stage, which FindStandard chooses from the key.
std::string VariantSource(uint32_t key) {
    std::string src = "#version 330 core\n";
    auto define = [&](const char* name, uint32_t value) {
        src += "#define ";
        src += name;
        src += ' ';
        src += std::to_string(value);
        src += '\n';
    };
    define("TEXTURED", (key & kTextured) ? 1 : 0);
    define("LIT", (key & kLit) ? 1 : 0);
    define("FLAT", (key & kFlat) ? 1 : 0);
    define("SHADOW", (key & kShadow) ? 1 : 0);
    define("SOFT", (key & kSoft) ? 1 : 0);
    define("DEPTH_FADE", (key & kDepthFade) ? 1 : 0);
    define("SOFT_DOT", (key & kSoftDot) ? 1 : 0);
    define("LIGHTS", (key >> kLightShift) & 7u);
    define("FOG_MODE", (key >> kFogShift) & 3u);
    define("BLEND", (key >> kBlendShift) & 3u);
    src += gl::kStandardFragmentBody;
    return src;
}

struct StandardProgram {
    uint32_t key = 0;
    GLuint id = 0;
    // GL keeps uniform values in the program object, so they survive a switch to another program
    // and back. Views are numbered from 1, so the 0 here makes a new program receive its view
    // uniforms on first use.
    uint64_t viewStamp = 0;  // the view whose uniforms it holds
    GLint viewProj, shadowMatrix, texST, shadowNormalBias;
    GLint color, mainTex;
    GLint lightDir, lightColor, ambientSky, ambientGround;
    GLint shadowMap, shadowStrength, shadowBias, shadowTexel, shadowFade;
    GLint fogParams, fogColor, cameraPos;
    GLint depthFade, sceneDepth, viewSize, clip;
    GLint joints = -1;
    // Linking fixes the locations, so one lookup per program is enough. A uniform that this
    // variant does not use gives -1, which the glUniform calls ignore; that is why SetViewUniforms
    // can set the whole list for any variant.
    void Locate() {
        auto L = [this](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = L("uViewProj");
        shadowMatrix = L("uShadowMatrix");
        texST = L("uTexST");
        shadowNormalBias = L("uShadowNormalBias");
        color = L("uColor");
        mainTex = L("uMainTex");
        lightDir = L("uLightDir");
        lightColor = L("uLightColor");
        ambientSky = L("uAmbientSky");
        ambientGround = L("uAmbientGround");
        shadowMap = L("uShadowMap");
        shadowStrength = L("uShadowStrength");
        shadowBias = L("uShadowBias");
        shadowTexel = L("uShadowTexel");
        shadowFade = L("uShadowFade");
        fogParams = L("uFogParams");
        fogColor = L("uFogColor");
        cameraPos = L("uCameraPos");
        depthFade = L("uDepthFade");
        sceneDepth = L("uSceneDepth");
        viewSize = L("uViewSize");
        clip = L("uClip");
        joints = L("uJoints");
    }
};

struct DepthProgram {
    GLuint id = 0;
    GLint viewProj;
    GLint joints = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint right, up, forward, top, horizon, ground;
};

// Only the main unit changes from draw to draw, and BindMain tracks it. The shadow and depth units
// are bound once per view in DrawView, which makes the main unit active again afterwards.
constexpr GLint kUnitMain = 0, kUnitShadow = 1, kUnitDepth = 2;

}  // namespace

struct GlRenderBackend::Impl {
    GlRenderBackend* self = nullptr;
    std::shared_ptr<GlGarbage> garbage = std::make_shared<GlGarbage>();
    // Set as the last step of Initialise. While it is false, DrawView, ReadPixels and the
    // destructor make no GL calls.
    bool ready = false;
    // Built the first time a draw needs them; id 0 for one that did not build.
    std::vector<StandardProgram> standard;
    // The last program passed to glUseProgram, or 0 when that is not known; 0 forces the next use
    // to bind.
    GLuint currentProgram = 0;
    // The view being drawn, for the uniforms of programs first used in it.
    struct ViewState {
        // The packet belongs to the caller of DrawView, so this pointer is good only while that
        // call runs.
        const ViewPacket* view = nullptr;
        bool shadowOn = false;
        int width = 1, height = 1;
        uint64_t serial = 0;
    } viewState;
    DepthProgram depth;
    DepthProgram depthSkinned;  // built when a skinned caster first needs it
    // Remembers the attempt, not its success, so a program that fails to build is reported once
    // instead of being compiled again for each caster.
    bool depthSkinnedTried = false;
    SkyProgram sky;
    GLuint emptyVao = 0;

    GLuint screenFbo = 0, screenColor = 0, screenDepth = 0;
    int screenW = 0, screenH = 0;
    bool screenBroken = false;
    // With anti-aliasing the frame is drawn into multisampled buffers and
    // resolved into the screen target when it is shown or read.
    bool software = false;     // llvmpipe and friends
    int requestedSamples = 0;  // as asked: an unavailable count is tried (and reported) once
    // `wantSamples` is the goal and `samples` the count in force. They differ until
    // EnsureMultisample has run; a `samples` of 0 means that drawing goes to the plain target.
    int wantSamples = 0, samples = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    // Straight into the window's back buffer (framebuffer 0): asked for, and
    // taken for the frame being drawn.
    bool toWindow = false, frameToWindow = false;
    // Where the finished full-size picture ends up. The result is also 0, the window, when the
    // off-screen target could not be made, because screenFbo is then 0.
    GLuint ScreenFbo() const { return frameToWindow ? 0 : screenFbo; }
    // Where full-size drawing goes. With multisampling this is not the readable picture: Resolve
    // has to run before anything is shown or read from ScreenFbo.
    GLuint DrawFbo() const { return samples > 1 ? msFbo : ScreenFbo(); }

    // Below full resolution the screen cameras draw into this smaller target,
    // stretched over the screen target when the frame's views are done.
    float resolutionScale = 1;
    GLuint lowFbo = 0, lowColor = 0, lowDepth = 0;
    int lowW = 0, lowH = 0;
    bool lowBroken = false;
    bool lowDrawn = false;  // this frame, not yet stretched
    bool UseLow() const { return resolutionScale < 1 && lowFbo && !lowBroken; }

    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowRes = 0;
    // What the map holds: the camera it was drawn for (0: nothing yet) and the light's matrix.
    uint64_t shadowKey = 0;
    Mat4 shadowDrawn{1.0f};

    GLuint depthFbo = 0, depthTex = 0;
    int depthW = 0, depthH = 0;

    std::vector<VertexGpu> vertexScratch;
    std::vector<uint8_t> skinScratch;
    std::vector<uint8_t> pixelScratch;
    std::vector<uint8_t> mipScratch[2];
    // Counts each time a mesh buffer gets new storage. Instance buffers are not counted, and
    // refilling a buffer that is large enough adds nothing.
    int allocations = 0;

    // Instances of one view, written to one of a few buffers in turn so a
    // view never waits for the previous one to finish reading.
    static constexpr int kRing = 3;
    GLuint instanceVbo[kRing] = {};
    size_t instanceBytes[kRing] = {};
    int ring = 0;
    GLuint currentInstances = 0;
    std::vector<InstanceGpu> instances;
    std::vector<Batch> casterBatches, opaqueBatches, transparentBatches, warmBatches;
    // Looks drawn once so far (program and texture), ahead of play or in it:
    // sorted, so a look is warmed at most once.
    std::vector<uint64_t> warmed;
    // What they are drawn with: one triangle over the view, wound both ways
    // so culling leaves one; made with the context, so no mesh store is made in play.
    GlMesh warmTriangle;
    int programsBuilt = 0, looksWarmed = 0;
    std::vector<uint32_t> order;
    struct Group {
        // `start` and `count` are a range of `order`; `rank` is the lowest item index in that
        // range, by which BuildOpaqueBatches puts the groups in drawing order.
        uint32_t start, count, rank;
    };
    std::vector<Group> groups;

    // Currently bound, to skip redundant binds within a view.
    GLuint boundTexture = 0;

    // Pass timing: GL_TIME_ELAPSED queries, a few frames of them in turn, so
    // a frame's results are read only once the driver has long finished it.
    static constexpr int kTimedFrames = 4, kQueriesPerFrame = 24;
    struct TimedFrame {
        GLuint queries[kQueriesPerFrame] = {};
        RenderPass passes[kQueriesPerFrame] = {};
        int used = 0;
    };
    bool timing = false;
    bool passOpen = false;
    int timedFrame = 0;
    TimedFrame timed[kTimedFrames];
    PassTimes timesReady;
    bool timesFresh = false;

    // Moves on to the next of the four slots and collects what was recorded in it four frames ago,
    // before the slot is used again. A pass still open is closed first, because its query belongs
    // to the slot being left.
    void StartTimedFrame() {
        if (!timing) return;
        if (passOpen) {
            glEndQuery(GL_TIME_ELAPSED);
            passOpen = false;
            ++timed[timedFrame].used;
        }
        timedFrame = (timedFrame + 1) % kTimedFrames;
        TimedFrame& f = timed[timedFrame];
        if (f.used > 0) {
            PassTimes t;
            for (int i = 0; i < f.used; ++i) {
                GLuint64 ns = 0;
                // GL_QUERY_RESULT waits when the result is not there yet, which would stall the
                // frame; the age of the slot is what avoids that wait.
                glGetQueryObjectui64v(f.queries[i], GL_QUERY_RESULT, &ns);
                // Nanoseconds become milliseconds, and passes of the same kind add up: two opaque
                // passes of 1,500,000 ns each are reported as 3 ms.
                t.ms[static_cast<int>(f.passes[i])] += static_cast<double>(ns) * 1e-6;
            }
            timesReady = t;
            timesFresh = true;
        }
        f.used = 0;
    }
    void BeginPass(RenderPass pass) {
        // GL allows one GL_TIME_ELAPSED query at a time, so a pass begun while another is open
        // gets no query of its own.
        if (!timing || passOpen) return;
        TimedFrame& f = timed[timedFrame];
        // Past 24 passes in a frame the rest go unmeasured. passOpen stays false for them, so the
        // matching EndPass does nothing.
        if (f.used >= kQueriesPerFrame) return;
        f.passes[f.used] = pass;
        glBeginQuery(GL_TIME_ELAPSED, f.queries[f.used]);
        passOpen = true;
    }
    void EndPass() {
        if (!passOpen) return;
        glEndQuery(GL_TIME_ELAPSED);
        passOpen = false;
        ++timed[timedFrame].used;
    }

    // Needs the context to be current. The garbage list is emptied and then marked dead before the
    // members go, so resources destroyed later cannot queue names that nobody would delete. Names
    // still 0 are ignored by the glDelete calls for framebuffers, textures, renderbuffers, arrays
    // and buffers.
    ~Impl() {
        if (!ready) return;
        garbage->Drain();
        garbage->alive = false;
        GLuint fbos[] = {screenFbo, shadowFbo, depthFbo, msFbo, lowFbo};
        glDeleteFramebuffers(5, fbos);
        GLuint texs[] = {screenColor, shadowTex, depthTex, lowColor};
        glDeleteTextures(4, texs);
        GLuint rbs[] = {screenDepth, msColor, msDepth, lowDepth};
        glDeleteRenderbuffers(4, rbs);
        glDeleteVertexArrays(1, &emptyVao);
        // The warm-up triangle has no garbage list, so its destructor does nothing and its names
        // have to be deleted by hand.
        glDeleteVertexArrays(1, &warmTriangle.vao);
        GLuint warmBuffers[] = {warmTriangle.vbo, warmTriangle.ibo};
        glDeleteBuffers(2, warmBuffers);
        glDeleteBuffers(kRing, instanceVbo);
        // Queries are generated when timing is first turned on, for all slots together, so the
        // first name tells whether there are any.
        if (timed[0].queries[0])
            for (TimedFrame& f : timed) glDeleteQueries(kQueriesPerFrame, f.queries);
        for (const StandardProgram& p : standard)
            if (p.id) glDeleteProgram(p.id);
        if (depth.id) glDeleteProgram(depth.id);
        if (depthSkinned.id) glDeleteProgram(depthSkinned.id);
        if (sky.id) glDeleteProgram(sky.id);
    }

    // ---- resources ----

    GlMesh* EnsureMesh(const Mesh& mesh) {
        // Gives the mesh's GL copy, made or refreshed when needed, or null when the mesh cannot be
        // drawn. The copy is stored in the mesh itself, so it dies with the mesh.
        auto& gpu = mesh.Gpu();
        // The id check has to come before the cast: a resource left by another back end is of an
        // unknown type here and is replaced, not reused.
        auto* res = gpu && gpu->backend == self->Id() ? static_cast<GlMesh*>(gpu.get()) : nullptr;
        if (!res) {
            auto fresh = std::make_unique<GlMesh>();
            fresh->backend = self->Id();
            fresh->garbage = garbage;
            glGenVertexArrays(1, &fresh->vao);
            glGenBuffers(1, &fresh->vbo);
            glGenBuffers(1, &fresh->ibo);
            SetUpVertexArray(*fresh);
            res = fresh.get();
            gpu = std::move(fresh);
        }
        if (res->version != mesh.Version()) Upload(mesh, *res);
        return res->drawable ? res : nullptr;
    }

    // The vertex layout every mesh shares; instance attributes point into
    // the view's instance buffer per batch.
    static void SetUpVertexArray(GlMesh& m) {
        // The vertex array must be bound first. It records the index buffer binding, and each
        // glVertexAttribPointer call records the vertex buffer bound at that moment, so Draw later
        // needs only the vertex array for the mesh's own data.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const GLsizei stride = sizeof(VertexGpu);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(VertexGpu, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(VertexGpu, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(VertexGpu, u)));
        glEnableVertexAttribArray(3);
        // GL_TRUE scales the bytes, so the shader receives 255 as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(VertexGpu, r)));
        // Locations 4 to 7 take the columns of the model matrix and 8 to 10 those of the normal
        // matrix. Divisor 1 steps them once per instance instead of once per vertex. Their
        // pointers are left unset here, since Draw sets them for each batch.
        for (GLuint loc = 4; loc <= 10; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }

    void Upload(const Mesh& mesh, GlMesh& res) {
        // Recorded before the check, so a broken mesh is not validated again on each draw, only
        // after it has changed.
        res.version = mesh.Version();
        std::string why = mesh.Validate();
        if (!why.empty()) {
            if (!mesh.reportedBroken) Log::Error("Mesh '" + mesh.Name() + "' cannot be drawn: " + why);
            // The flag is kept on the mesh and cleared by a good upload: the error appears once,
            // and again only if the mesh was repaired and then broken anew.
            mesh.reportedBroken = true;
            res.drawable = false;
            return;
        }
        mesh.reportedBroken = false;
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.UVs();
        const auto& col = mesh.Colors();
        vertexScratch.resize(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            VertexGpu& v = vertexScratch[i];
            v.px = pos[i].x;
            v.py = pos[i].y;
            v.pz = pos[i].z;
            // Missing attributes get defaults vertex by vertex, so arrays shorter than the
            // positions are padded: normals point up, texture coordinates are zero and colours
            // take the default Color.
            const Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
            const Vec2 t = i < uv.size() ? uv[i] : Vec2(0.0f);
            v.u = t.x;
            v.v = t.y;
            const Color c = i < col.size() ? col[i] : Color{};
            v.r = ToByte(c.r);
            v.g = ToByte(c.g);
            v.b = ToByte(c.b);
            v.a = ToByte(c.a);
        }
        const auto& idx = mesh.Indices();
        const size_t vbytes = vertexScratch.size() * sizeof(VertexGpu);
        const size_t ibytes = idx.size() * sizeof(uint32_t);
        const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        // Binding an index buffer changes whichever vertex array is bound. Without this line the
        // calls below would attach this mesh's indices to the mesh drawn before it.
        glBindVertexArray(res.vao);
        glBindBuffer(GL_ARRAY_BUFFER, res.vbo);
        if (vbytes > res.vboBytes) {
            // A mesh that grew once will likely grow again: leave room.
            const size_t cap =
                res.vboBytes > 0 || mesh.IsDynamic() ? std::max(vbytes, res.vboBytes * 3 / 2) : vbytes;
            // A first upload gets exactly its size. Afterwards a buffer of 3600 bytes (100
            // vertices) that needs 3636 grows to 5400, so the following additions fit without new
            // storage.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, usage);
            res.vboBytes = cap;
            ++allocations;
        }
        // Writes only the part in use. Bytes of an earlier, larger version may remain behind it,
        // but the indices of the current version do not reach them.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertexScratch.data());
        if (ibytes > res.iboBytes) {
            const size_t cap =
                res.iboBytes > 0 || mesh.IsDynamic() ? std::max(ibytes, res.iboBytes * 3 / 2) : ibytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, usage);
            res.iboBytes = cap;
            ++allocations;
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
        if (mesh.IsSkinned()) UploadSkin(mesh, res);
        res.indexCount = static_cast<GLsizei>(idx.size());
        // Fewer than three indices make no triangle; EnsureMesh then returns null, and the batch
        // builders skip the mesh.
        res.drawable = res.indexCount >= 3;
    }

    // Joints (four bytes) and weights (four floats) per vertex, in a buffer of
    // their own; vertices past the skin's end take joint 0 at full weight.
    void UploadSkin(const Mesh& mesh, GlMesh& res) {
        // Four bytes and four floats, 20 in all. The weights start at byte 4, which the attribute
        // pointer below states as a literal.
        struct SkinGpu {
            uint8_t j[4];
            float w[4];
        };
        static_assert(sizeof(SkinGpu) == 20);
        const auto& joints = mesh.Joints();
        const auto& weights = mesh.Weights();
        const size_t n = mesh.Vertices().size();
        skinScratch.resize(n * sizeof(SkinGpu));
        for (size_t i = 0; i < n; ++i) {
            SkinGpu v{{0, 0, 0, 0}, {1, 0, 0, 0}};
            if (i < joints.size()) {
                for (int k = 0; k < 4; ++k) {
                    // Keeps the index under kMaxSkinJoints, the same limit that SetJoints puts on
                    // the number of matrices it sends.
                    v.j[k] = std::min<uint8_t>(joints[i][k], kMaxSkinJoints - 1);
                    v.w[k] = weights[i][k];
                }
            }
            std::memcpy(&skinScratch[i * sizeof(SkinGpu)], &v, sizeof v);
        }
        glBindVertexArray(res.vao);
        // Attributes 11 and 12 are enabled only for meshes that get a skin, and set up only once:
        // the pointers refer to the buffer's name, so they stay right when glBufferData later
        // gives it larger storage.
        if (!res.skinVbo) {
            glGenBuffers(1, &res.skinVbo);
            glBindBuffer(GL_ARRAY_BUFFER, res.skinVbo);
            glEnableVertexAttribArray(11);
            glVertexAttribIPointer(11, 4, GL_UNSIGNED_BYTE, sizeof(SkinGpu), reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(12);
            glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, sizeof(SkinGpu), reinterpret_cast<void*>(4));
        }
        glBindBuffer(GL_ARRAY_BUFFER, res.skinVbo);
        if (skinScratch.size() > res.skinBytes) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skinScratch.size()), nullptr,
                         GL_STATIC_DRAW);
            res.skinBytes = skinScratch.size();
            ++allocations;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(skinScratch.size()), skinScratch.data());
    }

    // Works on the texture bound to the active unit, so the caller binds first. `mipmapped` has to
    // be true only when the smaller levels exist: a mipmap filter on a texture without them makes
    // it incomplete. Trilinear filtering therefore falls back to linear when it is false.
    void ApplySampling(const Texture& t, bool mipmapped) {
        GLint minF = GL_LINEAR, magF = GL_LINEAR;
        if (t.filter == FilterMode::Point) minF = magF = GL_NEAREST;
        if (t.filter == FilterMode::Trilinear && mipmapped) minF = GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
        const GLint wrap = t.wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Finds or makes the GL name only. Storage and contents are the business of EnsureTexture or
    // EnsureTarget, which compare versions to see whether there is anything to do.
    GlTexture* Resource(const Texture& t) {
        auto& gpu = t.Gpu();
        auto* res = gpu && gpu->backend == self->Id() ? static_cast<GlTexture*>(gpu.get()) : nullptr;
        if (!res) {
            auto fresh = std::make_unique<GlTexture>();
            fresh->backend = self->Id();
            fresh->garbage = garbage;
            glGenTextures(1, &fresh->tex);
            res = fresh.get();
            gpu = std::move(fresh);
        }
        return res;
    }

    // Gives the GL name of any texture, uploading it when its version has moved. The result is 0
    // only for a render target that cannot be drawn into. An upload changes the main unit's
    // binding, so callers fetch the name first and call BindMain afterwards.
    GLuint EnsureTexture(const Texture& t) {
        if (t.IsRenderTarget()) {
            GlTexture* rt = EnsureTarget(static_cast<const RenderTexture&>(t));
            return rt ? rt->tex : 0;
        }
        GlTexture* res = Resource(t);
        if (res->version == t.Version()) return res->tex;
        res->version = t.Version();
        const Bitmap& img = t.Pixels();
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, res->tex);
        boundTexture = res->tex;
        if (img.IsEmpty()) {
            // A texture without pixels becomes one white texel, which leaves the material's colour
            // as it is when the two are multiplied.
            const uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
            res->width = res->height = 1;
            ApplySampling(t, false);
            return res->tex;
        }
        // Pictures are stored top row first; GL wants the bottom row first so
        // that (0, 0) is the picture's bottom-left corner.
        const size_t row = static_cast<size_t>(img.width) * 4;
        // The rows are reversed while copying: in a picture 3 high, row 0 goes to row 2.
        // UploadMips reads the result from the same scratch buffer, so nothing may overwrite it in
        // between.
        pixelScratch.resize(row * static_cast<size_t>(img.height));
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&pixelScratch[static_cast<size_t>(img.height - 1 - y) * row],
                        &img.rgba[static_cast<size_t>(y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // An unchanged size lets the new pixels go into the storage already there; only a new size
        // needs glTexImage2D.
        const bool resized = res->width != img.width || res->height != img.height;
        if (!resized)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixelScratch.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixelScratch.data());
        res->width = img.width;
        res->height = img.height;
        const bool mips = t.filter == FilterMode::Trilinear;
        // The levels need storage of their own when the size is new, and also when this texture
        // was uploaded before without them.
        if (mips) UploadMips(img.width, img.height, resized || !res->mipmapped);
        // Tells whether the levels have storage, not whether they are current. After a switch away
        // from trilinear they keep old pixels, which are not sampled then, and a switch back can
        // refill them in place.
        res->mipmapped = mips || (res->mipmapped && !resized);
        ApplySampling(t, mips);
        return res->tex;
    }

    // The smaller levels of the picture in pixelScratch, made here rather
    // than with glGenerateMipmap (see MipChain.h).
    void UploadMips(int width, int height, bool resized) {
        const uint8_t* above = pixelScratch.data();
        const int levels = MipLevelCount(width, height);
        for (int level = 1; level < levels; ++level) {
            const int w = MipSize(width, level), h = MipSize(height, level);
            // Each level is made from the one above it, so source and destination must differ. The
            // two buffers alternate: level 1 is written to buffer 1, and level 2 reads that one
            // and writes buffer 0.
            std::vector<uint8_t>& out = mipScratch[level & 1];
            out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            HalveRgba(above, MipSize(width, level - 1), MipSize(height, level - 1), 0, h, out.data());
            if (resized)
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            else
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            above = out.data();
        }
    }

    GlTexture* EnsureTarget(const RenderTexture& rt) {
        GlTexture* res = Resource(rt);
        // A target that failed keeps its version and `complete` = false, so later calls give null
        // at once, without trying or logging again until the render texture changes.
        if (res->version == rt.Version() && res->fbo) return res->complete ? res : nullptr;
        res->version = rt.Version();
        res->width = rt.Width();
        res->height = rt.Height();
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, res->tex);
        boundTexture = res->tex;
        // The null pointer reserves storage only, and its contents are undefined. That is why a
        // complete target is cleared below: it may be sampled before a camera has drawn into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, res->width, res->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        ApplySampling(rt, false);
        if (!res->fbo) glGenFramebuffers(1, &res->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, res->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, res->tex, 0);
        // DepthBits acts as a switch here: any positive number gives the same format, 24 bits of
        // depth with 8 of stencil.
        if (rt.DepthBits() > 0) {
            if (!res->depth) glGenRenderbuffers(1, &res->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, res->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, res->width, res->height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      res->depth);
        }
        res->complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!res->complete) {
            Log::Error("Render texture '" + rt.Name() + "' (" + std::to_string(res->width) + "x" +
                       std::to_string(res->height) + ") cannot be drawn into");
        } else {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | (rt.DepthBits() > 0 ? GL_DEPTH_BUFFER_BIT : 0));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        return res->complete ? res : nullptr;
    }

    // The screen's size and its multisampled buffers; the off-screen target
    // only once a frame is drawn off-screen (`target`): frames drawn into the
    // window have no use for its 4 MB at 540 x 960.
    void EnsureScreen(int w, int h, bool target) {
        // A window can report a size of 0, for instance while minimised, and a framebuffer with an
        // attachment of no size is incomplete.
        w = std::max(1, w);
        h = std::max(1, h);
        if (screenBroken) return;
        const bool same = w == screenW && h == screenH && wantSamples == samples;
        if (same && (screenFbo || !target)) return;
        screenW = w;
        screenH = h;
        if (!target) {
            if (screenFbo) {  // of the old size: made again when next needed
                glDeleteFramebuffers(1, &screenFbo);
                glDeleteTextures(1, &screenColor);
                glDeleteRenderbuffers(1, &screenDepth);
                // The names have to be zeroed too: ScreenFbo, Present and the creation below all
                // take a nonzero screenFbo to mean that the target exists.
                screenFbo = screenColor = screenDepth = 0;
            }
            EnsureMultisample();
            return;
        }
        if (!screenFbo) {
            glGenFramebuffers(1, &screenFbo);
            glGenTextures(1, &screenColor);
            glGenRenderbuffers(1, &screenDepth);
        }
        glBindTexture(GL_TEXTURE_2D, screenColor);
        // This bind goes around BindMain, so the record is updated by hand; with a stale record
        // BindMain could skip a bind that is needed.
        boundTexture = screenColor;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, screenDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Draw straight into the window instead; captures then read its back buffer.
            Log::Error("The off-screen screen target cannot be made; drawing to the window directly");
            // From here on EnsureScreen returns early. With screenFbo and `samples` at 0, both
            // ScreenFbo and DrawFbo name the window, and Present finds nothing to copy.
            screenBroken = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &screenFbo);
            screenFbo = 0;
            samples = 0;
            return;
        }
        // Comes last because the multisampled buffers take their size from screenW and screenH.
        EnsureMultisample();
    }

    void EnsureLowRes() {
        // Has to follow EnsureScreen, whose size it scales. A screen of 540 x 960 at scale 0.5
        // gives a target of 270 x 480, and no side falls below one pixel.
        if (resolutionScale >= 1 || lowBroken) return;
        const int w =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(screenW) * resolutionScale)));
        const int h =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(screenH) * resolutionScale)));
        if (lowFbo && w == lowW && h == lowH) return;
        lowW = w;
        lowH = h;
        if (!lowFbo) {
            glGenFramebuffers(1, &lowFbo);
            glGenTextures(1, &lowColor);
            glGenRenderbuffers(1, &lowDepth);
        }
        glBindTexture(GL_TEXTURE_2D, lowColor);
        boundTexture = lowColor;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, lowDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, lowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lowColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, lowDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("The reduced-resolution target cannot be made; drawing at full resolution");
            // Makes UseLow false, so the screen cameras draw at full size and the failed target is
            // not tried again.
            lowBroken = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
    }

    // The smaller picture over the whole screen target, smoothed.
    void StretchLow() {
        // Set by DrawView when a screen camera used the small target. Clearing it here makes the
        // stretch happen once per frame at most; a second one would wipe out what was drawn over
        // the picture since.
        if (!lowDrawn) return;
        lowDrawn = false;
        BeginPass(RenderPass::Stretch);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFbo());
        glBlitFramebuffer(0, 0, lowW, lowH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        EndPass();
    }

    void EnsureMultisample() {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The driver's limit wins: 8 wanted with a limit of 4 gives 4.
        const int want = std::min(wantSamples, static_cast<int>(maxSamples));
        // Reset first, so each early way out leaves drawing on the plain target. Existing
        // multisampled buffers are then kept, just not used.
        samples = 0;
        if (want <= 1) return;
        if (!msFbo) {
            glGenFramebuffers(1, &msFbo);
            glGenRenderbuffers(1, &msColor);
            glGenRenderbuffers(1, &msDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, screenW, screenH);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH24_STENCIL8, screenW, screenH);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Anti-aliasing with " + std::to_string(want) +
                       " samples is not available; drawing without");
            // Giving up the goal makes it equal to `samples` again, so EnsureScreen sees nothing
            // to change and does not repeat the failed attempt each frame.
            wantSamples = 0;
        } else {
            samples = want;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
    }

    // The multisampled picture into the readable screen target.
    void Resolve() {
        if (samples <= 1) return;
        BeginPass(RenderPass::Resolve);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ScreenFbo());
        // GL resolves samples only between areas of equal size, so source and destination are both
        // the screen's size. Any scaling to the window is left to a second copy in Present.
        glBlitFramebuffer(0, 0, screenW, screenH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        EndPass();
    }

    void EnsureShadowMap(int res) {
        if (res == shadowRes && shadowFbo) return;
        shadowRes = res;
        // New storage holds no shadows. Without the reset, DrawView could take the empty map for
        // the one kept from an earlier frame.
        shadowKey = 0;
        if (!shadowFbo) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowTex);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        boundTexture = shadowTex;
        // Sixteen bits hold the light's depth range to a few millimetres, in half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, res, res, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the outcome of the depth test instead of the depth,
        // and linear filtering then blends neighbouring outcomes, which softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, and GL 3.3 counts a framebuffer as incomplete when its
        // draw or read buffer names one that is missing.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    void EnsureDepthTarget(int w, int h) {
        if (w == depthW && h == depthH && depthFbo) return;
        depthW = w;
        depthH = h;
        if (!depthFbo) {
            glGenFramebuffers(1, &depthFbo);
            glGenTextures(1, &depthTex);
        }
        glBindTexture(GL_TEXTURE_2D, depthTex);
        boundTexture = depthTex;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // Nearest, because a blend of two depths across an edge would be a distance at which there
        // is no surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, depthFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    void BindMain(GLuint tex) {
        // Most neighbouring draws share a texture, so the comparison saves the bind. It is only as
        // good as the record, which DrawView resets to 0 before the draws of a view.
        if (tex == boundTexture) return;
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture = tex;
    }

    // ---- passes ----

    // ---- batches ----

    int AddInstance(const DrawItem& item) {
        InstanceGpu inst;
        std::memcpy(inst.model, &item.model[0][0], sizeof inst.model);
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // a scale of (2, 1, 1) multiplies a normal's x by 0.5, not by 2.
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
        std::memcpy(inst.normal, &n[0][0], sizeof inst.normal);
        instances.push_back(inst);
        return static_cast<int>(instances.size() - 1);
    }

    // Shadow casters: one call per mesh.
    void BuildCasterBatches(std::span<const DrawItem> items) {
        casterBatches.clear();
        order.resize(items.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts indices, not items, so the packet is left untouched. Material plays no part, since
        // these passes write depth only. The final a < b gives ties a fixed order.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (items[a].mesh != items[b].mesh) return std::less<const Mesh*>()(items[a].mesh, items[b].mesh);
            if (items[a].jointRows != items[b].jointRows)
                return std::less<const Vec4*>()(items[a].jointRows, items[b].jointRows);
            return a < b;
        });
        for (size_t i = 0; i < order.size();) {
            size_t j = i;
            while (j < order.size() && items[order[j]].mesh == items[order[i]].mesh &&
                   items[order[j]].jointRows == items[order[i]].jointRows)
                ++j;
            if (GlMesh* m = EnsureMesh(*items[order[i]].mesh)) {
                // `first` is read before the instances are added, so it is the position of the
                // first of them. A mesh that cannot be drawn adds no instances, which keeps the
                // positions of later batches right.
                Batch b{m, &items[order[i]], static_cast<int>(instances.size()), static_cast<int>(j - i)};
                for (size_t k = i; k < j; ++k) AddInstance(items[order[k]]);
                casterBatches.push_back(b);
            }
            i = j;
        }
    }

    // Opaque items: one call per look; looks drawn in the order of their
    // nearest item, instances front to back, so depth testing still skips
    // most hidden pixels.
    void BuildOpaqueBatches(std::span<const DrawItem> items) {
        opaqueBatches.clear();
        groups.clear();
        order.resize(items.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // Ties keep the packet's order, and the packet lists opaque items nearest first. The first
        // index of a group is therefore its nearest item, which the grouping below relies on.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (LookBefore(items[a], items[b])) return true;
            if (LookBefore(items[b], items[a])) return false;
            return a < b;
        });
        for (uint32_t i = 0; i < order.size();) {
            uint32_t j = i;
            while (j < order.size() && SameLook(items[order[j]], items[order[i]])) ++j;
            // For the looks A B A C B this gives A (rank 0, two items), B (rank 1, two) and C
            // (rank 3, one). Sorted by rank they draw as A, B, C, each in a single call.
            groups.push_back(Group{i, j - i, order[i]});
            i = j;
        }
        std::sort(groups.begin(), groups.end(),
                  [](const Group& a, const Group& b) { return a.rank < b.rank; });
        for (const Group& g : groups) {
            GlMesh* m = EnsureMesh(*items[order[g.start]].mesh);
            if (!m) continue;
            Batch b{m, &items[order[g.start]], static_cast<int>(instances.size()), static_cast<int>(g.count)};
            for (uint32_t k = g.start; k < g.start + g.count; ++k) AddInstance(items[order[k]]);
            opaqueBatches.push_back(b);
        }
    }

    // See-through items keep their back-to-front order; neighbours that look
    // the same still share a call.
    void BuildTransparentBatches(std::span<const DrawItem> items) {
        transparentBatches.clear();
        for (const DrawItem& item : items) {
            GlMesh* m = EnsureMesh(*item.mesh);
            if (!m) continue;
            // Only the last batch is considered. Looks A A B A make three batches: joining the
            // final A to the first would draw it before B and break the blending order.
            if (!transparentBatches.empty() && SameLook(*transparentBatches.back().item, item)) {
                ++transparentBatches.back().count;
            } else {
                transparentBatches.push_back(Batch{m, &item, static_cast<int>(instances.size()), 1});
            }
            AddInstance(item);
        }
    }

    void MakeWarmTriangle() {
        Mesh tri("Warm-up");
        // Reaching out to 3 lets one triangle cover the whole square from -1 to 1: its long edge,
        // x + y = 2, just touches the corner (1, 1).
        const Vec3 corners[] = {{-1, -1, -0.99f}, {3, -1, -0.99f}, {-1, 3, -0.99f}};
        const uint32_t both[] = {0, 1, 2, 0, 2, 1};
        tri.SetVertices(corners);
        tri.SetTriangles(both);
        // Upload is called directly, not through EnsureMesh, because `tri` goes away at the end of
        // this function and would take its GL copy with it.
        GlMesh& m = warmTriangle;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        SetUpVertexArray(m);
        const int counted = allocations;
        Upload(tri, m);
        allocations = counted;  // made with the context, like the instance buffers
    }

    // One instance each; drawn by WarmUp, which skips the looks already met.
    void BuildWarmBatches(std::span<const DrawItem> items) {
        warmBatches.clear();
        // Upload leaves the triangle undrawable when its mesh does not validate; warming is then
        // skipped and looks are built when first drawn.
        if (!warmTriangle.drawable) return;
        for (const DrawItem& item : items) {
            // The batch takes the shared triangle as its mesh and the item only for material and
            // flags, so the item's own mesh is not uploaded for this.
            warmBatches.push_back(Batch{&warmTriangle, &item, static_cast<int>(instances.size()), 1});
            AddInstance(item);
        }
    }

    // Both halves are 32 bits wide, so no two pairs share an id: key 2 with texture 5 gives
    // 0x200000005.
    static uint64_t LookId(uint32_t key, GLuint texture) { return (uint64_t{key} << 32) | texture; }

    // Draws each look not met before into the view's bottom-left pixel, with
    // the state its real draws take (program, texture, blend, depth writes),
    // so the driver builds whatever it builds for that state now. The view's
    // clear (depth and colour, or depth and the sky) then covers the pixel.
    void WarmUp(bool depthOn) {
        if (warmBatches.empty()) return;
        GLuint white = EnsureTexture(*Texture::White());
        glEnable(GL_SCISSOR_TEST);
        // One pixel is enough to make a draw real for the driver, and it keeps the cost low
        // however large the view is.
        glScissor(0, 0, 1, 1);
        for (const Batch& b : warmBatches) {
            const Material& mat = *b.item->material;
            const bool transparent = mat.IsTransparent();
            const uint32_t key = VariantOf(*b.item, transparent, depthOn);
            GLuint tex = white;
            if (mat.mainTexture) {
                tex = EnsureTexture(*mat.mainTexture);
                if (!tex) tex = EnsureTexture(*Texture::Placeholder());
            }
            const uint64_t id = LookId(key, tex);
            auto at = std::lower_bound(warmed.begin(), warmed.end(), id);
            if (at != warmed.end() && *at == id) continue;
            // Inserting at the place lower_bound found keeps the list sorted for the next search.
            // It happens before the program is tried, so a look whose program fails is not
            // attempted again in each view.
            warmed.insert(at, id);
            if (!UseStandard(key)) continue;
            ++looksWarmed;
            if (transparent) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
                if (mat.blend == BlendMode::Additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            if (mat.doubleSided || b.item->particle)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            const StandardProgram& p = *FindStandard(key);
            BindMain(tex);
            glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform4f(p.texST, 1, 1, 0, 0);
            glUniform1f(p.depthFade, std::max(0.0f, mat.depthFade));
            Draw(b);
        }
        // Puts back what the clear and the opaque pass rely on. A scissor left on would limit the
        // view's clear to one pixel, and depth writes left off would stop it from clearing depth.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    // Runs after all batches of the view are built, since they index this one array. The buffers
    // take turns, so the fourth view writes to the first buffer again, when the GPU has likely
    // finished with it.
    void UploadInstances() {
        currentInstances = instanceVbo[ring];
        size_t& cap = instanceBytes[ring];
        ring = (ring + 1) % kRing;
        const size_t bytes = instances.size() * sizeof(InstanceGpu);
        glBindBuffer(GL_ARRAY_BUFFER, currentInstances);
        if (bytes > cap) {
            // Grows by half at least: a buffer of 4000 bytes (40 instances) that needs 4100
            // becomes 6000.
            cap = std::max(bytes, cap * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    void Draw(const Batch& b) {
        glBindVertexArray(b.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, currentInstances);
        // GL 3.3 has no draw call that starts at a given instance, so the attribute pointers are
        // moved instead. A batch that starts at instance 7 begins at byte 700, with its normal
        // matrices from byte 764.
        const size_t base = static_cast<size_t>(b.first) * sizeof(InstanceGpu);
        const GLsizei stride = sizeof(InstanceGpu);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + k * 16));
        for (GLuint k = 0; k < 3; ++k)
            glVertexAttribPointer(8 + k, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + 64 + k * 12));
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    }

    // ---- passes ----

    void DepthPass(std::span<const Batch> batches, const Mat4& viewProj) {
        // Serves both the shadow map and the depth pre-pass, which differ only in the matrix and
        // in the framebuffer bound by the caller.
        glUseProgram(depth.id);
        currentProgram = depth.id;
        glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        bool skinnedSet = false;
        for (const Batch& b : batches) {
            if (b.item->jointRows && b.mesh->skinVbo) {
                // A posed item is left out when its program does not build; drawn with the plain
                // program it would cast the shadow of its rest pose.
                if (!UseSkinnedDepth()) continue;
                // Uniforms stay with their program, so the matrix is sent once per pass, at the
                // first skinned batch, even when the programs alternate.
                if (!skinnedSet) glUniformMatrix4fv(depthSkinned.viewProj, 1, GL_FALSE, &viewProj[0][0]);
                skinnedSet = true;
                SetJoints(depthSkinned.joints, *b.item);
                Draw(b);
                continue;
            }
            if (currentProgram != depth.id) {
                glUseProgram(depth.id);
                currentProgram = depth.id;
            }
            Draw(b);
        }
    }

    bool UseSkinnedDepth() {
        if (!depthSkinnedTried) {
            depthSkinnedTried = true;
            depthSkinned.id =
                self->BuildProgram("Depth (skinned)", gl::kSkinnedDepthVertex, gl::kDepthFragment);
            if (depthSkinned.id) {
                depthSkinned.viewProj = glGetUniformLocation(depthSkinned.id, "uViewProj");
                depthSkinned.joints = glGetUniformLocation(depthSkinned.id, "uJoints");
            }
        }
        if (!depthSkinned.id) return false;
        if (currentProgram != depthSkinned.id) {
            glUseProgram(depthSkinned.id);
            currentProgram = depthSkinned.id;
        }
        return true;
    }

    void SetJoints(GLint location, const DrawItem& item) {
        const int count = std::clamp(item.jointCount, 0, kMaxSkinJoints);
        // Each joint is three Vec4 rows lying one after another, so 10 joints are sent as 30
        // vectors.
        if (location >= 0 && count > 0) glUniform4fv(location, count * 3, &item.jointRows[0].x);
    }

    StandardProgram* FindStandard(uint32_t key) {
        // A plain search through the programs met so far. One that failed to build is stored too,
        // with id 0, so its error is logged once and the source is not compiled for each draw.
        for (StandardProgram& p : standard)
            if (p.key == key) return &p;
        StandardProgram p;
        p.key = key;
        p.id = self->BuildProgram("Standard", (key & kSkinned) ? gl::kSkinnedVertex : gl::kStandardVertex,
                                  VariantSource(key).c_str());
        if (p.id) p.Locate();
        ++programsBuilt;
        standard.push_back(p);
        // The pointer holds until a later call adds a program and the vector has to move; do not
        // keep it across calls.
        return &standard.back();
    }

    // The program of `key` in use, with the current view's uniforms; false
    // when it does not build.
    bool UseStandard(uint32_t key) {
        StandardProgram* p = FindStandard(key);
        if (!p->id) return false;
        // The program has to be in use before SetViewUniforms, because the glUniform calls write
        // to the current program and take no program name.
        if (p->id != currentProgram) {
            glUseProgram(p->id);
            currentProgram = p->id;
        }
        if (p->viewStamp != viewState.serial) {
            p->viewStamp = viewState.serial;
            SetViewUniforms(*p);
        }
        return true;
    }

    void SetViewUniforms(const StandardProgram& p) {
        const ViewPacket& v = *viewState.view;
        const RenderSettings& s = *v.settings;
        const bool shadowOn = viewState.shadowOn;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &v.viewProjection[0][0]);
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &v.shadow.viewProjection[0][0]);
        glUniform1f(p.shadowNormalBias, shadowOn ? v.shadow.normalBias : 0.0f);
        glUniform1i(p.mainTex, kUnitMain);
        glUniform1i(p.shadowMap, kUnitShadow);
        glUniform1i(p.sceneDepth, kUnitDepth);
        // Four at most, the same limit as in VariantOf. The arrays have room for 4 x 3 floats, and
        // unused lights are sent as zeros.
        const int count = static_cast<int>(std::min<size_t>(v.lights.size(), 4));
        float dirs[12] = {}, cols[12] = {};
        for (int i = 0; i < count; ++i) {
            const auto& l = v.lights[static_cast<size_t>(i)];
            dirs[i * 3] = l.direction.x;
            dirs[i * 3 + 1] = l.direction.y;
            dirs[i * 3 + 2] = l.direction.z;
            cols[i * 3] = l.color.r;
            cols[i * 3 + 1] = l.color.g;
            cols[i * 3 + 2] = l.color.b;
        }
        glUniform3fv(p.lightDir, 4, dirs);
        glUniform3fv(p.lightColor, 4, cols);
        glUniform3f(p.ambientSky, s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
        glUniform3f(p.ambientGround, s.ambientGroundLight.r, s.ambientGroundLight.g, s.ambientGroundLight.b);
        glUniform1f(p.shadowStrength, v.shadow.strength);
        glUniform1f(p.shadowBias, v.shadow.bias);
        // The width of one texel in texture coordinates: 1/2048 for a map of 2048. The max avoids
        // dividing by zero when the view has no map.
        const float texel = 1.0f / static_cast<float>(std::max(1, v.shadow.resolution));
        glUniform2f(p.shadowTexel, texel, texel);
        // The second distance is the limit itself, the first 80 percent of it: a shadowDistance of
        // 50 sends 40 and 50.
        glUniform2f(p.shadowFade, s.shadowDistance * 0.8f, s.shadowDistance);
        // An end that is not beyond the start would give a division by zero or a negative slope,
        // so the fog becomes a sudden wall at the start distance. A range from 10 to 60 gives the
        // slope 0.02. Written with a negation so that NaN counts as a wall too.
        const bool wall = !(s.fogEndDistance > s.fogStartDistance);
        const float fogEnd = wall ? s.fogStartDistance : s.fogEndDistance;
        const float fogSlope = wall ? 1e30f : 1.0f / (s.fogEndDistance - s.fogStartDistance);
        glUniform3f(p.fogParams, fogEnd, fogSlope, s.fogDensity);
        glUniform3f(p.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
        glUniform3f(p.cameraPos, v.position.x, v.position.y, v.position.z);
        glUniform2f(p.viewSize, static_cast<float>(viewState.width), static_cast<float>(viewState.height));
        glUniform3f(p.clip, v.nearClip, v.farClip, v.orthographic ? 1.0f : 0.0f);
    }

    uint32_t VariantOf(const DrawItem& item, bool transparent, bool depthOn) const {
        // Builds the key from what the draw really needs. Options without effect are left out, so
        // items that differ only in those share a program: the number of lights, for instance,
        // enters the key of lit items only.
        const Material& mat = *item.material;
        const ViewPacket& v = *viewState.view;
        uint32_t key = 0;
        if (mat.mainTexture)
            key |= kTextured;
        else if (item.particle)
            key |= kSoftDot;
        if (mat.lit && !item.particle) {
            key |= kLit | static_cast<uint32_t>(std::min<size_t>(v.lights.size(), 4)) << kLightShift;
            if (mat.flatShading) key |= kFlat;
            if (viewState.shadowOn && item.receiveShadows) key |= kShadow | (v.shadow.soft ? kSoft : 0u);
        }
        // Only see-through items fade against the scene depth, and only in views that made a depth
        // texture for it.
        if (transparent && depthOn && mat.depthFade > 0) key |= kDepthFade;
        // Left at 0 when the view or the material has fog off. The mode must fit in two bits, or
        // it would run into the blend field.
        if (v.settings->fog && mat.fog) key |= static_cast<uint32_t>(v.settings->fogMode) << kFogShift;
        key |= static_cast<uint32_t>(mat.blend) << kBlendShift;
        // All three are needed: matrices to pose with, at least one joint, and a mesh with skin
        // data. Otherwise the item is drawn unposed by the ordinary vertex stage.
        if (item.jointRows && item.jointCount > 0 && item.mesh->IsSkinned()) key |= kSkinned;
        return key;
    }

    void DrawBatches(std::span<const Batch> batches, bool transparent, bool depthOn) {
        GLuint white = EnsureTexture(*Texture::White());
        BlendMode currentBlend = BlendMode::Opaque;
        // -1 stands for unknown. It makes the first batch set both culling and, in the transparent
        // pass, the blend function, whatever state the passes before it left behind.
        int cull = -1;
        for (const Batch& b : batches) {
            const DrawItem& item = *b.item;
            const Material& mat = *item.material;
            if (transparent && (mat.blend != currentBlend || cull == -1)) {
                currentBlend = mat.blend;
                // Additive adds the colour times its alpha to the picture and leaves the target's
                // alpha alone. The other case is ordinary alpha blending, where the target's alpha
                // grows with the coverage.
                if (mat.blend == BlendMode::Additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            const int wantCull = (mat.doubleSided || item.particle) ? 0 : 1;
            if (wantCull != cull) {
                cull = wantCull;
                if (cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            GLuint tex = white;  // untextured particles work their spot out in the shader
            if (mat.mainTexture) {
                tex = EnsureTexture(*mat.mainTexture);
                // Reached when the material shows a render target that could not be made.
                if (!tex) tex = EnsureTexture(*Texture::Placeholder());
            }
            // Worked out after the textures are ready, because an upload may change bindings; from
            // here to Draw nothing but BindMain touches the main unit.
            const uint32_t key = VariantOf(item, transparent, depthOn);
            if (!UseStandard(key)) continue;
            const StandardProgram& p = *FindStandard(key);
            BindMain(tex);
            glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform4f(p.texST, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
                        mat.mainTextureOffset.y);
            glUniform1f(p.depthFade, std::max(0.0f, mat.depthFade));
            if (key & kSkinned) SetJoints(p.joints, item);
            Draw(b);
        }
        // The other passes expect culling to be on and do not set it themselves.
        glEnable(GL_CULL_FACE);
    }

    void DrawSky(const ViewPacket& v) {
        const RenderSettings& s = *v.settings;
        glUseProgram(sky.id);
        currentProgram = sky.id;
        // Scales the axes to half the view's size at distance 1. With a tangent of 0.577 (60
        // degrees) and an aspect of 2, right is multiplied by 1.154. For an orthographic camera
        // both axes become zero, since its rays are parallel and share one sky colour.
        const float ty = v.orthographic ? 0.0f : v.tanHalfFovY;
        const Vec3 r = v.right * (ty * v.aspect), u = v.up * ty;
        glUniform3f(sky.right, r.x, r.y, r.z);
        glUniform3f(sky.up, u.x, u.y, u.z);
        glUniform3f(sky.forward, v.forward.x, v.forward.y, v.forward.z);
        glUniform3f(sky.top, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
        glUniform3f(sky.horizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
        glUniform3f(sky.ground, s.skyGroundColor.r, s.skyGroundColor.g, s.skyGroundColor.b);
        // The sky comes after the opaque items, so the depth test limits it to the pixels they
        // left open.
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);  // the covering triangle winds the other way
        glDepthMask(GL_FALSE);
        // The core profile refuses to draw without a vertex array, even though no attributes are
        // supplied here; an empty one satisfies it.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {
    // Impl needs the way back for Id() and BuildProgram.
    impl_->self = this;
}

// Defined here, where Impl is complete; unique_ptr could not delete it from the header.
GlRenderBackend::~GlRenderBackend() = default;

unsigned int GlRenderBackend::TextureName(const Texture& texture) {
    if (!impl_->ready) return 0;
    return impl_->EnsureTexture(texture);
}

// Compiles and links a program, which then belongs to the caller. Gives 0 after logging one line
// on failure, with all shader objects made so far deleted.
unsigned int GlRenderBackend::BuildProgram(const std::string& name, const char* vertexSource,
                                           const char* fragmentSource) {
    auto compile = [&](GLenum stage, const char* src, const char* stageName) -> GLuint {
        GLuint sh = glCreateShader(stage);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            GLint len = 0;
            glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &len);
            // A driver may report a log length of 0, so room is kept for one character. The log is
            // then cut at its terminating zero, which would otherwise end up inside the message.
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetShaderInfoLog(sh, len, nullptr, log.data());
            log.resize(std::strlen(log.c_str()));
            Log::Error("Shader '" + name + "' does not compile (" + stageName + "): " + OneLine(log));
            glDeleteShader(sh);
            return 0;
        }
        return sh;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, "vertex");
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, "fragment");
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The shaders are only marked for deletion while they are attached, so the program keeps what
    // it needs, and they vanish with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        Log::Error("Shader '" + name + "' does not link: " + OneLine(log));
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

bool GlRenderBackend::Initialise() {
    // Without this, GLEW can leave entry points unloaded on a core context, where the old way of
    // listing extensions is gone.
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        // GLEW here loads through GLX; code 4 means the context came from elsewhere (EGL).
        Log::Error("OpenGL does not start: GLEW error " + std::to_string(err) + " (" +
                   reinterpret_cast<const char*>(glewGetErrorString(err)) + ")" +
                   (err == 4 ? ", the context is not a GLX one" : ""));
        return false;
    }
    // glewInit on a core context trips over an enum it should not ask for; that error is not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Both numbers as one: 3.2 gives 32 and is refused, 3.3 and 4.1 pass.
    if (major * 10 + minor < 33) {
        const GLubyte* version = glGetString(GL_VERSION);
        Log::Error(std::string("OpenGL 3.3 is needed; this context offers ") +
                   (version ? reinterpret_cast<const char*>(version) : "no version"));
        return false;
    }
    Impl& d = *impl_;
    const GLubyte* rendererName = glGetString(GL_RENDERER);
    const std::string renderer = rendererName ? reinterpret_cast<const char*>(rendererName) : "";
    d.software = renderer.find("llvmpipe") != std::string::npos ||
                 renderer.find("softpipe") != std::string::npos ||
                 renderer.find("Software Rasterizer") != std::string::npos;
    // The other variants of the standard shader are built when first drawn
    // with; this one, lit and plain, proves the sources build at all.
    d.standard.reserve(32);
    const uint32_t plain = kLit;
    // The reference stays good to the end of the function, since no other program is added to the
    // vector here.
    StandardProgram& first = d.standard.emplace_back();
    first.key = plain;
    first.id = BuildProgram("Standard", gl::kStandardVertex, VariantSource(plain).c_str());
    d.depth.id = BuildProgram("Depth", gl::kDepthVertex, gl::kDepthFragment);
    d.sky.id = BuildProgram("Sky", gl::kSkyVertex, gl::kSkyFragment);
    // All three or none. `ready` stays false on this path, so the destructor would not delete them
    // and it has to be done here.
    if (!first.id || !d.depth.id || !d.sky.id) {
        if (first.id) glDeleteProgram(first.id);
        if (d.depth.id) glDeleteProgram(d.depth.id);
        if (d.sky.id) glDeleteProgram(d.sky.id);
        d.standard.clear();
        return false;
    }
    first.Locate();
    d.depth.viewProj = glGetUniformLocation(d.depth.id, "uViewProj");
    auto L = [&](const char* n) { return glGetUniformLocation(d.sky.id, n); };
    d.sky.right = L("uRight");
    d.sky.up = L("uUp");
    d.sky.forward = L("uForward");
    d.sky.top = L("uTop");
    d.sky.horizon = L("uHorizon");
    d.sky.ground = L("uGround");
    glGenVertexArrays(1, &d.emptyVao);
    d.MakeWarmTriangle();
    glGenBuffers(Impl::kRing, d.instanceVbo);
    // Front faces wind clockwise on screen (see Mesh).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so something at the far limit still shows over a freshly cleared buffer.
    glDepthFunc(GL_LEQUAL);
    d.ready = true;
    return true;
}

int GlRenderBackend::BufferAllocations() const {
    return impl_->allocations;
}

int GlRenderBackend::ProgramsBuilt() const {
    return impl_->programsBuilt;
}

int GlRenderBackend::LooksWarmed() const {
    return impl_->looksWarmed;
}

void GlRenderBackend::SetPassTiming(bool on) {
    Impl& d = *impl_;
    if (!d.ready || on == d.timing) return;
    // The queries are made the first time timing is turned on and kept when it is turned off.
    if (on && !d.timed[0].queries[0])
        for (Impl::TimedFrame& f : d.timed) glGenQueries(Impl::kQueriesPerFrame, f.queries);
    // An open query has to be ended while timing still knows about it. The counts are then zeroed,
    // so results from before a pause are not read as if they were new.
    d.EndPass();
    for (Impl::TimedFrame& f : d.timed) f.used = 0;
    d.timing = on;
    d.timesFresh = false;
}

void GlRenderBackend::BeginPass(RenderPass pass) {
    impl_->BeginPass(pass);
}
void GlRenderBackend::EndPass() {
    impl_->EndPass();
}

bool GlRenderBackend::TakePassTimes(PassTimes& out) {
    Impl& d = *impl_;
    // Each set of times is handed out once; false means that no new one has come in since the last
    // call.
    if (!d.timesFresh) return false;
    out = d.timesReady;
    d.timesFresh = false;
    return true;
}

// The order matters: dead names are deleted before new ones are made, the screen has its size
// before the reduced target is derived from it, and the final bind comes after all the steps that
// change the framebuffer.
void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& d = *impl_;
    d.StartTimedFrame();
    d.garbage->Drain();
    d.EnsureScreen(screenWidth, screenHeight, !d.toWindow);
    // Read after EnsureScreen, which may have just found the screen target to be impossible. The
    // choice then holds for the whole frame.
    d.frameToWindow = d.toWindow && !d.screenBroken;
    d.EnsureLowRes();
    d.lowDrawn = false;
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
}

void GlRenderBackend::SetResolutionScale(float scale) {
    // 0.05 becomes 0.1 and 2 becomes 1; NaN or infinity means full size. The new scale is picked
    // up by the next BeginFrame.
    impl_->resolutionScale = std::isfinite(scale) ? std::clamp(scale, 0.1f, 1.0f) : 1.0f;
}

void GlRenderBackend::SetAntiAliasing(int samples) {
    Impl& d = *impl_;
    // A negative number asks for the default: four samples, or none on a software renderer, where
    // they cost too much.
    if (samples < 0) samples = d.software ? 0 : 4;
    // Rounds down to a supported step: 6 gives 4, 3 gives 2 and 1 gives 0.
    samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    if (samples == d.requestedSamples) return;
    d.requestedSamples = samples;
    d.wantSamples = samples;
    d.screenW = 0;  // rebuilt by the next EnsureScreen
}

void GlRenderBackend::DrawView(const ViewPacket& v) {
    Impl& d = *impl_;
    if (!d.ready || !v.settings) return;
    // Other code may have bound textures between views, so the record is dropped; 0 matches no
    // real texture.
    d.boundTexture = 0;

    // Every upload (meshes, instances) before the first draw of the view.
    // A map kept from an earlier frame of the same camera is read again as it is.
    const bool keptMap = v.shadow.enabled && v.shadow.keep && v.shadow.key != 0 &&
                         d.shadowKey == v.shadow.key && d.shadowRes == v.shadow.resolution &&
                         d.shadowDrawn == v.shadow.viewProjection;
    // Without casters no map is drawn, and the view is shaded as if shadows were off, which also
    // saves the lookups.
    const bool drawMap = v.shadow.enabled && !keptMap && !v.casters.empty();
    const bool shadowOn = keptMap || drawMap;
    // All batch lists of the view share this array. It is emptied before the first of them is
    // built and uploaded after the last.
    d.instances.clear();
    if (drawMap)
        d.BuildCasterBatches(v.casters);
    else
        d.casterBatches.clear();
    d.BuildOpaqueBatches(v.opaque);
    d.BuildTransparentBatches(v.transparent);
    // Warmed only where the view's clear covers the pixel again.
    const bool covered =
        v.clearFlags == CameraClearFlags::Skybox || v.clearFlags == CameraClearFlags::SolidColor;
    if (covered)
        d.BuildWarmBatches(v.warmUp);
    else
        d.warmBatches.clear();
    d.UploadInstances();

    if (drawMap) {
        d.EnsureShadowMap(v.shadow.resolution);
        // Set after EnsureShadowMap, which zeroes the key when it makes new storage. Key and
        // matrix together let a later view recognise the map as its own.
        d.shadowKey = v.shadow.key;
        d.shadowDrawn = v.shadow.viewProjection;
        d.BeginPass(RenderPass::Shadow);
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
        glViewport(0, 0, d.shadowRes, d.shadowRes);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both faces, pushed back by their slope: thin and open meshes still cast.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        d.DepthPass(d.casterBatches, v.shadow.viewProjection);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        d.EndPass();
    }

    // Three places are possible: the camera's own texture, the reduced target for screen cameras,
    // or the full-size target. Only the first two replace the packet's width and height with their
    // own.
    GLuint targetFbo = d.DrawFbo();
    int w = v.width, h = v.height;
    if (!v.target && d.UseLow()) {
        targetFbo = d.lowFbo;
        w = d.lowW;
        h = d.lowH;
        d.lowDrawn = true;
    } else if (v.target) {
        GlTexture* rt = d.EnsureTarget(*v.target);
        if (!rt) return;
        targetFbo = rt->fbo;
        w = rt->width;
        h = rt->height;
    }

    const bool depthOn = v.depthTexture;
    if (depthOn) {
        // The same size as the target, so that one depth texel belongs to each pixel.
        d.EnsureDepthTarget(w, h);
        d.BeginPass(RenderPass::DepthPrepass);
        glBindFramebuffer(GL_FRAMEBUFFER, d.depthFbo);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Opaque batches only: see-through items are missing from this depth, so they can be
        // compared with what lies behind them.
        d.DepthPass(d.opaqueBatches, v.viewProjection);
        d.EndPass();
    }

    d.BeginPass(RenderPass::Opaque);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, w, h);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Both units are bound afresh for each view, with 0 when the feature is off. This also makes
    // sure that the depth texture drawn into just now is bound where the shaders look for it.
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, shadowOn ? d.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0 + kUnitDepth);
    glBindTexture(GL_TEXTURE_2D, depthOn ? d.depthTex : 0);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    d.boundTexture = 0;

    // The new serial makes the stamp of each program out of date, so the view's uniforms are sent
    // again on first use.
    d.viewState = Impl::ViewState{&v, shadowOn, w, h, d.viewState.serial + 1};
    d.currentProgram = 0;
    glEnable(GL_DEPTH_TEST);
    // Placed after the view state, which VariantOf reads, and before the clear, which wipes the
    // warmed pixel.
    d.WarmUp(depthOn);

    switch (v.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;  // the sky covers the rest
        case CameraClearFlags::SolidColor:
            glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    d.DrawBatches(d.opaqueBatches, false, depthOn);
    d.EndPass();
    // After the opaque items, so hidden sky is not shaded, but before the transparent ones: they
    // write no depth, and a later sky would paint over them.
    if (v.clearFlags == CameraClearFlags::Skybox) {
        d.BeginPass(RenderPass::Sky);
        d.DrawSky(v);
        d.EndPass();
    }
    if (!d.transparentBatches.empty()) {
        d.BeginPass(RenderPass::Transparent);
        glEnable(GL_BLEND);
        // Transparent items are still tested against the opaque depth but do not write their own,
        // so they cannot hide one another.
        glDepthMask(GL_FALSE);
        d.DrawBatches(d.transparentBatches, true, depthOn);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        d.EndPass();
    }
    // With no vertex array bound, an index buffer bound by other code cannot end up attached to
    // the last mesh.
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
}

void GlRenderBackend::ClearScreen(Color color) {
    Impl& d = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    glViewport(0, 0, d.screenW, d.screenH);
    // A clear obeys the colour and depth masks, so masks left by earlier drawing would keep part
    // of the old picture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::EndFrame() {
    Impl& d = *impl_;
    // Done first, so that whatever is drawn between here and Present lies over the stretched
    // picture at full resolution.
    d.StretchLow();
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    glViewport(0, 0, d.screenW, d.screenH);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::SetDrawToWindow(bool on) {
    // Takes effect at the next BeginFrame; the frame in progress keeps the destination it began
    // with.
    impl_->toWindow = on;
}

void GlRenderBackend::Present(int windowWidth, int windowHeight) {
    Impl& d = *impl_;
    if (d.frameToWindow) {
        d.Resolve();  // multisampled: straight into the window
        return;
    }
    if (!d.screenFbo) return;  // already drawn into the window
    d.Resolve();
    d.BeginPass(RenderPass::Present);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.screenFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes nearest copies each pixel exactly; otherwise linear filtering smooths the
    // scaling.
    const bool same = windowWidth == d.screenW && windowHeight == d.screenH;
    glBlitFramebuffer(0, 0, d.screenW, d.screenH, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    d.EndPass();
}

bool GlRenderBackend::ReadPixels(const RenderTexture* target, Bitmap& out) {
    Impl& d = *impl_;
    if (!d.ready) return false;
    GLuint fbo = d.ScreenFbo();
    int w = d.screenW, h = d.screenH;
    // With multisampling the readable screen target is out of date until this runs. A reduced
    // picture is included only once EndFrame has stretched it.
    if (!target) d.Resolve();
    if (target) {
        GlTexture* rt = d.EnsureTarget(*target);
        if (!rt) return false;
        fbo = rt->fbo;
        w = rt->width;
        h = rt->height;
    }
    if (w <= 0 || h <= 0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The window's framebuffer has no numbered attachments, so its back buffer is read instead.
    glReadBuffer(fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(w) * 4;
    d.pixelScratch.resize(row * static_cast<size_t>(h));
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, d.pixelScratch.data());
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    out.width = w;
    out.height = h;
    out.rgba.resize(row * static_cast<size_t>(h));
    // GL returns the bottom row first and Bitmap holds the top row first: with h = 3, row 0 of the
    // result comes from row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * row],
                    &d.pixelScratch[static_cast<size_t>(h - 1 - y) * row], row);
    return true;
}

}  // namespace orrin
