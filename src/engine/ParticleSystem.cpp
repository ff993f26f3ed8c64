// Particle systems: descriptions read from XML property lists (keys documented in
// resources/particles/README.md), simulated each frame with a fixed-seed generator so that
// headless runs repeat exactly.
#include "engine/ParticleSystem.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

// Reads a particle description from a property list, then emits, moves and draws particles from
// it. createWithXML checks the document and hands a filled Description to the system; when reading
// fails, desc_ stays null and update does nothing. update runs as a timer started in onEnter: it
// first spawns particles, turning start and end values into per-second rates, then ages and moves
// them. draw maps stored positions from the space chosen by the position type into the target
// space. All randomness comes from rng_ with a fixed seed, so the number and order of draws are
// part of the result.
struct ParticleSystem::Description {
    Mode mode = Mode::Gravity;
    int maxParticles = 100;
    float rate = -1;  // -1: maxParticles / life
    // Seconds of emission. A negative value means no end, because update compares the elapsed time
    // only when this is zero or more.
    float duration = -1;
    // Each Var field is the half-width of a uniform spread around its base: life 1 with lifeVar
    // 0.25 gives 0.75 to 1.25.
    float life = 1, lifeVar = 0;
    // Degrees, counter-clockwise from the x axis, since the direction is taken as (cos, sin): 90
    // points along +y.
    float angle = 90, angleVar = 0;
    float positionVar[2] = {0, 0};
    PositionType positionType = PositionType::Free;
    std::string texture;
    // A negative endSize means the particle keeps its start size, and endSizeVar is then not used.
    float startSize = 32, startSizeVar = 0, endSize = -1, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
    BlendFunc blend;
    // gravity mode
    float speed = 100, speedVar = 0;
    float gravity[2] = {0, 0};
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // radial mode
    float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0;
    // Degrees here; update converts them to radians when a particle is spawned.
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
};

namespace {

constexpr unsigned kSeed = 20240611u;  // the same for every system: runs repeat exactly
constexpr float kPi = 3.14159265358979f;
// Bounds the reserve in createWithXML. Whole numbers up to this size are exact in a float, so
// reading the count through getNumber loses nothing.
constexpr int kMaxParticlesCap = 20000;

// Takes a factor by name or by OpenGL number. `out` is written only on success, so a refused value
// leaves the default in place.
bool parseFactor(plist_t v, BlendFactor& out) {
    static const std::map<std::string, BlendFactor> names = {
        {"zero", BlendFactor::Zero},          {"one", BlendFactor::One},
        {"src_color", BlendFactor::SrcColor}, {"one_minus_src_color", BlendFactor::OneMinusSrcColor},
        {"src_alpha", BlendFactor::SrcAlpha}, {"one_minus_src_alpha", BlendFactor::OneMinusSrcAlpha},
        {"dst_alpha", BlendFactor::DstAlpha}, {"one_minus_dst_alpha", BlendFactor::OneMinusDstAlpha},
        {"dst_color", BlendFactor::DstColor}, {"one_minus_dst_color", BlendFactor::OneMinusDstColor},
    };
    // OpenGL's numbering: ZERO, ONE, then 0x300.. in this order.
    static const BlendFactor gl[] = {
        BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha,
        BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha, BlendFactor::DstColor, BlendFactor::OneMinusDstColor};
    if (plist_get_node_type(v) == PLIST_STRING) {
        char* s = nullptr;
        plist_get_string_val(v, &s);
        auto it = names.find(s ? s : "");
        free(s);
        if (it == names.end()) return false;
        out = it->second;
        return true;
    }
    if (plist_get_node_type(v) == PLIST_UINT) {
        uint64_t n = 0;
        plist_get_uint_val(v, &n);
        // Numbers from 0x300 on index the table by their offset: 0x302 gives gl[2], SrcAlpha. Any
        // number outside the two ranges is refused.
        if (n == 0)
            out = BlendFactor::Zero;
        else if (n == 1)
            out = BlendFactor::One;
        else if (n >= 0x300 && n <= 0x307)
            out = gl[n - 0x300];
        else
            return false;
        return true;
    }
    return false;
}

// Accepts reals and integers alike, so a key may be written as 1 or 1.0. `out` can already be
// changed when this returns false, so callers must drop the result on failure.
bool getNumber(plist_t v, float& out) {
    switch (plist_get_node_type(v)) {
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(v, &d);
            out = float(d);
            // The check is on the float rather than the double, so 1e300, finite as a double but
            // infinite once narrowed, is refused too.
            return std::isfinite(out);
        }
        case PLIST_UINT: {
            uint64_t n = 0;
            plist_get_uint_val(v, &n);
            out = float(int64_t(n));  // negative integers come back two's complement
            return true;
        }
        default:
            return false;
    }
}

// The array must have exactly `count` entries. A bad entry in the middle leaves the earlier ones
// written, which is harmless only because the caller discards the whole description.
bool getNumbers(plist_t v, float* out, uint32_t count) {
    if (plist_get_node_type(v) != PLIST_ARRAY || plist_array_get_size(v) != count) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!getNumber(plist_array_get_item(v, i), out[i])) return false;
    return true;
}

bool getString(plist_t v, std::string& out) {
    if (plist_get_node_type(v) != PLIST_STRING) return false;
    char* s = nullptr;
    // The library hands out a heap copy that the caller must free, hence the copy into `out`
    // first.
    plist_get_string_val(v, &s);
    out = s ? s : "";
    free(s);
    return true;
}

using KeyReader = std::function<bool(plist_t)>;

// Fills `d` from the dictionary; on failure `error` names the offending key.
bool readDescription(plist_t root, ParticleSystem::Description& d, std::string& error) {
    using PS = ParticleSystem;
    // The readers capture references and pointers into `d`, so they must not outlive it. That is
    // why the table below is built per call and cannot be static like the one in parseFactor.
    auto num = [](float& f) { return KeyReader([&f](plist_t v) { return getNumber(v, f); }); };
    auto arr = [](float* f, uint32_t n) { return KeyReader([f, n](plist_t v) { return getNumbers(v, f, n); }); };
    // Keys missing from the file leave the defaults of Description untouched, since only the
    // entries found in the dictionary are read.
    const std::map<std::string, KeyReader> keys = {
        {"mode",
         [&](plist_t v) {
             std::string s;
             if (!getString(v, s)) return false;
             if (s == "gravity")
                 d.mode = PS::Mode::Gravity;
             else if (s == "radial")
                 d.mode = PS::Mode::Radius;
             else
                 return false;
             return true;
         }},
        {"maxParticles",
         [&](plist_t v) {
             float f = 0;
             // The node type is tested first so that a real such as 10.5 is refused instead of cut
             // to 10. A negative integer also has the integer type and is caught by f < 0 after
             // getNumber restores its sign.
             if (plist_get_node_type(v) != PLIST_UINT || !getNumber(v, f) || f < 0 || f > kMaxParticlesCap)
                 return false;
             d.maxParticles = int(f);
             return true;
         }},
        {"rate", num(d.rate)},
        {"duration", num(d.duration)},
        {"life", num(d.life)},
        {"lifeVar", num(d.lifeVar)},
        {"angle", num(d.angle)},
        {"angleVar", num(d.angleVar)},
        {"positionVar", arr(d.positionVar, 2)},
        {"positionType",
         [&](plist_t v) {
             std::string s;
             if (!getString(v, s)) return false;
             if (s == "free")
                 d.positionType = PS::PositionType::Free;
             else if (s == "relative")
                 d.positionType = PS::PositionType::Relative;
             else if (s == "grouped")
                 d.positionType = PS::PositionType::Grouped;
             else
                 return false;
             return true;
         }},
        {"texture", [&](plist_t v) { return getString(v, d.texture); }},
        {"startSize", num(d.startSize)},
        {"startSizeVar", num(d.startSizeVar)},
        {"endSize", num(d.endSize)},
        {"endSizeVar", num(d.endSizeVar)},
        {"startSpin", num(d.startSpin)},
        {"startSpinVar", num(d.startSpinVar)},
        {"endSpin", num(d.endSpin)},
        {"endSpinVar", num(d.endSpinVar)},
        {"startColor", arr(d.startColor, 4)},
        {"startColorVar", arr(d.startColorVar, 4)},
        {"endColor", arr(d.endColor, 4)},
        {"endColorVar", arr(d.endColorVar, 4)},
        {"blendSrc", [&](plist_t v) { return parseFactor(v, d.blend.src); }},
        {"blendDst", [&](plist_t v) { return parseFactor(v, d.blend.dst); }},
        {"speed", num(d.speed)},
        {"speedVar", num(d.speedVar)},
        {"gravity", arr(d.gravity, 2)},
        {"radialAccel", num(d.radialAccel)},
        {"radialAccelVar", num(d.radialAccelVar)},
        {"tangentialAccel", num(d.tangentialAccel)},
        {"tangentialAccelVar", num(d.tangentialAccelVar)},
        {"startRadius", num(d.startRadius)},
        {"startRadiusVar", num(d.startRadiusVar)},
        {"endRadius", num(d.endRadius)},
        {"endRadiusVar", num(d.endRadiusVar)},
        {"rotatePerSecond", num(d.rotatePerSecond)},
        {"rotatePerSecondVar", num(d.rotatePerSecondVar)},
    };
    if (plist_get_node_type(root) != PLIST_DICT) {
        error = "the root is not a dictionary";
        return false;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    bool ok = true;
    // The loop ends through `ok` and not through a return, so the iterator is freed on failure as
    // well.
    while (ok) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        // A null key marks the end of the dictionary.
        if (!key) break;
        const std::string name = key;
        // The key is a copy owned by this code, while `value` still belongs to the tree and goes
        // away with plist_free on the root.
        free(key);
        auto k = keys.find(name);
        // An unknown key fails the whole description, so a misspelt one is reported instead of
        // quietly leaving its default.
        if (k == keys.end()) {
            error = "unknown key \"" + name + "\"";
            ok = false;
        } else if (!k->second(value)) {
            error = "bad value for \"" + name + "\"";
            ok = false;
        }
    }
    free(it);
    // The generic number reader checks no range, so life is checked here. Zero is allowed;
    // createWithXML then derives a rate of 0 unless the file gives one.
    if (ok && d.life < 0) {
        error = "bad value for \"life\"";
        ok = false;
    }
    return ok;
}

// A soft round white dot, the picture of particles whose description names none.
std::shared_ptr<Texture2D> softDot() {
    // Held weakly: systems alive at the same time share one texture, it is freed with its last
    // user, and a later call builds it again.
    static std::weak_ptr<Texture2D> cached;
    if (auto t = cached.lock()) return t;
    const int n = 64;
    Image dot = Image::allocate(n, n);
    for (int y = 0; y < n; ++y) {
        uint8_t* row = dot.row(y);
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1, which keeps the dot symmetric: x = 0 gives -0.984
            // and x = 63 gives 0.984.
            const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
            // A smooth step from the rim to the centre, flat at both ends so no edge shows. At
            // half the radius t is 0.5, a is 0.5 and the stored alpha is 128; the corners, where r
            // exceeds 1, are fully transparent.
            const float a = t * t * (3 - 2 * t);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = uint8_t(a * 255.0f + 0.5f);
        }
    }
    auto t = Texture2D::createWithPixels(std::move(dot));
    cached = t;
    return t;
}

}  // namespace

ParticleSystem::ParticleSystem() : rng_(kSeed) {}
ParticleSystem::~ParticleSystem() = default;

// Does not return null for an unreadable file: the caller gets a system that holds only its file
// name. When the file can be read, this object is dropped and createWithXML builds the one
// returned.
std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->fileName_ = plistFile;
    const std::string path = Files::getInstance().fullPathForFilename(plistFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("particles: cannot read %s; the system stays empty", plistFile.c_str());
        return ps;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return createWithXML(buffer.str(), plistFile);
}

namespace {

// Real descriptions nest four elements deep; the parser recurses per level, so a hostile file
// nested a few hundred thousand deep would overflow the stack. Refused before parsing.
constexpr int MAX_PLIST_DEPTH = 64;

// Counts tags by scanning, without recursion: an opening tag adds one, a closing tag takes one
// away and a self-closing tag changes nothing. Depth 64 passes and the 65th open level returns
// true.
bool nestsTooDeep(const std::string& xml) {
    int depth = 0;
    for (size_t i = xml.find('<'); i != std::string::npos; i = xml.find('<', i + 1)) {
        const char next = i + 1 < xml.size() ? xml[i + 1] : '\0';
        if (next == '/') {
            --depth;
            continue;
        }
        if (next == '?' || next == '!') continue;  // declarations and comments do not nest
        const size_t end = xml.find('>', i);
        // A tag that never closes ends the scan; judging such text is left to the parser.
        if (end == std::string::npos) break;
        if (xml[end - 1] != '/' && ++depth > MAX_PLIST_DEPTH) return true;
        i = end;
    }
    return false;
}

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::createWithXML(const std::string& xml, const std::string& plistFile) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->fileName_ = plistFile;
    // Must come before plist_from_xml, whose recursion is what the limit guards against.
    if (nestsTooDeep(xml)) {
        log("particles: %s nests deeper than %d levels; the system stays empty", plistFile.c_str(), MAX_PLIST_DEPTH);
        return ps;
    }
    plist_t root = nullptr;
    if (!xml.empty()) plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    if (!root) {
        log("particles: %s is not a property list; the system stays empty", plistFile.c_str());
        return ps;
    }
    auto desc = std::make_unique<Description>();
    std::string error;
    const bool ok = readDescription(root, *desc, error);
    // Freed before the result is tested, so both outcomes release the tree. Nothing read from it
    // is still needed, as the description and the error text hold their own copies.
    plist_free(root);
    if (!ok) {
        log("particles: %s: %s; the system stays empty", plistFile.c_str(), error.c_str());
        return ps;
    }
    // The derived rate keeps about maxParticles alive: 100 particles living 2 seconds need 50 per
    // second. A life of 0 gives rate 0 instead of a division by zero, and a rate of 0 written in
    // the file is kept.
    if (desc->rate < 0) desc->rate = desc->life > 0 ? float(desc->maxParticles) / desc->life : 0;
    if (!desc->texture.empty()) {
        const std::string texPath = Files::getInstance().fullPathForFilename(desc->texture);
        if (Files::getInstance().isFileExist(texPath))
            ps->texture_ = TextureCache::getInstance().addImage(desc->texture);
        else
            log("particles: %s: missing texture %s; using a soft dot", plistFile.c_str(), desc->texture.c_str());
    }
    // Also covers a texture that exists but came back null from the cache.
    if (!ps->texture_) ps->texture_ = softDot();
    ps->positionType_ = desc->positionType;
    ps->blend_ = desc->blend;
    // update never lets the vector grow past maxParticles, so it is not reallocated while running.
    ps->particles_.reserve(size_t(desc->maxParticles));
    // `desc` is empty after this move, so everything copied out of it has to be read above.
    ps->desc_ = std::move(desc);
    ps->active_ = true;
    return ps;
}

float ParticleSystem::getDuration() const {
    return desc_ ? desc_->duration : 0;
}

// Starts emission over and drops the living particles. The generator is not seeded again, so a
// second run differs from the first, though it is the same in every run of the program.
void ParticleSystem::resetSystem() {
    if (!desc_) return;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Stops emission only. Living particles go on moving in update until their time runs out, and
// clearing the counter keeps a leftover fraction from spawning early after a restart.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Interval 0 calls update every frame. Entering again while the key is pending adds no second
    // timer, and capturing `this` holds because Node's destructor unschedules the node's timers.
    schedule(
        "particles", [this](float dt) { update(dt); }, 0);
}

// Spawning comes before ageing, so a new particle is already advanced by the full dt in its first
// frame, and one whose life is no longer than dt is removed before it is ever drawn.
void ParticleSystem::update(float dt) {
    if (!desc_) return;
    const Description& d = *desc_;
    // Maps the generator's range to -1..1, both ends included. The division is done in double
    // because a float cannot hold every 32-bit value.
    auto random11 = [this] { return float(double(rng_()) / double(std::mt19937::max()) * 2.0 - 1.0); };

    if (active_ && d.rate > 0) {
        const float interval = 1.0f / d.rate;
        // While the system is full no time is saved up, so freed places are refilled at the normal
        // rate and not in one burst.
        if (particles_.size() < size_t(d.maxParticles)) emitCounter_ += dt;
        // The emitter position in the storage space of the position type.
        Vec2 origin;
        // Free particles are stored in world space and relative ones in the parent's space.
        // Grouped ones are stored in the node's own space, where the emitter is at zero.
        if (positionType_ == PositionType::Free)
            origin = convertToWorldSpace(Vec2());
        else if (positionType_ == PositionType::Relative)
            origin = getPosition();
        // Time left over is carried to the next frame: at 10 per second with dt 0.25 this spawns
        // two particles and leaves about 0.05 in the counter.
        while (particles_.size() < size_t(d.maxParticles) && emitCounter_ > interval) {
            Particle p{};
            // Each random11 call takes the next number in the sequence, so adding, removing or
            // reordering draws below changes every later particle. A life of 0 is possible here,
            // hence the tests before each division.
            p.timeToLive = std::max(0.0f, d.life + d.lifeVar * random11());
            // Drawn one statement at a time (y, then x): the order of a call's arguments is the
            // compiler's choice, and the browser's compiler would otherwise scatter them elsewhere.
            const float offsetY = d.positionVar[1] * random11();
            const float offsetX = d.positionVar[0] * random11();
            p.origin = origin + Vec2(offsetX, offsetY);
            p.pos = p.origin;
            for (int c = 0; c < 4; ++c) {
                const float start = std::clamp(d.startColor[c] + d.startColorVar[c] * random11(), 0.0f, 1.0f);
                const float end = std::clamp(d.endColor[c] + d.endColorVar[c] * random11(), 0.0f, 1.0f);
                p.color[c] = start;
                // Change per second: from 1 to 0 over a life of 2 seconds gives -0.5.
                p.deltaColor[c] = p.timeToLive > 0 ? (end - start) / p.timeToLive : 0;
            }
            p.size = std::max(0.0f, d.startSize + d.startSizeVar * random11());
            // With a negative endSize the second draw is skipped, not just ignored, so this
            // setting also shifts the random sequence.
            const float endSize = d.endSize < 0 ? p.size : std::max(0.0f, d.endSize + d.endSizeVar * random11());
            p.deltaSize = p.timeToLive > 0 ? (endSize - p.size) / p.timeToLive : 0;
            p.spin = d.startSpin + d.startSpinVar * random11();
            const float endSpin = d.endSpin + d.endSpinVar * random11();
            p.deltaSpin = p.timeToLive > 0 ? (endSpin - p.spin) / p.timeToLive : 0;
            const float angle = (d.angle + d.angleVar * random11()) * kPi / 180.0f;
            if (d.mode == Mode::Gravity) {
                const float speed = d.speed + d.speedVar * random11();
                p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
                p.radialAccel = d.radialAccel + d.radialAccelVar * random11();
                p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * random11();
            } else {
                p.angle = angle;
                p.radius = d.startRadius + d.startRadiusVar * random11();
                const float endRadius = d.endRadius < 0 ? p.radius : d.endRadius + d.endRadiusVar * random11();
                p.deltaRadius = p.timeToLive > 0 ? (endRadius - p.radius) / p.timeToLive : 0;
                // Stored in radians per second, because the loop below adds it to p.angle, which
                // is in radians.
                p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVar * random11()) * kPi / 180.0f;
                p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
            }
            particles_.push_back(p);
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // Tested after spawning, so the frame that reaches the duration still emits; a duration of
        // 0 therefore emits during one update.
        if (d.duration >= 0 && elapsed_ >= d.duration) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle takes this slot and `i` does not advance, because the moved one
            // has not been aged yet. After pop_back `p` may refer to a removed element, so it must
            // not be used again.
            p = particles_.back();  // order does not matter; drawing order follows the vector
            particles_.pop_back();
            continue;
        }
        if (d.mode == Mode::Gravity) {
            Vec2 radial = p.pos - p.origin;
            const float len = radial.length();
            // A particle that spawned this frame still sits on its origin and has no direction;
            // the zero vector avoids dividing by zero and leaves only gravity to act on it.
            radial = len > 0 ? radial * (1.0f / len) : Vec2();
            // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel =
                radial * p.radialAccel + tangential * p.tangentialAccel + Vec2(d.gravity[0], d.gravity[1]);
            // Velocity changes first and the position then uses the new value. From rest with
            // gravity -100 and dt 0.1, the speed becomes -10 and the particle moves by -1 in that
            // same step.
            p.velocity = p.velocity + accel * dt;
            p.pos = p.pos + p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        for (int c = 0; c < 4; ++c) p.color[c] = std::clamp(p.color[c] + p.deltaColor[c] * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (particles_.empty() || !texture_) return;
    // Storage space -> the space being drawn into.
    Affine toTarget = nodeToWorld;
    // The inverse cancels the part of the transform the stored positions must not follow. Free
    // cancels the node's whole world transform, so moving the node leaves living particles behind;
    // relative cancels only its own, so they still follow the parent. The node's scale and
    // rotation thus shape only grouped particles.
    if (positionType_ == PositionType::Free)
        toTarget = nodeToWorld * getNodeToWorldTransform().inverse();
    else if (positionType_ == PositionType::Relative)
        toTarget = nodeToWorld * getNodeToParentTransform().inverse();
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    const Rect texRect(0, 0, tw, th);
    // The size is the width and the height follows the picture: a 64 by 32 texture at size 32 is
    // drawn 32 wide and 16 high.
    const float aspect = tw > 0 ? th / tw : 1;
    const Color3B nodeColor = getColor();
    const float opacity = getOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        const float hw = p.size * 0.5f, hh = p.size * aspect * 0.5f;
        const float r = p.spin * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
        // Clockwise rotation of the particle image about its centre.
        auto corner = [&](float x, float y) { return toTarget.apply(p.pos + Vec2(x * cs + y * sn, -x * sn + y * cs)); };
        const Vec2 corners[4] = {corner(-hw, -hh), corner(hw, -hh), corner(-hw, hh), corner(hw, hh)};
        const float a = p.color[3] * opacity;
        // Colour is multiplied by alpha here, so fading darkens the channels along with the alpha:
        // v = 1, a = 0.5 and n = 255 give 128. All factors lie in 0..1, which keeps the result
        // within a byte.
        auto ch = [a](float v, uint8_t n) { return uint8_t(std::lround(v * a * (n / 255.0f) * 255.0f)); };
        const Color4B color{ch(p.color[0], nodeColor.r), ch(p.color[1], nodeColor.g), ch(p.color[2], nodeColor.b),
                            uint8_t(std::lround(a * 255.0f))};
        renderer.drawQuad(texture_.get(), texRect, corners, color, blend_);
    }
}

}  // namespace engine
