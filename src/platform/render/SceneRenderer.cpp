// The frame drawing itself: GPU copies of meshes and textures made on first use, batching of renderers that
// share a mesh and material into instanced draw calls, the sun's shadow map, sprites for particles and
// trails, and the interface quads on top.
#include "SceneRenderer.h"

#include "Camera.h"
#include "DrawListSource.h"
#include "Gl.h"
#include "ImageFile.h"
#include "Light.h"
#include "ParticleSystem.h"
#include "RenderSettings.h"
#include "Renderer.h"
#include "SkinnedMeshRenderer.h"
#include "TrailRenderer.h"
#include "ViewMath.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/core/World.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

namespace vt {

using namespace gl;

namespace {

// How far behind the shadowed area the sun's view starts, so that tall casters outside it still cast.
constexpr float kShadowBackReach = 100;

// The vertex layout of every mesh: position, normal, uv, colour, bone indices, bone weights.
struct MeshVertex {
    // Twenty floats, 80 bytes. Bone indices are kept as floats too, because `setFloatAttribute`
    // describes every attribute as GL_FLOAT. A field added or resized here needs its matching
    // attribute call in `upload`.
    float position[3], normal[3], uv[2], color[4], joints[4], weights[4];
};
// Per-instance placement: model matrix and the matrix that turns normals.
using Instance = DrawPlacement;
// Nine floats per corner, described once in `init`. Positions are world space for particles and
// trails but target pixels for the interface; the matrix set as `uViewProj` makes the difference.
struct SpriteVertex {
    float position[3], uv[2], color[4];
};

// The setters act on whichever program is in use, so glUseProgram with this `id` has to come
// before them. The class does not delete its program; `Impl` does that in its destructor.
class Program {
public:
    GLuint id = 0;
    // Looks a location up once and remembers it. A uniform the linked shaders do not have is
    // remembered as -1, which the glUniform calls silently ignore, so a misspelt name gives no
    // error.
    GLint at(const std::string& name) {
        auto it = uniforms_.find(name);
        if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id, name.c_str())).first;
        return it->second;
    }
    void setInt(const std::string& n, int v) { glUniform1i(at(n), v); }
    void setFloat(const std::string& n, float v) { glUniform1f(at(n), v); }
    void setVec3(const std::string& n, Vec3 v) { glUniform3f(at(n), v.x, v.y, v.z); }
    void setRgb(const std::string& n, Color c, float scale = 1) {
        glUniform3f(at(n), c.r * scale, c.g * scale, c.b * scale);
    }
    void setColor(const std::string& n, Color c) { glUniform4f(at(n), c.r, c.g, c.b, c.a); }
    // GL_FALSE means no transposing: the matrix is already stored column by column, with its
    // translation in elements 12 to 14.
    void setMat4(const std::string& n, const Mat4& m) { glUniformMatrix4fv(at(n), 1, GL_FALSE, m.m); }

private:
    std::unordered_map<std::string, GLint> uniforms_;
};

// Returns a shader the caller must delete, or 0 once the reason has been logged. 0 is never a
// valid shader name, so callers can test it directly.
GLuint compileStage(GLenum stage, const std::string& file, ShaderDialect dialect) {
    std::string error;
    std::string text = shaderSource(file, dialect, error);
    if (text.empty()) {
        Log::write("Render: " + error);
        return 0;
    }
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::write("Render: shader " + file + " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled before either result is looked at, so one run logs the errors of both
// files.
bool linkProgram(Program& p, const ShaderProgramFiles& files, ShaderDialect dialect) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, files.vertex, dialect);
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, files.fragment, dialect);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // GL keeps an attached shader alive until its program lets go of it, so these calls only give
    // up our own hold and nothing has to be deleted later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p.id, sizeof info, nullptr, info);
        Log::write(std::string("Render: shaders ") + files.vertex + " and " + files.fragment +
                   " do not link: " + info);
        return false;
    }
    return true;
}

// Leaves the new texture bound on the active unit, replacing what was bound there, so drawing code
// has to bind its own texture afterwards. The caller owns the returned name.
GLuint makeTexture(int w, int h, const uint8_t* rgba, bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    // The smooth filter reads smaller mip levels, so the whole chain must exist. Without the
    // glGenerateMipmap call below, the texture would be incomplete and would not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t px[4] = {r, g, b, 255};
    return makeTexture(1, 1, px, false);
}

// GL records the vertex array and the GL_ARRAY_BUFFER bound at this moment. Both must be bound
// first, and binding another buffer later does not change what was recorded.
void setFloatAttribute(GLuint index, int size, size_t stride, size_t offset, bool perInstance) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    // With a divisor of 1 the attribute moves on once per instance; with 0 it moves on once per
    // vertex.
    glVertexAttribDivisor(index, perInstance ? 1 : 0);
}

Color lerpColor(Color a, Color b, float t) {
    return {lerpf(a.r, b.r, t), lerpf(a.g, b.g, t), lerpf(a.b, b.b, t), lerpf(a.a, b.a, t)};
}

// What the frame draws, gathered once and shared by the shadow pass and every camera.
struct SceneView {
    // Borrowed pointers, gathered afresh by each `draw` and dropped at its end, so objects created
    // or destroyed between frames need no bookkeeping here.
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;
    Light* sun = nullptr;
    RenderSettings* settings = nullptr;
};

SceneView gather(const World& world) {
    SceneView v;
    for (Renderer* r : world.all<Renderer>()) v.renderers.push_back(r);
    for (Camera* cam : world.all<Camera>()) v.cameras.push_back(cam);
    for (ParticleSystem* ps : world.all<ParticleSystem>()) v.particles.push_back(ps);
    for (TrailRenderer* tr : world.all<TrailRenderer>()) v.trails.push_back(tr);
    // One light and one settings component count per frame: the first the world yields. Either may
    // be null, and `draw` and `drawCamera` test for that.
    v.sun = world.all<Light>().first();
    v.settings = world.all<RenderSettings>().first();
    // A stable sort keeps cameras of equal depth in the world's order, so they do not swap places
    // between frames. Depths 0, 1, -1 draw as -1, 0, 1.
    std::stable_sort(v.cameras.begin(), v.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return v;
}

} // namespace

// Owns every GL name the renderer makes, so its methods, and its destructor after a successful
// `init`, need the same GL context current. A frame runs as gather, shadow pass, each camera with
// its effects, then the interface.
struct SceneRenderer::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // The bounding sphere in the mesh's own space; `drawRenderers` moves and scales it per
        // object for culling.
        Vec3 centre;
        float radius = 0;
        bool skinned = false;
        // False marks a mesh that failed to load. The entry stays in the map so the failure is not
        // retried and logged every frame, and `drawRenderers` skips it.
        bool ok = false;
        uint64_t lastUsed = 0;
    };
    // `version` matters for interface textures alone; textures loaded from a path leave it at 0.
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    // Renderers that can share one instanced draw call.
    struct BatchKey {
        // Compared first, and false sorts before true, which is what puts the opaque batches ahead
        // of the blended ones in the map.
        bool transparent;
        const GpuMesh* mesh;
        GLuint texture;
        // Points into one of the batch's renderers and is compared by content, not address, so
        // separate objects with equal materials still share a draw call.
        const Material* material;
        bool receiveShadows;
        bool operator<(const BatchKey& o) const {
            auto colorOf = [](const Material* m) {
                // What is compared must cover everything the material callback sends to the
                // shader, or objects that differ would be drawn alike. Emissive alpha can be left
                // out because `setRgb` drops it, and the texture is compared by its GL name
                // instead.
                return std::tie(m->color.r, m->color.g, m->color.b, m->color.a, m->emissive.r, m->emissive.g,
                                m->emissive.b, m->vertexColors);
            };
            return std::tie(transparent, mesh, texture, receiveShadows) <
                       std::tie(o.transparent, o.mesh, o.texture, o.receiveShadows) ||
                   (std::tie(transparent, mesh, texture, receiveShadows) ==
                        std::tie(o.transparent, o.mesh, o.texture, o.receiveShadows) &&
                    colorOf(material) < colorOf(o.material));
        }
    };

    ShaderDialect dialect;
    bool ready = false;
    // Counts calls to `draw` and `drawPicture`, even those that return early. Assets are stamped
    // with it when used, and `releaseUnused` compares against the stamp.
    uint64_t frame = 0;
    FrameStats stats;
    Program lit, depth, sprite;
    // One buffer serves every mesh. Each mesh's vertex array refers to it by name, so it has to be
    // created before the first `upload` and live as long as the meshes.
    GLuint instanceBuffer = 0;
    GLuint spriteVao = 0, spriteBuffer = 0;
    GLuint white = 0, magenta = 0, particleDot = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // Texels on a side of the shadow map, and the size asked for (0: no shadows), taken up at the next frame.
    int shadowSize = 2048, wantedShadowSize = 2048;
    // A std::map does not move its entries on insertion. `drawRenderers` relies on this: it holds
    // pointers to earlier meshes while loading further ones.
    std::map<std::string, GpuMesh, std::less<>> meshes;
    std::map<std::string, GpuTexture, std::less<>> textures;
    // Keyed by the address of the interface's texture, so a sheet that changes in place keeps its
    // entry and is told apart by its version.
    std::unordered_map<const UiTexture*, GpuTexture> uiTextures;

    explicit Impl(ShaderDialect d) : dialect(d) {}

    ~Impl() {
        if (!ready) return;
        for (auto& [_, m] : meshes) freeMesh(m);
        // Several paths may share the one magenta texture, so it is skipped here and deleted once
        // with the other built-in textures below.
        for (auto& [_, t] : textures)
            if (t.id != magenta) glDeleteTextures(1, &t.id);
        for (auto& [_, t] : uiTextures) glDeleteTextures(1, &t.id);
        GLuint tex[] = {white, magenta, particleDot, shadowMap};
        glDeleteTextures(4, tex);
        glDeleteFramebuffers(1, &shadowFbo);
        GLuint bufs[] = {instanceBuffer, spriteBuffer};
        glDeleteBuffers(2, bufs);
        glDeleteVertexArrays(1, &spriteVao);
        for (Program* p : {&lit, &depth, &sprite}) glDeleteProgram(p->id);
    }

    bool init() {
        if (!linkProgram(lit, kLitProgram, dialect) || !linkProgram(depth, kDepthProgram, dialect) ||
            !linkProgram(sprite, kSpriteProgram, dialect))
            return false;
        glGenBuffers(1, &instanceBuffer);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteBuffer);
        // The layout is recorded in `spriteVao`, so `drawSprites` has only to bind it and refill
        // the buffer.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
        setFloatAttribute(0, 3, sizeof(SpriteVertex), offsetof(SpriteVertex, position), false);
        setFloatAttribute(1, 2, sizeof(SpriteVertex), offsetof(SpriteVertex, uv), false);
        setFloatAttribute(2, 4, sizeof(SpriteVertex), offsetof(SpriteVertex, color), false);
        glBindVertexArray(0);

        white = solidTexture(255, 255, 255);
        magenta = solidTexture(255, 0, 255);
        // A soft round spot, so that particles read as drops and glows rather than squares.
        constexpr int kDot = 32;
        std::vector<uint8_t> dot(kDot * kDot * 4);
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                // Takes the middle of each pixel to the range -1 to 1: column 0 gives 0.5 / 32 * 2
                // - 1 = -0.969 and column 16 gives 0.031. The spot is therefore centred between
                // the middle pixels.
                float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1;
                float dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
                float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                uint8_t* p = &dot[static_cast<size_t>(y * kDot + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Smoothstep eases the fade at the centre and the rim. A strength of 0.5 stays at
                // half, alpha 127, while 0.25 drops to about 0.156, alpha 39. Corners beyond
                // radius 1 were clamped to 0.
                p[3] = static_cast<uint8_t>(255 * a * a * (3 - 2 * a));
            }
        particleDot = makeTexture(kDot, kDot, dot.data(), true);

        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // Works on the texture bound just above, and must run before the framebuffer check, since
        // an attachment without storage is incomplete.
        allocateShadowMap();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns how far the given depth passes against the stored
        // one instead of the depth itself. Linear filtering then blends those results, which
        // softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        GLenum none = GL_NONE;
        // The framebuffer has depth and no colour attachment, so drawing to and reading from
        // colour are switched off to match.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) Log::write("Render: the shadow map cannot be drawn into");
        // Everything that draws checks this flag, so a renderer whose `init` failed does nothing.
        ready = complete;
        return complete;
    }

    // ---- Assets -----------------------------------------------------------------------------------------

    static void freeMesh(GpuMesh& m) {
        // A mesh that failed to load never got any GL names.
        if (!m.ok) return;
        glDeleteVertexArrays(1, &m.vao);
        GLuint bufs[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, bufs);
    }

    // Loads on first use and stamps the entry as used this frame. The reference stays good until
    // `releaseUnused` erases the entry.
    const GpuMesh& mesh(const std::string& name) {
        auto it = meshes.find(name);
        if (it == meshes.end()) it = meshes.emplace(name, upload(name)).first;
        it->second.lastUsed = frame;
        return it->second;
    }

    GpuMesh upload(const std::string& name) {
        GpuMesh g;
        MeshData data;
        std::string error;
        if (!loadMesh(name, data, error)) {
            Log::write("Render: mesh " + name + ": " + error);
            return g;
        }
        // The loop reads a normal, colour and uv at each position's index, so `loadMesh` has to
        // supply all of them in equal number.
        std::vector<MeshVertex> verts(data.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            MeshVertex& v = verts[i];
            Vec3 p = data.positions[i], n = data.normals[i];
            Color c = data.colors[i];
            // Copies x, y and z as three neighbouring floats, which relies on the order and
            // packing of Vec3's members; the Color copy below relies on r, g, b, a in the same
            // way.
            std::copy_n(&p.x, 3, v.position);
            std::copy_n(&n.x, 3, v.normal);
            v.uv[0] = data.uvs[i].x;
            v.uv[1] = data.uvs[i].y;
            std::copy_n(&c.r, 4, v.color);
            // A rigid mesh gets bone 0 at full weight, so that its vertices fill the same layout
            // as a skinned one.
            std::array<float, 4> j{}, w{1, 0, 0, 0};
            if (data.skinned()) j = data.joints[i], w = data.weights[i];
            std::copy_n(j.data(), 4, v.joints);
            std::copy_n(w.data(), 4, v.weights);
        }
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), GL_STATIC_DRAW);
        setFloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
        setFloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
        setFloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv), false);
        setFloatAttribute(3, 4, sizeof(MeshVertex), offsetof(MeshVertex, color), false);
        setFloatAttribute(4, 4, sizeof(MeshVertex), offsetof(MeshVertex, joints), false);
        setFloatAttribute(5, 4, sizeof(MeshVertex), offsetof(MeshVertex, weights), false);
        // The mesh's vertex array is still bound, so attributes 6 to 13 are recorded as reading
        // from the shared buffer. `drawInstances` may refill that buffer later without touching
        // the array again.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // An attribute holds at most four floats, so the two matrices go in as eight columns.
        // Column 5 starts at byte 80, the second column of the normal matrix, whose first is at
        // 64.
        for (GLuint col = 0; col < 8; ++col)
            setFloatAttribute(6 + col, 4, sizeof(Instance), col * 4 * sizeof(float), true);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // The index buffer binding belongs to the vertex array, so the array is unbound before any
        // other code can bind a different index buffer into it.
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(data.indices.size());
        g.centre = (data.boundsMin + data.boundsMax) * 0.5f;
        // Half the diagonal of the bounds, so the sphere encloses the whole box: bounds from -1 to
        // 1 on each axis give a radius of about 1.73.
        g.radius = (data.boundsMax - data.boundsMin).length() * 0.5f;
        g.skinned = data.skinned();
        g.ok = true;
        return g;
    }

    // A missing or undecodable image shows magenta, and says so once.
    GLuint texture(const std::string& path) {
        auto it = textures.find(path);
        if (it == textures.end()) {
            // Once on the GPU the pixels are needed no more: the cache lets them go at the next release.
            auto img = AssetCache::shared().get<PixelImage>(path, kMaxMediaFileBytes, [](AssetFile&& file) {
                auto out = std::make_shared<PixelImage>();
                if (!file.ok() || !decodeImage(file.bytes, *out, file.error))
                    Log::write("Render: texture " + file.path + " cannot be loaded (" + file.error + ")");
                return out;
            });
            GpuTexture t;
            // An empty image takes the shared magenta texture instead of a new one, which is why
            // the deleting code compares ids with `magenta`.
            t.id = img->rgba.empty() ? magenta : makeTexture(img->width, img->height, img->rgba.data(), true);
            it = textures.emplace(path, t).first;
        }
        it->second.lastUsed = frame;
        return it->second.id;
    }

    GLuint uiTexture(const UiTexture& src) {
        // The first lookup creates an entry with id 0, which the next test takes as not yet
        // uploaded.
        GpuTexture& t = uiTextures[&src];
        if (t.id == 0 || t.version != src.version) {
            if (t.id) glDeleteTextures(1, &t.id);
            // GL reads width * height * 4 bytes from the pointer without knowing how many there
            // are, so the size must match exactly: a 2 by 2 texture needs 16 bytes.
            bool valid =
                src.width > 0 && src.height > 0 &&
                src.rgba.size() == static_cast<size_t>(src.width) * static_cast<size_t>(src.height) * 4;
            // A bad texture gets a magenta one of its own, not the shared one, so each entry here
            // can be deleted without a check.
            t.id =
                valid ? makeTexture(src.width, src.height, src.rgba.data(), true) : solidTexture(255, 0, 255);
            // Recorded for a bad texture as well, so it is tried again only when the interface
            // changes the version.
            t.version = src.version;
        }
        t.lastUsed = frame;
        return t.id;
    }

    // Frees what the latest frame did not use: after frame 10, a stamp of 9 goes and 10 stays.
    // Freed assets are loaded again when next needed. Meshes are stamped before culling, so an
    // object out of view keeps its mesh, while its texture is stamped only if it is drawn.
    void releaseUnused() {
        for (auto it = meshes.begin(); it != meshes.end();)
            if (it->second.lastUsed < frame) {
                freeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = textures.begin(); it != textures.end();)
            if (it->second.lastUsed < frame) {
                if (it->second.id != magenta) glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        for (auto it = uiTextures.begin(); it != uiTextures.end();)
            if (it->second.lastUsed < frame) {
                glDeleteTextures(1, &it->second.id);
                it = uiTextures.erase(it);
            } else {
                ++it;
            }
    }

    // ---- Drawing ----------------------------------------------------------------------------------------

    void drawInstances(const GpuMesh& m, const std::vector<Instance>& instances) {
        // Replacing the whole storage for each batch lets the driver hand out fresh memory while
        // the GPU may still be reading the previous batch.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glBindVertexArray(m.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        stats.drawCalls++;
        // A cube of 36 indices drawn 10 times counts as 36 / 3 * 10 = 120 triangles.
        stats.triangles += m.indexCount / 3 * static_cast<int>(instances.size());
    }

    void setPalette(Program& p, const Renderer& r, const GpuMesh& m) {
        auto* skinned = r.as<SkinnedMeshRenderer>();
        // Needs the component, bone weights in the mesh and a palette with at least one matrix. If
        // one is lacking, the mesh is drawn rigidly at its placement, and `pal[0]` below is never
        // read from an empty palette.
        bool on = skinned && m.skinned && !skinned->bonePalette().empty();
        p.setInt("uSkinned", on);
        if (on) {
            const auto& pal = skinned->bonePalette();
            // Uploads the matrices in one block, which needs them packed one after another, and no
            // more of them than the shader's array holds.
            glUniformMatrix4fv(p.at("uBones[0]"),
                               std::min<GLsizei>(static_cast<GLsizei>(pal.size()), kMaxBones), GL_FALSE,
                               pal[0].m);
        }
    }

    static bool isSkinned(const Renderer& r) { return r.as<SkinnedMeshRenderer>() != nullptr; }

    // Draws the visible renderers on `layers`: in the shadow pass the casters, batched by mesh alone; else
    // batched by mesh and material, opaque batches first. Skinned meshes draw one by one with their palette.
    template <class SetMaterial>
    void drawRenderers(Program& p, const std::vector<Renderer*>& renderers, const Frustum& frustum,
                       LayerMask layers, bool shadowPass, SetMaterial&& setMaterial) {
        std::map<BatchKey, std::vector<Instance>> batches;
        std::vector<std::pair<const Renderer*, const GpuMesh*>> skinned;
        // The shadow pass gives every key this same material, no texture and equal flags, so
        // objects that differ in colour alone still fall into one batch per mesh.
        static const Material kNoMaterial;
        for (const Renderer* r : renderers) {
            if (shadowPass && !r->castShadows) continue;
            if (!layers.contains(r->gameObject().layer)) continue;
            const GpuMesh& m = mesh(r->mesh);
            if (!m.ok) continue;
            const Transform& t = r->transform();
            Vec3 s = t.lossyScale();
            // The sphere grows by the largest axis, so an uneven scale never makes it too small: a
            // scale of (1, 3, 1) triples the radius.
            float grow = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            // Posed limbs can reach beyond the bind pose's bounds.
            if (isSkinned(*r)) grow *= 2;
            if (!frustum.intersectsSphere(t.transformPoint(m.centre), m.radius * grow)) continue;
            if (isSkinned(*r)) {
                skinned.push_back({r, &m});
                continue;
            }
            // The shadow pass never looks up the texture, so an object that only casts a shadow
            // this frame does not load its image.
            BatchKey key = shadowPass ? BatchKey{false, &m, 0, &kNoMaterial, false}
                                      : BatchKey{r->material.color.a < 1, &m, materialTexture(r->material),
                                                 &r->material, r->receiveShadows};
            batches[key].push_back(r->placement());
        }
        // A uniform keeps its value between draws, so skinning is cleared before the rigid batches
        // and again after the skinned ones.
        p.setInt("uSkinned", 0);
        bool blending = false;
        for (const auto& [key, instances] : batches) {
            if (!shadowPass) {
                // The state changes only where the kind of batch changes. Opaque batches sort
                // first, so that happens at most once here.
                if (key.transparent != blending) setBlending(blending = key.transparent, false);
                setMaterial(*key.material, key.texture, key.receiveShadows);
            }
            drawInstances(*key.mesh, instances);
        }
        if (blending) setBlending(false, false);
        for (auto [r, m] : skinned) {
            if (!shadowPass) setMaterial(r->material, materialTexture(r->material), r->receiveShadows);
            setPalette(p, *r, *m);
            drawInstances(*m, {r->placement()});
        }
        p.setInt("uSkinned", 0);
    }

    // 0 means no texture; `drawCamera` then binds plain white in its place.
    GLuint materialTexture(const Material& m) { return m.texture.empty() ? 0 : texture(m.texture); }

    static void setBlending(bool on, bool additive) {
        if (on) {
            glEnable(GL_BLEND);
            // Take a source of 0.6 at alpha 0.5 over 0.4. Normal blending gives 0.3 + 0.2 = 0.5,
            // additive gives 0.3 + 0.4 = 0.7.
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against depth but do not write it, so one does not
            // hide another drawn after it.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            // Writing must come back on for later solid geometry, and also for clearing: glClear
            // leaves depth untouched while the mask is off.
            glDepthMask(GL_TRUE);
        }
    }

    // The sun's view covers the part of the main camera's view within the shadow distance.
    Mat4 shadowView(const Camera& cam, const Light& sun, float aspect) {
        const Transform& t = cam.transform();
        // Cutting the view at the shadow distance spends the map's texels near the camera. A far
        // plane of 1000 with a distance of 60 covers just the first 60 units.
        float n = cam.nearClipPlane, f = std::min(cam.farClipPlane, sun.shadowDistance);
        float tanY = cam.orthographic ? 0 : std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
        float tanX = tanY * aspect;
        std::vector<Vec3> corners;
        for (float d : {n, f})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    // A perspective view widens with distance, an orthographic one does not. At 60
                    // degrees and distance 60 the half height is 60 * 0.577, about 34.6.
                    float hw = cam.orthographic ? cam.orthographicSize * aspect : d * tanX;
                    float hh = cam.orthographic ? cam.orthographicSize : d * tanY;
                    corners.push_back(t.position() + t.forward() * d + t.right() * (sx * hw) +
                                      t.up() * (sy * hh));
                }
        Vec3 centre;
        for (Vec3 c : corners) centre += c / 8.0f;
        float radius = 0;
        // A sphere around the eight corners keeps its size as the camera turns, so the map's scale
        // stays steady. The floor of 1 below keeps the texel size from reaching zero.
        for (Vec3 c : corners) radius = std::max(radius, distance(c, centre));
        radius = std::max(radius, 1.0f);
        Vec3 dir = sun.transform().forward();
        Quat q = Quat::lookRotation(dir);
        // Moving the view in whole texels keeps shadow edges still while the camera moves.
        float texel = 2 * radius / static_cast<float>(shadowSize);
        // The snapping is done in the sun's own axes, where x and y run along the map. With radius
        // 64 and 2048 texels a texel is 0.0625, so 10.10 becomes 161 * 0.0625 = 10.0625. Depth
        // along the light needs no snapping.
        Vec3 lc = q.inverse() * centre;
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        centre = q * lc;
        // The eye sits radius + 100 behind the centre, so the far plane at 2 * radius + 100 just
        // reaches the other side of the sphere.
        Vec3 eye = centre - dir * (radius + kShadowBackReach);
        return orthographic(radius, radius, 0, 2 * radius + kShadowBackReach) * viewMatrix(eye, q);
    }

    // Sizes the bound shadow map texture to the size asked for.
    void allocateShadowMap() {
        // `shadowSize` has to change together with the storage, since the viewport, the snapping
        // and the shader's texel size are all worked out from it.
        shadowSize = wantedShadowSize;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    }

    void shadowPass(const SceneView& v, const Mat4& lightViewProj) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // The last camera drawn leaves its scissor rectangle on, which would limit both the clear
        // and the drawing to part of the map.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Thin shapes (the floor plane, quads) must cast from either side.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the sun, so that a lit surface does not
        // shadow itself through rounding.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth.id);
        depth.setMat4("uViewProj", lightViewProj);
        // All layers cast, whatever the cameras' culling masks say, because the one map is shared
        // by every camera. The callback is empty as no material is needed for depth.
        drawRenderers(depth, v.renderers, Frustum(lightViewProj), LayerMask::all(), true,
                      [](const Material&, GLuint, bool) {});
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    void drawCamera(const SceneView& v, const Camera& cam, int width, int height, bool shadows,
                    const Mat4& lightViewProj) {
        int x = static_cast<int>(cam.rect.x * static_cast<float>(width));
        int y = static_cast<int>(cam.rect.y * static_cast<float>(height));
        int w = static_cast<int>(cam.rect.width * static_cast<float>(width));
        int h = static_cast<int>(cam.rect.height * static_cast<float>(height));
        // Fractions are cut off, so a very small rectangle can come out at 0 pixels. Leaving here
        // also keeps the aspect ratio below from dividing by zero.
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        // glClear ignores the viewport and obeys the scissor, so without this a small inset camera
        // would wipe the whole screen.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        // The third choice, Nothing, clears neither, so the camera draws into the colour and depth
        // already there.
        if (cam.clearFlags == CameraClear::SolidColor) {
            Color c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const Mat4 view = cam.viewMatrix();
        const Mat4 viewProj = cam.projectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * view;
        const Frustum frustum(viewProj);

        glUseProgram(lit.id);
        lit.setMat4("uViewProj", viewProj);
        lit.setMat4("uLightViewProj", lightViewProj);
        lit.setVec3("uCameraPos", cam.transform().position());
        lit.setInt("uTexture", 0);
        lit.setInt("uShadowMap", 1);
        lit.setFloat("uShadowTexel", 1.0f / static_cast<float>(shadowSize));
        static const RenderSettings kDefaults;
        // A scene without settings uses the class's default values, which give ambient light and
        // no fog.
        const RenderSettings& rs = v.settings ? *v.settings : kDefaults;
        lit.setRgb("uAmbientSky", rs.ambientSkyColor);
        lit.setRgb("uAmbientGround", rs.ambientGroundColor);
        // 0 switches fog off, so the modes are shifted up by one: Linear is 1 and
        // ExponentialSquared is 3. Both the scene and the camera must want fog.
        lit.setInt("uFogMode", rs.fog && cam.fog ? static_cast<int>(rs.fogMode) + 1 : 0);
        lit.setRgb("uFogColor", rs.fogColor);
        glUniform3f(lit.at("uFogParams"), rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity);
        if (v.sun) {
            lit.setVec3("uLightDir", v.sun->transform().forward());
            lit.setRgb("uLightColor", v.sun->color, v.sun->intensity);
            lit.setFloat("uShadowStrength", v.sun->shadowStrength);
        } else {
            // Without a sun the light is black, so the direction makes no difference, but it is
            // still set in place of the value left from an earlier draw.
            lit.setVec3("uLightDir", Vec3::down());
            lit.setRgb("uLightColor", Color{0, 0, 0, 1});
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // Unit 0 must be active again before drawing starts, because textures made on first use
        // bind to the active unit and would otherwise replace the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
        drawRenderers(lit, v.renderers, frustum, cam.cullingMask, false,
                      [&](const Material& m, GLuint tex, bool receive) {
                          lit.setColor("uColor", m.color);
                          lit.setInt("uUseTexture", tex != 0);
                          // Binding happens for each batch, after its texture has been looked up,
                          // so an upload in between cannot leave the wrong one bound.
                          glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
                          lit.setInt("uVertexColors", m.vertexColors);
                          lit.setRgb("uEmissive", m.emissive);
                          lit.setInt("uShadows", shadows && receive);
                      });
        // Runs while this camera's viewport, scissor and depth are still in place, so solid
        // objects hide the particles behind them.
        drawEffects(v, cam, viewProj);
    }

    void drawSprites(const std::vector<SpriteVertex>& verts, GLuint tex) {
        if (verts.empty()) return;
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)),
                     verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(verts.size() / 3);
    }

    static void pushQuad(std::vector<SpriteVertex>& out, const Vec3 corner[4], const Vec2 uv[4],
                         const Color color[4]) {
        // Two triangles, 0-1-2 and 0-2-3, so the corners must be given in order around the quad;
        // crossed corners would fold it.
        for (int i : {0, 1, 2, 0, 2, 3})
            out.push_back({{corner[i].x, corner[i].y, corner[i].z},
                           {uv[i].x, uv[i].y},
                           {color[i].r, color[i].g, color[i].b, color[i].a}});
    }

    // Particles and trails, after the solid geometry, blended and without writing depth.
    void drawEffects(const SceneView& v, const Camera& cam, const Mat4& viewProj) {
        glUseProgram(sprite.id);
        sprite.setMat4("uViewProj", viewProj);
        sprite.setInt("uTexture", 0);
        glDisable(GL_CULL_FACE);
        const Vec3 right = cam.transform().right(), up = cam.transform().up(),
                   eye = cam.transform().position();
        // Corners run from the lower left, counter-clockwise, and the images have their first row
        // at the top, so the lower corners take v = 1.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        std::vector<SpriteVertex> verts;
        // Blending is fixed for a whole draw call, so the particles are gathered once for each
        // mode, giving at most two calls per camera.
        for (bool additive : {false, true}) {
            verts.clear();
            for (const ParticleSystem* ps : v.particles) {
                if (ps->additive != additive || !cam.cullingMask.contains(ps->gameObject().layer)) continue;
                Mat4 toWorld = ps->transform().localToWorld();
                float half = ps->size * 0.5f;
                for (const auto& p : ps->particles()) {
                    Vec3 c = ps->localSpace ? toWorld.transformPoint(p.position) : p.position;
                    // The corners are laid out along the camera's right and up axes, so each
                    // sprite faces the camera whichever way its emitter is turned.
                    Vec3 corner[4] = {c - right * half - up * half, c + right * half - up * half,
                                      c + right * half + up * half, c - right * half + up * half};
                    Color col = ps->colorOf(p);
                    const Color cols[4] = {col, col, col, col};
                    pushQuad(verts, corner, uv, cols);
                }
            }
            setBlending(true, additive);
            drawSprites(verts, particleDot);
        }
        verts.clear();
        for (const TrailRenderer* tr : v.trails) {
            if (!cam.cullingMask.contains(tr->gameObject().layer)) continue;
            const auto& pts = tr->points();
            // Written as `i + 1 < size` so that an empty trail does not wrap below zero. One point
            // draws nothing, and three points give two segments.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                Vec3 corner[4];
                Color cols[4];
                for (int k = 0; k < 2; ++k) {
                    size_t j = i + static_cast<size_t>(k);
                    // The direction at a point comes from its neighbours on both sides, or from
                    // one at either end. Two segments meeting at a point thus compute the same
                    // edge there, and the ribbon has no gaps.
                    Vec3 along =
                        pts[std::min(j + 1, pts.size() - 1)].position - pts[j > 0 ? j - 1 : 0].position;
                    float age = tr->ageOf(pts[j]);
                    // The edge lies across both the trail and the line of sight, so the ribbon
                    // turns its flat side to the camera. It narrows with age: width 0.2 at age
                    // 0.25 gives 0.1 * 0.75 = 0.075 to each side.
                    Vec3 side =
                        cross(along, pts[j].position - eye).normalized() * (tr->width * 0.5f * (1 - age));
                    // The older and newer ends fill corners 0, 3 and 1, 2, which keeps the order
                    // around the quad that `pushQuad` needs.
                    corner[k == 0 ? 0 : 1] = pts[j].position - side;
                    corner[k == 0 ? 3 : 2] = pts[j].position + side;
                    cols[k == 0 ? 0 : 1] = cols[k == 0 ? 3 : 2] =
                        lerpColor(tr->startColor, tr->endColor, age);
                }
                pushQuad(verts, corner, uv, cols);
            }
        }
        setBlending(true, false);
        drawSprites(verts, white);
        // The next camera's solid objects expect blending off, depth writes on and culling on.
        setBlending(false, false);
        glEnable(GL_CULL_FACE);
    }

    // The interface, in its own pixel space scaled to the target, drawn in its order.
    void drawOverlay(const DrawList& list, int width, int height) {
        if (list.quads.empty()) return;
        // A list laid out for 1920 pixels on a 960 pixel target is scaled by 0.5. A list without a
        // size is taken to be in target pixels already.
        float sx =
            list.screenWidth > 0 ? static_cast<float>(width) / static_cast<float>(list.screenWidth) : 1;
        float sy =
            list.screenHeight > 0 ? static_cast<float>(height) / static_cast<float>(list.screenHeight) : 1;
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        // The interface covers the 3D view regardless of depth, and later quads cover earlier ones
        // purely by their order.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        setBlending(true, false);
        glUseProgram(sprite.id);
        Mat4 pixels;
        // Maps pixels to the -1 to 1 range with the origin at the lower left: on an 800 wide
        // target, x = 400 gives 2 / 800 * 400 - 1 = 0.
        pixels.m[0] = 2.0f / static_cast<float>(width);
        pixels.m[5] = 2.0f / static_cast<float>(height);
        pixels.m[12] = -1;
        pixels.m[13] = -1;
        sprite.setMat4("uViewProj", pixels);
        sprite.setInt("uTexture", 0);
        std::vector<SpriteVertex> verts;
        GLuint current = 0;
        for (const UiQuad& q : list.quads) {
            GLuint tex = q.texture ? uiTexture(*q.texture) : white;
            // Quads are collected while the texture stays the same, which saves draw calls without
            // changing their order: textures A, A, B take two calls and A, B, A take three. On the
            // first quad nothing is waiting, and `drawSprites` returns at once.
            if (tex != current) {
                drawSprites(verts, current);
                verts.clear();
                current = tex;
            }
            float a = q.rotationDeg * kDeg2Rad, c = std::cos(a), s = std::sin(a);
            Vec2 mid{(q.x + q.w * 0.5f) * sx, (q.y + q.h * 0.5f) * sy};
            Vec2 half{q.w * 0.5f * sx, q.h * 0.5f * sy};
            const Vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            Vec3 corner[4];
            for (int i = 0; i < 4; ++i) {
                Vec2 d{signs[i].x * half.x, signs[i].y * half.y};
                // Turns each corner about the quad's middle after scaling to target pixels,
                // counter-clockwise as y points up: at 90 degrees an offset of (1, 0) becomes (0,
                // 1).
                corner[i] = {mid.x + d.x * c - d.y * s, mid.y + d.x * s + d.y * c, 0};
            }
            const Vec2 uv[4] = {{q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}, {q.u0, q.v0}};
            const Color cols[4] = {q.color, q.color, q.color, q.color};
            pushQuad(verts, corner, uv, cols);
        }
        // The loop draws a run only when the next texture differs, so the last run is still
        // waiting here.
        drawSprites(verts, current);
        setBlending(false, false);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }

    void draw(World& world, int width, int height, GLuint framebuffer) {
        // Counted before the early return, so a frame that draws nothing makes every asset stamped
        // earlier count as unused. The statistics then read zero as well.
        ++frame;
        stats = {};
        if (!ready || width <= 0 || height <= 0) return;
        SceneView v = gather(world);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);

        Mat4 lightViewProj;
        bool shadows = false;
        Camera* main = Camera::main(world);
        // Shadows are fitted to a single camera. Without an active main one, the camera of lowest
        // depth is used, being first after the sort.
        if (!main && !v.cameras.empty()) main = v.cameras.front();
        // A wanted size of 0 leaves the old map in place and merely skips the pass, so switching
        // shadows back on at the same size allocates nothing.
        if (wantedShadowSize > 0 && wantedShadowSize != shadowSize) {
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            allocateShadowMap();
        }
        if (wantedShadowSize > 0 && v.sun && v.sun->shadows && main) {
            float aspect = (main->rect.width * static_cast<float>(width)) /
                           std::max(1.0f, main->rect.height * static_cast<float>(height));
            lightViewProj = shadowView(*main, *v.sun, aspect);
            shadowPass(v, lightViewProj);
            shadows = true;
        }
        // The shadow pass leaves its own framebuffer bound, so the real target has to be bound
        // again before any camera draws.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (v.cameras.empty()) {
            // Nothing looks at the scene: the interface still draws, over black.
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, width, height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (const Camera* cam : v.cameras) drawCamera(v, *cam, width, height, shadows, lightViewProj);
        // Drawn last so that it lies over every camera's picture; a world with no such source
        // simply has no interface.
        if (auto* source = world.service<DrawListSource>()) drawOverlay(source->drawList(), width, height);
        glBindVertexArray(0);
    }

    // Only the textures of `list` are stamped as used here, so a `releaseUnused` straight after it
    // frees the scene's meshes and textures too.
    void drawPicture(const DrawList& list, int width, int height, GLuint framebuffer) {
        ++frame;
        stats = {};
        if (!ready || width <= 0 || height <= 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawOverlay(list, width, height);
        glBindVertexArray(0);
    }
};

// Makes no GL calls, so the object can be built before a context is current; `init` is the first
// call that needs one.
SceneRenderer::SceneRenderer(ShaderDialect dialect) : impl_(std::make_unique<Impl>(dialect)) {}
// Defined here because `Impl` is a complete type only in this file, which unique_ptr needs in
// order to delete it.
SceneRenderer::~SceneRenderer() = default;
bool SceneRenderer::init() {
    return impl_->init();
}
void SceneRenderer::draw(World& world, int width, int height, unsigned framebuffer) {
    impl_->draw(world, width, height, framebuffer);
}
void SceneRenderer::drawPicture(const DrawList& list, int width, int height, unsigned framebuffer) {
    impl_->drawPicture(list, width, height, framebuffer);
}
const FrameStats& SceneRenderer::stats() const {
    return impl_->stats;
}
void SceneRenderer::setShadowMapSize(int size) {
    // Stores the request without touching GL, so it can be called with no context current; the
    // next `draw` resizes the map. A size of -5 becomes 0, which means no shadows, and 10000
    // becomes 8192.
    impl_->wantedShadowSize = std::clamp(size, 0, 8192);
}
void SceneRenderer::releaseUnused() {
    impl_->releaseUnused();
}

} // namespace vt
