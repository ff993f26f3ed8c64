#include "engine/assets/PngFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

constexpr uint8_t kFilterUp = 2;

// A file made here and now, never one found at the name: whatever lies there (a link planted in
// the data folder, a part left by a crash) is removed, not followed, and a second thing planted
// in between is refused.
int createNew(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0644);
    return fd;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Rows [y0, y1) of the image data, each led by its filter byte as the format lays it out, as
// raw deflate blocks: ended on a byte boundary for the next part to follow, or, for the last
// part, ending the stream. Rows are filtered and fed one at a time, so no buffer the size of the
// picture is made (each would cost the page faults of a fresh mapping). Once rows are filtered
// against the one above, cartoon art is mostly runs of equal bytes: looking for runs only is
// about a third faster than the fastest level, for about an eighth more bytes.
struct DeflatedPart {
    std::vector<uint8_t> bytes, row;  // kept by an encoder from one picture to the next
    uLong adler = 0;                  // of the filtered rows
    z_off_t length = 0;
    bool ok = false;
};

void deflatePart(const uint8_t* rgba, int width, int y0, int y1, int pitch, bool last, DeflatedPart& part) {
    const size_t rowBytes = size_t(width) * 4;
    part.bytes.clear();
    part.row.resize(rowBytes + 1);
    part.adler = adler32(0, nullptr, 0);
    part.length = 0;
    part.ok = false;
    std::vector<uint8_t>& row = part.row;
    uint8_t chunk[64 * 1024];
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    bool ok = true;
    for (int y = y0; y < y1 && ok; ++y) {
        const uint8_t* pixels = rgba + size_t(y) * size_t(pitch);
        row[0] = kFilterUp;
        if (y == 0) {
            std::memcpy(row.data() + 1, pixels, rowBytes);
        } else {
            const uint8_t* above = pixels - pitch;
            for (size_t i = 0; i < rowBytes; ++i) row[1 + i] = uint8_t(pixels[i] - above[i]);
        }
        part.adler = adler32(part.adler, row.data(), uInt(row.size()));
        part.length += z_off_t(row.size());
        const bool end = y == y1 - 1;
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        int status = Z_OK;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = deflate(&z, flush);
            part.bytes.insert(part.bytes.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (status == Z_OK &&
                 (z.avail_in > 0 || z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
        ok = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK;
    }
    deflateEnd(&z);
    part.ok = ok;
}

void unpremultiply(uint8_t* rgba, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

}  // namespace

// The PNG writer's working memory: the compressed halves and the rows being filtered. One that
// writes many pictures keeps it, so none of them maps fresh pages for it.
class PngEncoder {
public:
    // Empty when written; otherwise why not, for the log.
    std::string write(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch);
    // Its memory is kept, its pages given back (see engine::giveBackPages).
    void giveBackPages() {
        for (DeflatedPart* part : {&upper_, &lower_}) engine::giveBackPages(part->bytes.data(), part->bytes.capacity());
    }

private:
    bool deflateRows(const uint8_t* rgba, int width, int height, int pitch);
    DeflatedPart upper_, lower_;
    uLong adler_ = 0;
};

// The compressed image data, a zlib stream. A picture of many rows is compressed in two halves
// at once, the lower one on a thread of its own.
bool PngEncoder::deflateRows(const uint8_t* rgba, int width, int height, int pitch) {
    constexpr int kMinSplitRows = 64;
    const int split = height >= kMinSplitRows ? height / 2 : height;
    lower_.bytes.clear();
    if constexpr (kBuildHasThreads) {
        std::thread lowerHalf;
        if (split < height)
            lowerHalf = std::thread([&] { deflatePart(rgba, width, split, height, pitch, true, lower_); });
        deflatePart(rgba, width, 0, split, pitch, split == height, upper_);
        if (lowerHalf.joinable()) lowerHalf.join();
    } else {
        deflatePart(rgba, width, 0, split, pitch, split == height, upper_);
        if (split < height) deflatePart(rgba, width, split, height, pitch, true, lower_);
    }
    if (!upper_.ok || (split < height && !lower_.ok)) return false;
    adler_ = split < height ? adler32_combine(upper_.adler, lower_.adler, lower_.length) : upper_.adler;
    return true;
}

std::string PngEncoder::write(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch) {
    char reason[512];
    if (!rgba || width <= 0 || height <= 0 || pitch < width * 4 || !deflateRows(rgba, width, height, pitch)) {
        std::snprintf(reason, sizeof reason, "png: cannot encode %s (%d x %d)", fullPath.c_str(), width, height);
        return reason;
    }
    // The file in four pieces, the compressed halves written where they lie: the signature,
    // the header chunk and the start of the data chunk; the halves; the data chunk's end.
    static constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};  // deflate, a 32 KiB window, the fastest level
    std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(head, "IHDR", header.data(), header.size());
    const size_t dataSize = sizeof kZlibHeader + upper_.bytes.size() + lower_.bytes.size() + 4;
    put32(head, uint32_t(dataSize));
    const size_t typeAt = head.size();
    head.insert(head.end(), {'I', 'D', 'A', 'T'});
    head.insert(head.end(), kZlibHeader, kZlibHeader + sizeof kZlibHeader);
    std::vector<uint8_t> tail;
    put32(tail, uint32_t(adler_));
    uLong crc = crc32(0, head.data() + typeAt, uInt(head.size() - typeAt));
    // zlib takes a null buffer (an empty vector's) as asking for the starting value.
    for (const std::vector<uint8_t>* half : {&upper_.bytes, &lower_.bytes})
        if (!half->empty()) crc = crc32(crc, half->data(), uInt(half->size()));
    crc = crc32(crc, tail.data(), uInt(tail.size()));
    put32(tail, uint32_t(crc));
    putChunk(tail, "IEND", nullptr, 0);

    const std::string temporary = fullPath + ".part";
    const int fd = createNew(temporary);
    bool ok = fd >= 0 && writeAll(fd, head.data(), head.size()) &&
              writeAll(fd, upper_.bytes.data(), upper_.bytes.size()) &&
              writeAll(fd, lower_.bytes.data(), lower_.bytes.size()) && writeAll(fd, tail.data(), tail.size());
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), fullPath.c_str()) == 0;
    if (ok) return {};
    std::snprintf(reason, sizeof reason, "png: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
    if (fd >= 0) ::unlink(temporary.c_str());
    return reason;
}

bool writePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch) {
    PngEncoder encoder;
    const std::string error = encoder.write(fullPath, rgba, width, height, pitch);
    if (!error.empty()) log("%s", error.c_str());
    return error.empty();
}

bool writePremultipliedPNG(const std::string& fullPath, std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("png: cannot encode %s (%d x %d)", fullPath.c_str(), width, height);
        return false;
    }
    unpremultiply(rgba.data(), rgba.size());
    return writePNG(fullPath, rgba.data(), width, height, width * 4);
}

// --- the capture writer ---

CaptureWriter::CaptureWriter(bool onWorker)
    : onWorker_(onWorker && kBuildHasThreads), encoder_(std::make_unique<PngEncoder>()) {}

CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        held_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::vector<uint8_t> CaptureWriter::buffer(int width, int height) {
    std::vector<uint8_t> pixels;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Bringing the pages in takes a moment: one under way is waited for, one not begun
        // (the thread still busy with the last capture) is dropped, not waited for.
        prepareBytes_ = 0;
        finished_.wait(lock, [this] { return !preparing_; });
        pixels.swap(spare_);
    }
    pixels.resize(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4);
    return pixels;
}

void CaptureWriter::prepare(int width, int height) {
    if (!onWorker_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        prepareBytes_ = size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4;
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void CaptureWriter::write(std::string fullPath, std::vector<uint8_t> pixels, int width, int height) {
    Job job{std::move(fullPath), std::move(pixels), width, height};
    if (!onWorker_) {
        Result result = run(job);
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(result));
        ++unanswered_;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        todo_.push_back(std::move(job));
        ++unanswered_;
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

std::optional<CaptureWriter::Result> CaptureWriter::takeFinished(bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (unanswered_ == 0) return std::nullopt;
    if (wait && done_.empty()) {
        held_ = false;
        wake_.notify_one();
        finished_.wait(lock, [this] { return !done_.empty(); });
    }
    if (done_.empty()) return std::nullopt;
    Result result = std::move(done_.front());
    done_.pop_front();
    --unanswered_;
    return result;
}

size_t CaptureWriter::unanswered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unanswered_;
}

void CaptureWriter::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    wake_.notify_one();
}

void CaptureWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock,
                   [this] { return prepareBytes_ > 0 || (!todo_.empty() && !held_) || (stopping_ && todo_.empty()); });
        if (prepareBytes_ > 0) {
            // The pages of the buffer, given back since the last capture, are faulted in here
            // rather than by the read-back on the caller's thread.
            std::vector<uint8_t> pixels;
            pixels.swap(spare_);
            const size_t bytes = prepareBytes_;
            prepareBytes_ = 0;
            preparing_ = true;
            lock.unlock();
            pixels.resize(bytes);
            static const long page = sysconf(_SC_PAGESIZE);
            for (size_t i = 0; i < pixels.size(); i += size_t(std::max(1L, page))) pixels[i] = 0;
            lock.lock();
            spare_.swap(pixels);
            preparing_ = false;
            finished_.notify_all();
            continue;
        }
        if (todo_.empty()) return;
        Job job = std::move(todo_.front());
        todo_.pop_front();
        lock.unlock();
        Result result = run(job);
        lock.lock();
        done_.push_back(std::move(result));
        finished_.notify_all();
    }
}

CaptureWriter::Result CaptureWriter::run(Job& job) {
    Result result;
    result.fullPath = job.fullPath;
    const size_t bytes = size_t(std::max(0, job.width)) * size_t(std::max(0, job.height)) * 4;
    if (job.width <= 0 || job.height <= 0 || job.pixels.size() != bytes) {
        result.error = "png: cannot encode " + job.fullPath + " (" + std::to_string(job.width) + " x " +
                       std::to_string(job.height) + ")";
    } else {
        unpremultiply(job.pixels.data(), bytes);
        result.error = encoder_->write(job.fullPath, job.pixels.data(), job.width, job.height, job.width * 4);
        result.ok = result.error.empty();
    }
    if (result.ok) {
        // Premultiplied again from what the file holds, so the picture shown at once is the one
        // a later decoding of the file gives.
        Image straight = Image::allocate(job.width, job.height);
        std::memcpy(straight.pixels.get(), job.pixels.data(), bytes);
        result.picture = pictureFromStraight(std::move(straight));
    }
    // The buffers stay, their pages go back until the next capture: between photos they would
    // add to the game's resident set, at its peak in the photo screen.
    giveBackPages(job.pixels.data(), job.pixels.capacity());
    encoder_->giveBackPages();
    // One spare is enough: a second capture before the first is written is rare.
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) spare_.swap(job.pixels);
    return result;
}

}  // namespace engine
