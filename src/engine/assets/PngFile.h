// Writing PNG files fast enough for a frame: the photo screen writes the whole screen while
// the child waits for the picture to appear.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Picture.h"

namespace engine {

// Writes `width` × `height` straight-alpha RGBA8 pixels (rows top to bottom, `pitch` bytes
// apart) to `fullPath` as an 8-bit RGBA PNG. Each row is filtered against the row above, then
// compressed by zlib looking for runs only (cartoon art is mostly runs); a picture of 64 rows or
// more is compressed in two halves at once, joined into one zlib stream. The picture goes
// to a temporary file beside `fullPath` first and is renamed over it once whole, so a failed
// write leaves the earlier file as it was; that file is always made new, so a link found at its
// name is never followed. False, with one log line, when it cannot be written.
bool writePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch);

// Writes drawn pixels (premultiplied RGBA8, `width` × `height`, rows top to bottom) as a PNG,
// which holds straight alpha: on return `rgba` holds the straight-alpha pixels written.
bool writePremultipliedPNG(const std::string& fullPath, std::vector<uint8_t>& rgba, int width, int height);

// The web build runs without threads: there every capture is written in the call that asks.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kBuildHasThreads = false;
#else
inline constexpr bool kBuildHasThreads = true;
#endif

class PngEncoder;

// Screen captures written as PNG files one after another, off the frame that took them: the
// caller reads the frame into a buffer from `buffer()` and hands it over; undoing the
// premultiplication, the encoding, the file and the picture for the texture cache are done on
// the writer's own thread (or, without one, inside `write`). Buffers are kept from one capture
// to the next, so a capture makes no fresh multi-MiB mapping on either thread except the
// picture handed to the cache; between captures their pages are given back. Results come
// back in the order the captures were handed over.
class CaptureWriter {
public:
    struct Result {
        std::string fullPath;
        bool ok = false;
        std::string error;       // why not, for the log (which only the main thread writes)
        DecodedPicture picture;  // when ok: the pixels written, as a file of them decodes
    };

    explicit CaptureWriter(bool onWorker = kBuildHasThreads);
    ~CaptureWriter();  // writes what it was handed, then stops its thread
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    bool onWorker() const { return onWorker_; }
    // A capture is about to be taken: the thread brings the kept buffer's pages back in while
    // the frame is drawn (they are given back after each capture), so the read-back faults
    // none on the caller's thread.
    void prepare(int width, int height);
    // A buffer for `width` × `height` premultiplied RGBA8 pixels: the one an earlier capture
    // used, when there is one.
    std::vector<uint8_t> buffer(int width, int height);
    // Writes `pixels` (premultiplied, rows top to bottom) to `fullPath`.
    void write(std::string fullPath, std::vector<uint8_t> pixels, int width, int height);
    // The result of the oldest capture not yet taken: null while it is still being written,
    // unless `wait`, which waits for it. Null when nothing is being written.
    std::optional<Result> takeFinished(bool wait);
    // Captures handed over whose result has not been taken.
    size_t unanswered() const;
    // While held, the thread starts no further capture (tests: the frames a capture spans).
    // Waiting for a result releases the hold. Without a thread it changes nothing.
    void hold(bool held);

private:
    struct Job {
        std::string fullPath;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
    };
    Result run(Job& job);
    void work();

    const bool onWorker_;
    std::unique_ptr<PngEncoder> encoder_;  // used by one capture at a time
    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> todo_;
    std::deque<Result> done_;
    std::vector<uint8_t> spare_;  // the buffer of the captures written
    size_t prepareBytes_ = 0;     // asked for by prepare, not brought in yet
    size_t unanswered_ = 0;
    bool preparing_ = false, held_ = false, stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
