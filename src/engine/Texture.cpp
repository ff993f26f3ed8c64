// PNG decoding, the texture cache and sprite-sheet frames.
#include "engine/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <plist/plist.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <mutex>
#ifdef __linux__
#include <sched.h>
#endif
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/BackendUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct DecodedPicture {
    SurfacePtr surface;                 // premultiplied RGBA, or null
    std::string error;                  // why not, for the log (the log is written on the main thread only)
    bool opaque = false;                // every pixel has full alpha
    std::string warning;                // a packed copy that could not be used, for the log
    std::vector<CoverageRun> coverage;  // of a picture that is not opaque
};

namespace {

DecodedPicture failure(std::string why) {
    DecodedPicture d;
    d.error = std::move(why);
    return d;
}

// The asset build writes each picture a second time beside its PNG, as "<picture>.premul": a
// 16-byte header (magic "PMA1", then width, height and flags as little-endian 32-bit words; flag
// 1: every pixel opaque) and one zstd frame of premultiplied RGBA rows, top to bottom. It skips
// inflate, unfiltering and premultiplying, which is most of what a scene switch waits for.
constexpr const char* kPackedSuffix = ".premul";
constexpr uint32_t kPackedOpaque = 1;
constexpr int kPackedMaxSide = 16384;

uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct DCtxDeleter {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};

// Null surface and no error when there is no packed copy; an error when there is one but it
// cannot be used (then the PNG is decoded instead).
DecodedPicture decodePacked(const std::string& packedPath) {
    SDL_RWops* file = SDL_RWFromFile(packedPath.c_str(), "rb");
    if (!file) return {};
    const Sint64 size = SDL_RWsize(file);
    std::vector<unsigned char> data(size > 0 ? size_t(size) : 0);
    const bool read = !data.empty() && SDL_RWread(file, data.data(), 1, data.size()) == data.size();
    SDL_RWclose(file);
    constexpr size_t kHeader = 16;
    if (!read || data.size() < kHeader || std::memcmp(data.data(), "PMA1", 4) != 0)
        return failure(packedPath + " is not a packed picture");
    const uint32_t w = readLE32(&data[4]), h = readLE32(&data[8]), flags = readLE32(&data[12]);
    if (w == 0 || h == 0 || w > kPackedMaxSide || h > kPackedMaxSide) return failure(packedPath + " has a bad size");
    const size_t bytes = size_t(w) * h * 4;
    if (ZSTD_getFrameContentSize(&data[kHeader], data.size() - kHeader) != bytes)
        return failure(packedPath + " holds the wrong amount of pixels");
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface || size_t(surface->pitch) != size_t(w) * 4) return failure("cannot make a surface for " + packedPath);
    // One context per decoding thread, kept for the thread's life: it is big enough to matter.
    thread_local std::unique_ptr<ZSTD_DCtx, DCtxDeleter> context(ZSTD_createDCtx());
    if (!context) return failure("cannot decompress " + packedPath);
    const size_t got =
        ZSTD_decompressDCtx(context.get(), surface->pixels, bytes, &data[kHeader], data.size() - kHeader);
    if (ZSTD_isError(got) || got != bytes) return failure(packedPath + " is damaged");
    return {std::move(surface), {}, (flags & kPackedOpaque) != 0, {}, {}};
}

// Straight-alpha pixels as a picture: premultiplied RGBA. Takes `straight` (freed).
DecodedPicture premultiplied(SDL_Surface* straight, const std::string& fullPath) {
    bool opaque = false;
    SDL_Surface* rgba = toPremultipliedRGBA(straight, &opaque);
    if (!rgba) return failure("cannot convert " + fullPath + ": " + SDL_GetError());
    return {SurfacePtr(rgba), {}, opaque, {}, {}};
}

// Safe on any thread: SDL_image, libpng and SDL's surface code keep no shared state per call.
DecodedPicture decodePNG(const std::string& fullPath) {
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) return failure("cannot load " + fullPath + ": " + IMG_GetError());
    return premultiplied(decoded, fullPath);
}

// The packed copy when there is a good one, else the PNG. A packed copy that is there but
// unusable is noted (`warning`) and the PNG drawn instead.
DecodedPicture decodeFile(const std::string& fullPath) {
    DecodedPicture packed = decodePacked(fullPath + kPackedSuffix);
    if (packed.surface) return packed;
    DecodedPicture png = decodePNG(fullPath);
    if (png.surface)
        png.warning = std::move(packed.error);
    else if (!packed.error.empty())
        png.error += " (and " + packed.error + ")";  // still one line for one picture
    return png;
}

// `originX`, `originY`: where the decoded pixels lie in the whole picture (trimmed pictures).
void findCoverageOf(DecodedPicture& d, int originX = 0, int originY = 0) {
    if (d.surface && !d.opaque)
        d.coverage = findCoverage(static_cast<const uint8_t*>(d.surface->pixels), d.surface->w, d.surface->h,
                                  d.surface->pitch, originX, originY);
}

// The decoded picture with its coverage, found on the decoding thread.
DecodedPicture decodePicture(const std::string& fullPath, int originX = 0, int originY = 0) {
    DecodedPicture d = decodeFile(fullPath);
    findCoverageOf(d, originX, originY);
    return d;
}

// The cores this process may run on (a machine's, or fewer where it is pinned to some).
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// A few threads that decode pictures while the main thread builds the scene; uploads stay on
// the main thread, which owns the renderer.
class DecodePool {
public:
    static DecodePool& get() {
        static DecodePool pool;
        return pool;
    }
    // `wanted` is the asker's: a picture dropped before its turn (a scene left at once) is not
    // decoded at all, so work never piles up behind screens nobody shows.
    std::future<DecodedPicture> submit(std::string fullPath, int originX, int originY,
                                       std::weak_ptr<const void> wanted) {
        std::packaged_task<DecodedPicture()> task(
            [this, path = std::move(fullPath), originX, originY, wanted = std::move(wanted)] {
                if (wanted.expired()) return DecodedPicture{nullptr, "not needed any more", false, {}, {}};
                ++decodes_;
                return decodePicture(path, originX, originY);
            });
        std::future<DecodedPicture> result = task.get_future();
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(std::move(task));
        return result;
    }
    // Starts the pictures asked for since the last call (see TextureCache::startDecoding).
    void startHeld() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (held_.empty()) return;
            if (threads_.empty()) start();
            for (auto& task : held_) jobs_.push_back(std::move(task));
            held_.clear();
        }
        wake_.notify_all();
    }
    ~DecodePool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            jobs_.clear();  // at exit nobody waits for them
            held_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    uint64_t decodes() const { return decodes_; }

private:
    void start() {
        // SDL_image loads its PNG support on first use; do that here, on the main thread.
        IMG_Init(IMG_INIT_PNG);
        const unsigned n = std::clamp(usableCores(), 2u, 4u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
    }
    void run() {
        for (;;) {
            std::packaged_task<DecodedPicture()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) break;
                task = std::move(jobs_.front());
                jobs_.pop_front();
            }
            task();
        }
        // SDL keeps an error buffer per thread; it frees it itself only for its own threads.
        SDL_TLSCleanup();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<DecodedPicture()>> jobs_;
    std::vector<std::packaged_task<DecodedPicture()>> held_;  // asked for, not started yet
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    std::atomic<uint64_t> decodes_{0};
};

}  // namespace

struct PendingDecode {
    std::future<DecodedPicture> result;
};

std::shared_ptr<Texture2D> Texture2D::loadFromFile(const std::string& fullPath) {
    return fromDecoded(fullPath, decodePicture(fullPath));
}

std::shared_ptr<Texture2D> Texture2D::fromDecoded(const std::string& fullPath, DecodedPicture d) {
    if (!d.warning.empty()) log("texture: %s; decoding the PNG instead", d.warning.c_str());
    if (!d.surface) {
        log("texture: %s", d.error.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->path_ = fullPath;
    t->width_ = t->storedW_ = d.surface->w;
    t->height_ = t->storedH_ = d.surface->h;
    t->opaque_ = d.opaque;
    t->coverage_ = std::move(d.coverage);
    t->surface_ = d.surface.release();
    return t;
}

bool Texture2D::takePixels() {
    if (surface_) return true;
    if (unreadable_ || path_.empty()) return false;
    if (pending_) TextureCache::startDecoding();
    DecodedPicture d = pending_ ? pending_->result.get() : decodePicture(path_, storedX_, storedY_);
    pending_.reset();
    if (!d.warning.empty()) log("texture: %s; decoding the PNG instead", d.warning.c_str());
    if (!d.surface) {
        log("texture: %s", d.error.c_str());
        unreadable_ = true;
        return false;
    }
    if (d.surface->w != storedW_ || d.surface->h != storedH_)
        log("texture: %s is %d x %d, the picture table says %d x %d (stale build?)", path_.c_str(), d.surface->w,
            d.surface->h, storedW_, storedH_);
    opaque_ = d.opaque && !isTrimmed();
    coverage_ = std::move(d.coverage);
    surface_ = d.surface.release();
    return true;
}

bool Texture2D::holdsPixels() const {
    return texture_ || surface_ || pending_;
}

bool Texture2D::releaseUntilDrawn() {
    if (path_.empty() || renderTarget_ || unreadable_ || !ownsTexture_ || !holdsPixels()) return false;
    if (pending_ && pending_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    pending_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    releaseBackendTexture();
    return true;
}

// --- texture cache ---

TextureCache::TextureCache() {
#ifdef __GLIBC__
    // Pictures and the driver's copies of them are blocks of up to several MiB. Left to itself,
    // glibc raises its mmap threshold past their size after the first one is freed, and from
    // then on they come from the heap, whose holes a scene switch cannot hand back (measured:
    // a third of the heap at the playthrough's peak). A fixed threshold keeps each in its own
    // mapping, returned to the system as soon as it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The heap's top is given back only when 4 MiB lie free there, not at glibc's 128 KiB: the
    // driver allocates and frees its per-frame blocks at the top, and at the lower threshold
    // every frame grew and shrank the heap, page faults and all (measured: about 14 times a
    // frame, a third of a millisecond). Evictions still hand back everything (malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

void TextureCache::loadTableFor(const std::string& resourceDir) {
    if (tableLoaded_ && tableDir_ == resourceDir) return;
    tableLoaded_ = true;
    tableDir_ = resourceDir;
    table_.clear();
    std::ifstream in(resourceDir + kPictureTable);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.rfind('\t');
        TableEntry e{};
        std::istringstream values(tab == std::string::npos ? std::string() : line.substr(tab + 1));
        const bool parsed = bool(values >> e.fullW >> e.fullH >> e.x >> e.y >> e.w >> e.h);
        if (!parsed || e.w <= 0 || e.h <= 0 || e.x < 0 || e.y < 0 || e.x + e.w > e.fullW || e.y + e.h > e.fullH) {
            log("texture: %s%s line %d is malformed", resourceDir.c_str(), kPictureTable, lineNo);
            continue;
        }
        table_[resourceDir + line.substr(0, tab)] = e;
    }
}

namespace {

// What a listed picture that is missing from the resource folder draws instead: a plain grey
// card of its recorded size with a darker rim, so its button is still seen and still hit.
std::shared_ptr<Texture2D> makePlaceholder(int width, int height) {
    SDL_Surface* card = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!card) return nullptr;
    const Uint32 fill = SDL_MapRGBA(card->format, 190, 190, 196, 200);
    const Uint32 rim = SDL_MapRGBA(card->format, 110, 110, 120, 230);
    SDL_FillRect(card, nullptr, rim);
    const int border = std::max(1, std::min({4, width / 4, height / 4}));
    SDL_Rect inner{border, border, width - 2 * border, height - 2 * border};
    if (inner.w > 0 && inner.h > 0) SDL_FillRect(card, &inner, fill);
    return Texture2D::createWithSurface(card);
}

}  // namespace

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& fileName) {
    Files& files = Files::getInstance();
    const std::string path = files.fullPathForFilename(fileName);
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    // A frame animation over a missing picture would otherwise read the disk and log every frame.
    if (failed_.contains(path)) return nullptr;
    loadTableFor(files.getResourceDirectory());
    std::shared_ptr<Texture2D> t;
    auto entry = table_.find(path);
    if (entry != table_.end() && files.isFileExist(path)) {
        // The size is known without the pixels: decode in the background, wait at the upload.
        const TableEntry& e = entry->second;
        t.reset(new Texture2D());
        t->path_ = path;
        t->width_ = e.fullW;
        t->height_ = e.fullH;
        t->storedX_ = e.x;
        t->storedY_ = e.y;
        t->storedW_ = e.w;
        t->storedH_ = e.h;
        // Only a renderer uploads pictures; without one (the game's logic played undrawn) a
        // picture is decoded when something first draws it, if ever.
        if (Renderer::active()) {
            t->pending_ = std::make_shared<PendingDecode>();
            t->pending_->result = DecodePool::get().submit(path, e.x, e.y, t->pending_);
        }
    } else if (entry != table_.end()) {
        // Listed but gone from the folder: its size is known, so its button keeps working.
        const TableEntry& e = entry->second;
        log("texture: cannot load %s: the file is missing; drawn as a placeholder of its size, %d x %d", path.c_str(),
            e.fullW, e.fullH);
        t = makePlaceholder(e.fullW, e.fullH);
    } else {
        t = Texture2D::loadFromFile(path);
    }
    if (t) {
        t->drawnAt_ = evictCalls_;
        textures_.emplace(path, t);
    } else {
        failed_.insert(path);
    }
    return t;
}

void TextureCache::addWrittenImage(const std::string& fullPath, const std::vector<uint8_t>& straightRGBA, int width,
                                   int height) {
    if (width <= 0 || height <= 0 || straightRGBA.size() != size_t(width) * size_t(height) * 4) return;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(copy->pixels) + size_t(y) * size_t(copy->pitch),
                    straightRGBA.data() + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    DecodedPicture d = premultiplied(copy, fullPath);
    findCoverageOf(d);
    std::shared_ptr<Texture2D> t = Texture2D::fromDecoded(fullPath, std::move(d));
    if (!t) return;
    t->drawnAt_ = evictCalls_;
    textures_[fullPath] = t;
    failed_.erase(fullPath);
}

void TextureCache::startDecoding() {
    DecodePool::get().startHeld();
}

uint64_t TextureCache::backgroundDecodes() {
    return DecodePool::get().decodes();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
    tableLoaded_ = false;
}

void TextureCache::removeUnusedTextures() {
    failed_.clear();
    evictUnused();
}

namespace {
constexpr int64_t kBigPictureBytes = 1 << 20;
}

size_t TextureCache::evictUnused(int idleCalls) {
    // Two seconds off the frame: past a blink or an animation's cycle, long enough that a
    // picture coming back costs one decode now and then, not one a frame.
    constexpr uint64_t kUndrawnCalls = 120;
    const uint64_t call = ++evictCalls_;
    size_t released = 0;
    const size_t dropped = std::erase_if(textures_, [&](const auto& kv) {
        Texture2D& t = *kv.second;
        const bool big = int64_t(t.storedW_) * t.storedH_ * 4 >= kBigPictureBytes;
        if (kv.second.use_count() > 1) {
            t.idleSince_ = 0;
            if (big && call - t.drawnAt_ >= kUndrawnCalls && t.releaseUntilDrawn()) ++released;
            return false;
        }
        if (t.idleSince_ == 0) t.idleSince_ = call;
        return big || call - t.idleSince_ >= uint64_t(std::max(0, idleCalls));
    });
#ifdef __GLIBC__
    // Freed pictures leave page-sized holes in the heaps (also the decoding threads' own);
    // hand those back to the system, or the process keeps its peak for good.
    if (dropped + released > 0) malloc_trim(0);
#endif
    return dropped + released;
}

// --- sprite frames ---

namespace {
struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::string stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    char* s = nullptr;
    plist_get_string_val(node, &s);
    std::string out = s ? s : "";
    free(s);
    return out;
}

// "{{x,y},{w,h}}"
bool parseRect(const std::string& text, Rect& out) {
    float x, y, w, h;
    if (std::sscanf(text.c_str(), " { { %f , %f } , { %f , %f } }", &x, &y, &w, &h) != 4) return false;
    if (w < 0 || h < 0) return false;
    out = Rect(x, y, w, h);
    return true;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    const std::string path = Files::getInstance().fullPathForFilename(plistFile);
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        log("sprite frames: cannot read %s", path.c_str());
        return;
    }
    plist_t raw = nullptr;
    if (!data.empty()) plist_from_memory(data.data(), uint32_t(data.size()), &raw);
    PlistPtr root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        log("sprite frames: %s is not a property list", path.c_str());
        return;
    }
    plist_t frames = plist_dict_get_item(root.get(), "frames");
    if (!frames || plist_get_node_type(frames) != PLIST_DICT) {
        log("sprite frames: %s has no frames", path.c_str());
        return;
    }
    // The sheet's image sits next to the description.
    std::string textureName =
        stringOf(plist_dict_get_item(plist_dict_get_item(root.get(), "metadata"), "textureFileName"));
    if (textureName.empty()) {
        const size_t dot = plistFile.rfind('.');
        textureName = plistFile.substr(0, dot) + ".png";
    } else {
        const size_t slash = plistFile.rfind('/');
        if (slash != std::string::npos && textureName.front() != '/')
            textureName = plistFile.substr(0, slash + 1) + textureName;
    }

    std::vector<std::pair<std::string, Rect>> parsed;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(frames, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(frames, it, &key, &value);
        if (!key) break;
        std::string name = key;
        free(key);
        Rect rect;
        plist_t frame =
            value && plist_get_node_type(value) == PLIST_DICT ? plist_dict_get_item(value, "frame") : nullptr;
        if (!frame && value && plist_get_node_type(value) == PLIST_DICT)
            frame = plist_dict_get_item(value, "textureRect");
        if (!parseRect(stringOf(frame), rect)) {
            free(it);
            log("sprite frames: %s has a malformed frame \"%s\"", path.c_str(), name.c_str());
            return;
        }
        parsed.emplace_back(std::move(name), rect);
    }
    free(it);

    std::shared_ptr<Texture2D> texture = TextureCache::getInstance().addImage(textureName);
    if (!texture) return;  // addImage logged the missing image
    for (auto& [name, rect] : parsed) frames_[name] = SpriteFrame{texture, rect};
}

void SpriteFrameCache::addSpriteFrame(const std::string& name, SpriteFrame frame) {
    frames_[name] = std::move(frame);
}

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
}

}  // namespace engine
