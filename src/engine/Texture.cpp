// PNG decoding, the texture cache and sprite-sheet frames.
#include "engine/Texture.h"

#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "engine/assets/ImageFile.h"
#include "engine/assets/Picture.h"
#include "engine/assets/PngFile.h"

namespace engine {

namespace {

// The cores this process may run on (a machine's, or fewer where it is pinned to some).
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// A picture waiting for, or having had, its turn on the decoding threads.
struct DecodeJob {
    std::packaged_task<DecodedPicture()> task;
    int64_t bytes = 0;
    // The asker's: a picture dropped before its turn (a scene left at once) is not decoded at
    // all, so work never piles up behind screens nobody shows.
    std::weak_ptr<const void> wanted;
    bool started = false;  // by a worker, or by the main thread that could not wait for one
    bool counted = false;  // its bytes count as decoded ahead until its pixels are taken or dropped
};

// A few threads that decode pictures while the main thread builds the scene; uploads stay on
// the main thread, which owns the renderer. They run at most kDecodeAheadBytes of pixels
// ahead of what has been taken for upload: decoding a whole screen at once held every one of
// its pictures twice over (decoded, and in the driver) at the switch.
class DecodePool {
public:
    static DecodePool& get() {
        static DecodePool pool;
        return pool;
    }
    std::shared_ptr<DecodeJob> submit(std::string fullPath, int originX, int originY, int64_t bytes,
                                      std::weak_ptr<const void> wanted) {
        auto job = std::make_shared<DecodeJob>();
        job->bytes = bytes;
        job->wanted = wanted;
        job->task = std::packaged_task<DecodedPicture()>(
            [this, path = std::move(fullPath), originX, originY, wanted = std::move(wanted)] {
                if (wanted.expired()) return DecodedPicture{{}, "not needed any more", false, {}, {}};
                ++decodes_;
                return decodePicture(path, originX, originY);
            });
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(job);
        return job;
    }
    // Starts the pictures asked for since the last call (see TextureCache::startDecoding).
    void startHeld() {
        if constexpr (!kBuildHasThreads) {
            // No threads to hand them to: each is decoded on the main thread when it is needed
            // (its upload, or a preload's turn within the frame's budget), so that a screen's
            // pictures asked for at once are not all decoded in one frame.
            static const bool started = (startImageDecoding(), true);
            (void)started;
            std::erase_if(held_, [](const std::shared_ptr<DecodeJob>& job) { return job->wanted.expired(); });
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (held_.empty()) return;
            if (threads_.empty()) start();
            for (auto& job : held_) jobs_.push_back(std::move(job));
            held_.clear();
        }
        wake_.notify_all();
    }
    // The main thread needs `job` now: when no worker has started it (it waits behind the
    // budget or the queue), it is decoded here instead of waited for.
    void decodeHereIfWaiting(DecodeJob& job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (job.started) return;
            job.started = true;
            auto mine = [&job](const std::shared_ptr<DecodeJob>& j) { return j.get() == &job; };
            std::erase_if(jobs_, mine);
            std::erase_if(held_, mine);
        }
        job.task();
    }
    // The pixels of `job` were taken for upload, or dropped: the workers may decode further.
    void release(DecodeJob& job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!job.counted) return;
            job.counted = false;
            ahead_ -= job.bytes;
        }
        wake_.notify_all();
    }
    // While pictures are being dropped, the room each one gives back goes to none of the
    // pictures queued behind it that are about to be dropped too.
    void pause(bool paused) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paused_ = paused;
        }
        if (!paused) wake_.notify_all();
    }
    // Blocks until no worker decodes and none may start (nothing queued, or the budget is full).
    void waitUntilSettled() {
        std::unique_lock<std::mutex> lock(mutex_);
        // A picture nobody wants any more may start at once, but its owner's going woke no
        // worker: without this nudge both sides would wait for the other.
        wake_.notify_all();
        settled_.wait(lock, [this] { return running_ == 0 && !canStartFront(); });
    }
    int64_t decodedAhead() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ahead_;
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
        startImageDecoding();
        const unsigned n = std::clamp(usableCores(), 2u, 4u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
    }
    // Under the lock. A picture nobody wants any more costs nothing and always goes; the first
    // one ahead always may, however big.
    bool canStartFront() const {
        if (paused_ || jobs_.empty()) return false;
        const DecodeJob& front = *jobs_.front();
        return front.wanted.expired() || ahead_ == 0 || ahead_ + front.bytes <= TextureCache::kDecodeAheadBytes;
    }
    void run() {
        for (;;) {
            std::shared_ptr<DecodeJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || canStartFront(); });
                if (stopping_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                job->started = true;
                if (!job->wanted.expired()) {
                    job->counted = true;
                    ahead_ += job->bytes;
                }
                ++running_;
            }
            job->task();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --running_;
            }
            settled_.notify_all();
        }
        endImageDecodingThread();
    }

    std::mutex mutex_;
    std::condition_variable wake_, settled_;
    std::deque<std::shared_ptr<DecodeJob>> jobs_;
    std::vector<std::shared_ptr<DecodeJob>> held_;  // asked for, not started yet
    std::vector<std::thread> threads_;
    int64_t ahead_ = 0;  // bytes of pictures started and not yet taken or dropped
    int running_ = 0;
    bool stopping_ = false, paused_ = false;
    std::atomic<uint64_t> decodes_{0};
};

// Holds the decoding threads back while the cache drops pictures.
struct PausedDecoding {
    PausedDecoding() { DecodePool::get().pause(true); }
    ~PausedDecoding() { DecodePool::get().pause(false); }
    PausedDecoding(const PausedDecoding&) = delete;
    PausedDecoding& operator=(const PausedDecoding&) = delete;
};

}  // namespace

struct PendingDecode {
    std::shared_ptr<DecodeJob> job;
    std::future<DecodedPicture> result;
    ~PendingDecode() {
        if (job) DecodePool::get().release(*job);
    }
};

std::shared_ptr<Texture2D> Texture2D::loadFromFile(const std::string& fullPath) {
    return fromDecoded(fullPath, decodePicture(fullPath));
}

std::shared_ptr<Texture2D> Texture2D::fromDecoded(const std::string& fullPath, DecodedPicture d) {
    if (!d.warning.empty()) log("texture: %s; decoding the PNG instead", d.warning.c_str());
    if (d.image.empty()) {
        log("texture: %s", d.error.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->path_ = fullPath;
    t->width_ = t->storedW_ = d.image.width;
    t->height_ = t->storedH_ = d.image.height;
    t->opaque_ = d.opaque;
    t->opacityKnown_ = true;
    t->coverage_ = std::move(d.coverage);
    t->pixels_ = std::move(d.image);
    return t;
}

bool Texture2D::takePixels() {
    if (!pixels_.empty()) return true;
    if (unreadable_ || path_.empty()) return false;
    if (pending_) {
        TextureCache::startDecoding();
        DecodePool::get().decodeHereIfWaiting(*pending_->job);
    }
    DecodedPicture d = pending_ ? pending_->result.get() : decodePicture(path_, storedX_, storedY_);
    pending_.reset();
    if (!d.warning.empty()) log("texture: %s; decoding the PNG instead", d.warning.c_str());
    if (d.image.empty()) {
        log("texture: %s", d.error.c_str());
        unreadable_ = true;
        return false;
    }
    if (d.image.width != storedW_ || d.image.height != storedH_)
        log("texture: %s is %d x %d, the picture table says %d x %d (stale build?)", path_.c_str(), d.image.width,
            d.image.height, storedW_, storedH_);
    opaque_ = d.opaque && !isTrimmed();
    opacityKnown_ = true;
    coverage_ = std::move(d.coverage);
    pixels_ = std::move(d.image);
    return true;
}

bool Texture2D::knowOpacity() {
    if (opacityKnown_ || renderTarget_) return true;
    if (unreadable_) return false;
    if (!isTrimmed() && !pixelsReady() && packedPictureIsOpaque(path_, storedW_, storedH_)) {
        opaque_ = opacityKnown_ = true;
        coverage_.clear();
        return true;
    }
    return takePixels();
}

void Texture2D::decodeInBackground() {
    if (path_.empty() || renderTarget_ || unreadable_ || holdsPixels()) return;
    pending_ = std::make_shared<PendingDecode>();
    pending_->job = DecodePool::get().submit(path_, storedX_, storedY_, storedBytes(), pending_);
    pending_->result = pending_->job->task.get_future();
}

bool Texture2D::pixelsReady() const {
    if (!pixels_.empty()) return true;
    return pending_ && pending_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Texture2D::holdsPixels() const {
    return gpu_ || !pixels_.empty() || pending_;
}

bool Texture2D::releaseUntilDrawn() {
    if (path_.empty() || renderTarget_ || unreadable_ || !holdsPixels()) return false;
    if (pending_ && pending_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    pending_.reset();
    pixels_ = {};
    releaseGpuTexture();
    return true;
}

// --- the host's backend texture ---

namespace {
TextureHost* g_currentHost = nullptr;
}

TextureHost* TextureHost::current() {
    return g_currentHost;
}

void TextureHost::setCurrent(TextureHost* host) {
    g_currentHost = host;
}

Texture2D::~Texture2D() {
    releaseGpuTexture();
}

void Texture2D::noteDrawn(bool markDrawn) {
    TextureCache& cache = TextureCache::getInstance();
    if (markDrawn) drawnAt_ = cache.calls();
    if (cache.recording_ && !path_.empty()) {
        std::vector<std::string>& paths = cache.recording_->paths_;
        if (std::find(paths.begin(), paths.end(), path_) == paths.end()) paths.push_back(path_);
    }
}

GpuTexture* Texture2D::gpuTexture(TextureHost& host, bool markDrawn) {
    noteDrawn(markDrawn);
    if (gpu_) return gpu_;
    if (renderTarget_) {
        gpu_ = host.createFor(*this, nullptr, false);
    } else {
        if (!takePixels()) return nullptr;
        // A picture from a file gives its pixels up once the driver holds them (a second host
        // decodes the file again); one made in code has nothing to get them back from.
        const bool fromFile = !path_.empty();
        gpu_ = host.createFor(*this, &pixels_, fromFile);
        if (gpu_ && fromFile) pixels_ = {};
    }
    if (gpu_) host_ = &host;
    return gpu_;
}

void Texture2D::releaseGpuTexture() {
    if (!gpu_) return;
    GpuTexture* gpu = gpu_;
    gpu_ = nullptr;
    if (host_) host_->destroyFor(*this, gpu);
    host_ = nullptr;
}

void Texture2D::forgetGpuTexture() {
    gpu_ = nullptr;
    host_ = nullptr;
    if (solidTiles_) solidTiles_->clear(false);
    if (renderTarget_) drawnRect_ = Rect();
}

std::shared_ptr<Texture2D> Texture2D::createTarget(int width, int height) {
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->width_ = t->storedW_ = std::max(0, width);
    t->height_ = t->storedH_ = std::max(0, height);
    t->renderTarget_ = true;  // transparent: nothing drawn in it yet
    t->solidTiles_ = std::make_unique<SolidTiles>(t->width_, t->height_);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::createWithPixels(Image pixels, bool premultiplied) {
    if (pixels.empty()) return nullptr;
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->opaque_ = !premultiplied && premultiply(pixels);  // not looked at when the caller premultiplied
    t->opacityKnown_ = true;
    t->width_ = t->storedW_ = pixels.width;
    t->height_ = t->storedH_ = pixels.height;
    t->pixels_ = std::move(pixels);
    return t;
}

// --- texture cache ---

TextureCache::TextureCache() = default;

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
    Image card = Image::filled(width, height, 110, 110, 120, 230);
    if (card.empty()) return nullptr;
    const int border = std::max(1, std::min({4, width / 4, height / 4}));
    if (width > 2 * border && height > 2 * border)
        copyInto(card, Image::filled(width - 2 * border, height - 2 * border, 190, 190, 196, 200), border, border);
    return Texture2D::createWithPixels(std::move(card));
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
    if (entry != table_.end() && (files.isFileExist(path) || files.isFileExist(path + kPackedPictureSuffix))) {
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
        if (TextureHost::current()) t->decodeInBackground();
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

void TextureCache::addWrittenPicture(const std::string& fullPath, DecodedPicture picture) {
    if (picture.image.empty()) return;
    std::shared_ptr<Texture2D> t = Texture2D::fromDecoded(fullPath, std::move(picture));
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

int64_t TextureCache::decodedAheadBytes() {
    return DecodePool::get().decodedAhead();
}

void TextureCache::waitForDecoding() {
    DecodePool::get().waitUntilSettled();
}

namespace {
constexpr int64_t kBigPictureBytes = 1 << 20;
}

void TextureCache::preload(const std::vector<std::string>& fileNames) {
    preloaded_.clear();
    // Without a renderer nothing is uploaded, so nothing is worth decoding ahead.
    if (!TextureHost::current()) return;
    for (const std::string& name : fileNames) {
        std::shared_ptr<Texture2D> t = addImage(name);
        if (!t || t->currentGpuTexture()) continue;
        t->decodeInBackground();  // one that gave its pixels up
        preloaded_.push_back(std::move(t));
    }
}

size_t TextureCache::uploadPreloaded(TextureHost& host, double budgetMs, bool waitForDecoding, bool bigOnesToo) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    size_t uploaded = 0;
    // A big one takes a few milliseconds by itself (4-6 on two cores in software): it is the
    // frame's first upload and its last, in a frame that allows it, or after a few frames of
    // waiting for one (a screen that draws much every frame still gets its pictures in time).
    constexpr int kMostCallsABigOneWaits = 8;
    const bool bigOneMayGo = bigOnesToo || bigOneHeldBack_ >= kMostCallsABigOneWaits;
    bool heldBack = false;
    for (const std::shared_ptr<Texture2D>& t : preloaded_) {
        if (uploaded > 0 && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
        if (t->currentGpuTexture()) continue;
        const bool big = t->storedBytes() >= kBigPictureBytes;
        if (big && !bigOneMayGo) heldBack = true;
        if (big && (uploaded > 0 || !bigOneMayGo)) continue;
        t->decodeInBackground();  // gave its pixels up while waiting its turn
        // Without decoding threads its turn is its decoding too.
        if (!kBuildHasThreads || waitForDecoding) t->takePixels();
        if (!t->pixelsReady()) continue;
        if (!t->gpuTexture(host)) continue;
        ++uploaded;
        if (big) {
            bigOneHeldBack_ = 0;
            break;
        }
    }
    if (heldBack) ++bigOneHeldBack_;
    return uploaded;
}

void TextureCache::endPreload() {
    preloaded_.clear();
    bigOneHeldBack_ = 0;
}

TextureCache::Recording::Recording() {
    getInstance().recording_ = this;
}

TextureCache::Recording::~Recording() {
    getInstance().recording_ = nullptr;
}

void TextureCache::removeAllTextures() {
    PausedDecoding paused;
    preloaded_.clear();
    textures_.clear();
    failed_.clear();
    tableLoaded_ = false;
}

void TextureCache::removeUnusedTextures() {
    failed_.clear();
    evictUnused();
}

size_t TextureCache::evictUnused(int idleCalls) {
    // Two seconds off the frame: past a blink or an animation's cycle, long enough that a
    // picture coming back costs one decode now and then, not one a frame.
    constexpr uint64_t kUndrawnCalls = 120;
    const uint64_t call = ++evictCalls_;
    size_t released = 0;
    PausedDecoding paused;
    const size_t dropped = std::erase_if(textures_, [&](const auto& kv) {
        Texture2D& t = *kv.second;
        const bool big = t.storedBytes() >= kBigPictureBytes;
        if (kv.second.use_count() > 1) {
            t.idleSince_ = 0;
            // Decoded pixels never uploaded (a popup's, parked until it opens) go the same way,
            // whatever their size: they would hold the decoding budget for good.
            if ((big || !t.gpu_) && call - t.drawnAt_ >= kUndrawnCalls && t.releaseUntilDrawn()) {
                ++released;
                if (!big) heapBytesFreed_ += t.storedBytes();
            }
            return false;
        }
        if (t.idleSince_ == 0) t.idleSince_ = call;
        const bool drop = big || call - t.idleSince_ >= uint64_t(std::max(0, idleCalls));
        if (drop && !big) heapBytesFreed_ += t.storedBytes();
        return drop;
    });
#ifdef __GLIBC__
    // Small pictures freed leave page-sized holes in the heaps (also the decoding threads'
    // own): they go back to the system once a big picture's worth has gathered, or the process
    // keeps its peak for good. Not at every eviction: a trim walks every heap, up to a few
    // milliseconds, and the frames that let go of an animation's idle frames are many. (Big
    // pictures have mappings of their own, given back as they are freed.)
    if (heapBytesFreed_ >= kBigPictureBytes) {
        malloc_trim(0);
        heapBytesFreed_ = 0;
    }
#endif
    return dropped + released;
}

std::vector<TextureCache::Held> TextureCache::contents() const {
    std::vector<Held> held;
    held.reserve(textures_.size());
    for (const auto& [path, t] : textures_)
        held.push_back({path, t->storedBytes(), t->gpu_ != nullptr, !t->pixels_.empty() || t->pending_ != nullptr,
                        t.use_count() > 1});
    return held;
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
