// Images: decoded once (premultiplied alpha), shared through the texture cache.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"
#include "engine/assets/Coverage.h"
#include "engine/assets/Image.h"

namespace engine {

struct PendingDecode;
struct DecodedPicture;
struct GpuTexture;
class Texture2D;

// Where pictures go to be drawn: the renderer, which makes itself the current host while it
// exists. Pictures know of it only through this, and hand their backend textures back to it.
class TextureHost {
public:
    // The host pictures are uploaded to, or null (the game's logic played undrawn).
    static TextureHost* current();
    // The backend texture of `texture`: `pixels` uploaded (with `dropAsSent`, the pages already
    // sent are handed back to the system as the upload goes: nothing reads them again) or, for a
    // render target (`pixels` null), a target cleared to transparent. Null when it cannot be made.
    virtual GpuTexture* createFor(Texture2D& texture, Image* pixels, bool dropAsSent) = 0;
    // `texture` is gone or gives up its backend texture.
    virtual void destroyFor(Texture2D& texture, GpuTexture* gpu) = 0;

protected:
    ~TextureHost() = default;
    static void setCurrent(TextureHost* host);
};

class Texture2D : public std::enable_shared_from_this<Texture2D> {
public:
    ~Texture2D();
    // The picture's full size, also when the asset build trimmed its transparent border away.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getPath() const { return path_; }
    // The part of the picture held in the backend texture, in picture pixels (origin top left):
    // all of it unless the picture was trimmed. Everything outside it is transparent.
    Rect getStoredRect() const { return Rect(float(storedX_), float(storedY_), float(storedW_), float(storedH_)); }
    bool isTrimmed() const { return storedW_ != width_ || storedH_ != height_; }
    // The stored part's pixels, and their bytes: what decoding it, or a texture of it, holds.
    int64_t storedPixels() const { return int64_t(storedW_) * storedH_; }
    int64_t storedBytes() const { return storedPixels() * 4; }
    // Every pixel has full alpha (known once decoded, or once knowOpacity found it): drawn over,
    // it hides what is beneath.
    bool isOpaque() const { return opaque_; }
    // Makes isOpaque and getCoverage true to the pixels without uploading them. An opaque
    // picture's packed copy says so in its header, and it has no coverage to find: it is not
    // decoded for it. Any other is (its decoding waited for). False when it cannot be read.
    bool knowOpacity();
    // Which parts of the stored picture are solid and which are see-through (known once
    // decoded; empty when the picture is drawn as one quad). In stored pixels.
    const std::vector<CoverageRun>& getCoverage() const { return coverage_; }
    // Of a render texture: the part drawn into since it was last cleared to transparent, in
    // pixels (origin top left); everything outside it is transparent. Empty while nothing is.
    bool isRenderTarget() const { return renderTarget_; }
    const Rect& getDrawnRect() const { return drawnRect_; }
    void setDrawnRect(const Rect& drawn) { drawnRect_ = drawn; }
    // Of a render texture: which of its tiles are surely opaque (null for pictures).
    SolidTiles* solidTiles() { return solidTiles_.get(); }
    // Unique in the process: a picture made later never passes for one drawn before it, even
    // when the allocator hands out the same addresses again.
    uint64_t serial() const { return serial_; }
    // The backend texture, made by `host` on first use (a picture still being decoded is
    // waited for here). Each call counts as the picture drawn, unless `markDrawn` is false (a
    // reference frame drawn beside the game's). Null when it cannot be made.
    GpuTexture* gpuTexture(TextureHost& host, bool markDrawn = true);
    // What gpuTexture notes of a draw, for a picture drawn before it is uploaded: the cache keeps
    // a drawn picture (unless `markDrawn` is false), and a Recording notes it either way.
    void noteDrawn(bool markDrawn = true);
    // The backend texture if it has one, without drawing it.
    GpuTexture* currentGpuTexture() const { return gpu_; }
    // The host is going away: the backend texture is gone. Pictures made in code keep their
    // pixels and pictures from files decode again, so they upload again to the next host;
    // render targets become empty.
    void forgetGpuTexture();
    // Whether the picture holds its pixels: uploaded, decoded, or being decoded.
    bool holdsPixels() const;

    // Loads a PNG; null (and one log line naming the file) when it is missing or unreadable.
    static std::shared_ptr<Texture2D> loadFromFile(const std::string& fullPath);
    // The picture of a width × height render target, transparent until drawn into; the host
    // makes its target when it is first drawn into or drawn.
    static std::shared_ptr<Texture2D> createTarget(int width, int height);
    // Pictures made in code (labels, the default particle, procedural demo art), from pixels
    // with straight alpha unless `premultiplied`.
    static std::shared_ptr<Texture2D> createWithPixels(Image pixels, bool premultiplied = false);

private:
    friend class TextureCache;
    Texture2D() = default;
    // A picture of `fullPath` from what decoding it gave; null (and one log line) on failure.
    static std::shared_ptr<Texture2D> fromDecoded(const std::string& fullPath, DecodedPicture decoded);
    // Decoded pixels for the upload: waits for a pending decode, or decodes the file again.
    bool takePixels();
    // A picture from a file that holds nothing (never decoded, or given up until drawn) starts
    // decoding on the workers.
    void decodeInBackground();
    // Whether takePixels would return without waiting or decoding.
    bool pixelsReady() const;
    // Gives up the backend texture and any decoded pixels of a picture from a file, whose file
    // gives them back when it is next drawn. False when there is nothing to give up, or it
    // cannot be (made in code, a render texture, still being decoded).
    bool releaseUntilDrawn();
    void releaseGpuTexture();
    std::string path_;
    int width_ = 0, height_ = 0;
    int storedX_ = 0, storedY_ = 0, storedW_ = 0, storedH_ = 0;
    // Premultiplied RGBA of the stored part, until uploaded. Pictures from files drop it after
    // the upload (nothing reads it back); pictures made in code have no file to decode again.
    Image pixels_;
    std::shared_ptr<PendingDecode> pending_;
    GpuTexture* gpu_ = nullptr;
    TextureHost* host_ = nullptr;  // the one that made gpu_
    bool unreadable_ = false;      // the file failed to decode: logged once, drawn as nothing
    bool opaque_ = false;
    bool opacityKnown_ = false;  // opaque_ and coverage_ are true to the pixels
    std::vector<CoverageRun> coverage_;
    bool renderTarget_ = false;
    Rect drawnRect_;
    std::unique_ptr<SolidTiles> solidTiles_;
    // The cache's evictUnused call that first found nobody but the cache holding it; 0 while used.
    uint64_t idleSince_ = 0;
    // The cache's evictUnused calls made before it was last drawn, or asked for.
    uint64_t drawnAt_ = 0;
    uint64_t serial_ = nextSerial();
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // File names are resolved through Files::fullPathForFilename. Null when missing; a missing
    // or unreadable file is tried (and logged) once, until the cache is dropped.
    // Pictures the asset build listed in its picture table are decoded on worker threads: the
    // texture is returned at once with its full size and waited for when first drawn, so a
    // scene that loads many pictures costs about as much as the slowest one. Decoding starts
    // at startDecoding.
    std::shared_ptr<Texture2D> addImage(const std::string& fileName);
    // The picture the game has just written to `fullPath`, as decoding that file would give it
    // (see pictureFromStraight), kept as if it had been loaded from there: what is read back at
    // once needs no decoding. It takes the place of any picture cached for that path.
    void addWrittenPicture(const std::string& fullPath, DecodedPicture picture);
    // Drops the cache's references; textures still used by sprites stay alive.
    void removeAllTextures();
    void removeUnusedTextures();
    // Drops the textures nobody but the cache holds any more: big pictures (a MiB of pixels or
    // more) at once, smaller ones once unused through the last `idleCalls` calls. The director
    // calls it after each frame's update, with 0 after a scene switch and a second's frames
    // otherwise: a swapped-out backdrop goes at once, while the frames of an animation, which
    // come back sooner, stay. Unlike removeUnusedTextures it keeps the record of missing files,
    // so each is logged only once. Big pictures still held but not drawn for two seconds (a
    // popup parked off the screen, a story card shown once) give up their pixels until they are
    // drawn again, which decodes them again. Returns how many were dropped or gave them up.
    size_t evictUnused(int idleCalls = 0);
    // What the cache holds, for memory reports: each picture with the bytes of its stored part
    // and where they are.
    struct Held {
        std::string path;
        int64_t bytes = 0;
        bool uploaded = false;  // the driver holds a texture of it
        bool decoded = false;   // its decoded pixels are in memory, or being decoded
        bool used = false;      // held by something besides the cache (a sprite, a preload)
    };
    std::vector<Held> contents() const;
    // How many times evictUnused has been called: the cache's clock, a frame a tick.
    uint64_t calls() const { return evictCalls_; }
    // Pictures asked for are decoded once this is called: the director calls it each frame
    // after the update, once a scene being left has been dropped, so that its pictures and the
    // new scene's are not in memory at once; an upload that needs a picture calls it too.
    static void startDecoding();
    // Pictures decoded on the worker threads so far (tests: undrawn runs decode nothing).
    static uint64_t backgroundDecodes();
    // The workers decode at most this many bytes of pixels ahead of the uploads (one picture
    // more when it is the only one): a screen's pictures do not all sit decoded at its switch.
    // A picture the main thread needs that waits its turn is decoded there and then.
    static constexpr int64_t kDecodeAheadBytes = 6 << 20;
    // The bytes decoded, or being decoded, not yet uploaded or dropped.
    static int64_t decodedAheadBytes();
    // Tests: blocks until the workers have decoded all they may for now.
    static void waitForDecoding();

    // The pictures of the screen that comes next, asked for while the current one still shows
    // (the wait between a tap and its switch): they are decoded on the workers and uploaded a
    // few each frame by uploadPreloaded, so that the new screen's first frame finds them there.
    // The cache holds them until the next scene switch (endPreload); a second call replaces
    // the first one's set, so a change of mind does not keep two screens' pictures.
    void preload(const std::vector<std::string>& fileNames);
    // Uploads preloaded pictures whose decoding is done, one after another until `budgetMs`
    // has gone by (at least one, if any is ready), and never waits for a decode. A big one (a
    // MiB or more) goes only first and alone; without `bigOnesToo` (a frame that drew much
    // already) it waits, for a few calls at most. Returns how many it uploaded. With `waitForDecoding` (the headless
    // host, whose virtual clock races ahead of the decoding threads) each one waits for its
    // decoding instead, so that every run uploads alike.
    size_t uploadPreloaded(TextureHost& host, double budgetMs, bool waitForDecoding = false, bool bigOnesToo = true);
    // The switch has come: those the new screen took are its sprites' now, the rest go with
    // the next evictUnused.
    void endPreload();

    // While one exists, the full path of every picture from a file that is drawn is noted, once,
    // in the order first drawn (tests check a screen's list of pictures against what its first
    // frame draws).
    class Recording {
    public:
        Recording();
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        const std::vector<std::string>& paths() const { return paths_; }

    private:
        friend class Texture2D;
        std::vector<std::string> paths_;
    };

    // The asset build's table of picture sizes (in the resource folder).
    static constexpr const char* kPictureTable = "picture_table.txt";

private:
    friend class Texture2D;
    TextureCache();
    struct TableEntry {
        int fullW, fullH, x, y, w, h;
    };
    void loadTableFor(const std::string& resourceDir);

    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    uint64_t evictCalls_ = 0;
    int64_t heapBytesFreed_ = 0;  // by small pictures let go since the heaps were last trimmed
    std::unordered_set<std::string> failed_;
    std::string tableDir_;
    bool tableLoaded_ = false;
    std::unordered_map<std::string, TableEntry> table_;  // by full path
    std::vector<std::shared_ptr<Texture2D>> preloaded_;  // held for the coming screen
    int bigOneHeldBack_ = 0;                             // uploadPreloaded calls in a row that held a big one back
    Recording* recording_ = nullptr;
};

// A named sub-rectangle of a texture (sprite-sheet frames).
struct SpriteFrame {
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // in texture pixels, origin top left
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Reads a sprite-sheet description (".plist" with "frames": name -> {"frame": "{{x,y},{w,h}}"}
    // and "metadata"/"textureFileName"). A malformed file adds nothing and logs one line.
    void addSpriteFramesWithFile(const std::string& plistFile);
    void addSpriteFrame(const std::string& name, SpriteFrame frame);
    const SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeAll();

private:
    std::unordered_map<std::string, SpriteFrame> frames_;
};

}  // namespace engine
