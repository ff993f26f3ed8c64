// Screen capture and render-texture files: what is written is what was drawn.
#include <SDL2/SDL_image.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/assets/PngFile.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Loads a PNG as RGBA8 rows top to bottom (straight alpha, as stored).
std::vector<uint8_t> loadPNG(const std::string& path, int& w, int& h) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        memcpy(&px[size_t(y) * size_t(w) * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(w) * 4);
    SDL_FreeSurface(s);
    return px;
}

}  // namespace

TEST_F(RenderTest, ScreenCaptureMatchesFramePixels) {
    // A gradient backdrop and a dot, so that a flipped or shifted picture shows.
    auto scene = Scene::create();
    auto* back = scene->addChild(Sprite::create(writePNG("grad.png", 768, 1024, [](int x, int y) {
        return Color4B{uint8_t(x / 3), uint8_t(y / 4), 90, 255};
    })));
    back->setPosition(384, 512);
    auto* dot = scene->addChild(Sprite::create(solidPNG("dot.png", 40, 40, Color4B{250, 250, 250, 255})));
    dot->setPosition(100, 900);
    Director& d = Director::getInstance();
    d.runWithScene(std::move(scene));
    d.mainLoop(1.0f / 60);

    int calls = 0;
    bool ok = false;
    std::string path;
    d.captureScreen("capture.png", nullptr, [&](bool success, const std::string& full) {
        ++calls;
        ok = success;
        path = full;
    });
    d.mainLoop(1.0f / 60);
    d.mainLoop(1.0f / 60);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, Files::getInstance().getWritablePath() + "capture.png");

    int w = 0, h = 0;
    const auto file = loadPNG(path, w, h);
    ASSERT_EQ(w, 768);
    ASSERT_EQ(h, 1024);
    const auto frame = renderer().readFramePixels();
    EXPECT_TRUE(file == frame) << "the capture differs from the drawn frame";
    // And the frame is the scene the right way up: the white dot near the top left.
    EXPECT_TRUE(near(designPixel(frame, 100, 900), Color4B{250, 250, 250, 255}));
}

TEST_F(RenderTest, PngFilesReadBackPixelForPixel) {
    struct Case {
        int width, height, padding;  // padding: bytes past each row, which must not be written
    };
    // From 64 rows on, the two halves are compressed apart and joined into one stream.
    for (const Case c :
         {Case{1, 1, 0}, Case{17, 5, 4}, Case{64, 33, 0}, Case{300, 2, 12}, Case{3, 64, 0}, Case{90, 131, 8}}) {
        const int pitch = c.width * 4 + c.padding;
        std::vector<uint8_t> rows(size_t(pitch) * size_t(c.height), 0xEE);
        std::vector<uint8_t> expected;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Rows that fall and rise against the one above, and every kind of alpha.
                const uint8_t px[4] = {uint8_t(x * 7 + y * 50), uint8_t(255 - y * 31), uint8_t(x ^ y),
                                       uint8_t((x + y) % 3 == 0   ? 0
                                               : (x + y) % 3 == 1 ? 128
                                                                  : 255)};
                std::memcpy(&rows[size_t(y) * size_t(pitch) + size_t(x) * 4], px, 4);
                expected.insert(expected.end(), px, px + 4);
            }
        const std::string path = dir_ + "/written.png";
        ASSERT_TRUE(engine::writePNG(path, rows.data(), c.width, c.height, pitch)) << c.width << " x " << c.height;
        int w = 0, h = 0;
        EXPECT_EQ(loadPNG(path, w, h), expected) << c.width << " x " << c.height;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    const uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_FALSE(engine::writePNG(dir_ + "/no/such/folder/x.png", one, 1, 1, 4));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no/such/folder/x.png.part"));
}

TEST_F(RenderTest, ACaptureShownAtOnceNeedsNoDecoding) {
    auto scene = Scene::create();
    auto* back = scene->addChild(Sprite::create(writePNG("grad.png", 768, 1024, [](int x, int y) {
        return Color4B{uint8_t(x / 3), uint8_t(y / 4), uint8_t((x * y) % 251), 255};
    })));
    back->setPosition(384, 512);
    Director& d = Director::getInstance();
    d.runWithScene(std::move(scene));
    d.mainLoop(1.0f / 60);
    std::string path;
    d.captureScreen("capture.png", nullptr, [&](bool, const std::string& full) { path = full; });
    d.mainLoop(1.0f / 60);
    ASSERT_FALSE(path.empty());
    const auto captured = renderer().readFramePixels();

    // With the file gone, the capture still shows: the cache holds what was written.
    std::filesystem::remove(path);
    auto shown = Scene::create();
    Sprite* photo = shown->addChild(Sprite::create(path));
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->getTexture(), nullptr);
    ASSERT_EQ(photo->getTexture()->getPixelsWide(), 768);
    ASSERT_EQ(photo->getTexture()->getPixelsHigh(), 1024);
    photo->setPosition(384, 512);
    d.replaceScene(std::move(shown));
    d.mainLoop(1.0f / 60);
    EXPECT_TRUE(renderer().readFramePixels() == captured) << "the cached capture draws differently from the frame";
}

TEST_F(RenderTest, RenderTextureSaveWritesStraightAlphaAndCallsBackNextFrame) {
    Director& d = Director::getInstance();
    d.runWithScene(Scene::create());
    d.mainLoop(1.0f / 60);

    auto rt = RenderTexture::create(64, 32);
    auto half = Sprite::create(solidPNG("half.png", 10, 10, Color4B{200, 100, 0, 128}));
    half->setAnchorPoint(Vec2(0, 0));
    half->setPosition(0, 22);  // the top left corner of the texture
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*half);
    rt->end();

    int calls = 0;
    bool ok = false;
    const std::string target = dir_ + "/saved.png";
    rt->saveToFile(target, nullptr, [&](bool success, const std::string& full) {
        ++calls;
        ok = success && full == target;
    });
    EXPECT_EQ(calls, 0) << "the completion must not run inside saveToFile";
    d.mainLoop(1.0f / 60);
    d.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);

    int w = 0, h = 0;
    const auto px = loadPNG(target, w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    EXPECT_TRUE(near(pixelAt(px, 2, 2, 64), Color4B{200, 100, 0, 128}, 3)) << str(pixelAt(px, 2, 2, 64));
    EXPECT_EQ(pixelAt(px, 30, 20, 64).a, 0);
}

TEST_F(RenderTest, SavingToAnUnwritablePlaceReportsFailure) {
    Director& d = Director::getInstance();
    d.runWithScene(Scene::create());
    auto rt = RenderTexture::create(8, 8);
    int calls = 0;
    bool ok = true;
    rt->saveToFile(dir_ + "/no/such/folder/x.png", nullptr, [&](bool success, const std::string&) {
        ++calls;
        ok = success;
    });
    d.mainLoop(1.0f / 60);
    d.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
}

namespace {

// A screen that asks for a file and keeps the answer in itself: an answer after its death
// writes to freed memory (ASan), and `calls` outside it counts answers either way.
class AskingLayer : public Layer {
public:
    int answers = 0;
    bool ok = false;
};

}  // namespace

// Saving a render texture and capturing the screen deliver their answers the same way: at the
// end of a frame, through the director, to a screen that still exists. The ask and what follows
// it happen inside one timer callback of the running scene, as a screen's handler would do them.
TEST_F(RenderTest, AnswersReachTheirScreenAcrossReplacementAndNeverAfterItsDeath) {
    enum class Ask { SaveTexture, CaptureScreen };
    enum class Then {
        Nothing,
        RunTheAskersScene,  // the asker was built for a scene that replaces the running one
        ReplaceTheAskersScene,
        RemoveTheAsker,
    };
    const struct {
        const char* what;
        Ask ask;
        Then then;
        int answers;
    } cases[] = {
        {"save", Ask::SaveTexture, Then::Nothing, 1},
        {"save, then the asker's scene replaces the running one", Ask::SaveTexture, Then::RunTheAskersScene, 1},
        {"save, then the asker's scene is replaced", Ask::SaveTexture, Then::ReplaceTheAskersScene, 0},
        {"save, then the asker is removed", Ask::SaveTexture, Then::RemoveTheAsker, 0},
        {"capture", Ask::CaptureScreen, Then::Nothing, 1},
        {"capture, then the asker's scene replaces the running one", Ask::CaptureScreen, Then::RunTheAskersScene, 1},
        {"capture, then the asker's scene is replaced", Ask::CaptureScreen, Then::ReplaceTheAskersScene, 0},
        {"capture, then the asker is removed", Ask::CaptureScreen, Then::RemoveTheAsker, 0},
    };
    Director& d = Director::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.reset();
        auto askersScene = Scene::create();
        AskingLayer* asker = askersScene->addChild(std::make_unique<AskingLayer>());
        if (c.then == Then::RunTheAskersScene) {
            d.runWithScene(Scene::create());
        } else {
            d.runWithScene(std::move(askersScene));
        }
        d.mainLoop(1.0f / 60);

        int calls = 0, callsInsideTheAsk = -1;
        auto rt = RenderTexture::create(16, 16);
        rt->clear(1, 0, 0, 1);
        auto answer = [&calls, asker](bool success, const std::string& path) {
            ++calls;
            ++asker->answers;
            asker->ok = success && Files::getInstance().isFileExist(path);
        };
        d.getRunningScene()->scheduleOnce(
            "ask",
            [&](float) {
                if (c.ask == Ask::SaveTexture)
                    rt->saveToFile(dir_ + "/saved.png", asker, answer);
                else
                    d.captureScreen("shot.png", asker, answer);
                callsInsideTheAsk = calls;
                if (c.then == Then::RunTheAskersScene) d.replaceScene(std::move(askersScene));
                if (c.then == Then::ReplaceTheAskersScene) d.replaceScene(Scene::create());
                if (c.then == Then::RemoveTheAsker) asker->removeFromParent();
            },
            0);
        for (int i = 0; i < 3; ++i) d.mainLoop(1.0f / 60);
        EXPECT_EQ(callsInsideTheAsk, 0) << "answered inside the call that asked";
        EXPECT_EQ(calls, c.answers);
        if (c.answers == 1) {
            EXPECT_EQ(asker->answers, 1);
            EXPECT_TRUE(asker->ok);
        }
    }
}

namespace {

// Runs frames until `answered` or a generous limit (the writer is a thread of its own).
void framesUntil(const std::function<bool()>& answered) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answered() && std::chrono::steady_clock::now() < giveUp) {
        Director::getInstance().mainLoop(1.0f / 60);
        std::this_thread::yield();
    }
}

}  // namespace

TEST_F(RenderTest, ACaptureWrittenOffTheFrameIsAnsweredInOrderOnceItsFileIsThere) {
    auto scene = Scene::create();
    auto* back = scene->addChild(Sprite::create(detailedBackdrop()));
    back->setPosition(384, 512);
    auto* dot = scene->addChild(Sprite::create(solidPNG("dot.png", 40, 40, Color4B{250, 250, 250, 255})));
    dot->setPosition(100, 900);
    Node* asker = scene->addChild(Node::create());
    Director& d = Director::getInstance();
    d.runWithScene(std::move(scene));
    d.mainLoop(1.0f / 60);
    d.setCaptureTiming(Director::CaptureTiming::WhenWritten);
    ASSERT_TRUE(d.captureWriter().onWorker());

    // Two captures of one frame and one of the next; the writer held, so the frames they span
    // are seen. The second's asker goes while it is written: its answer is dropped.
    std::vector<std::string> answers;
    auto answer = [&](const char* name) {
        return [&answers, name](bool ok, const std::string& full) {
            EXPECT_TRUE(ok) << name;
            EXPECT_TRUE(std::filesystem::exists(full)) << name << ": answered before its file was there";
            // What was written is in the texture cache: shown at once without decoding.
            std::filesystem::rename(full, full + ".kept");
            Sprite* shown = Director::getInstance().getRunningScene()->addChild(Sprite::create(full));
            EXPECT_EQ(shown->getTexture() ? shown->getTexture()->getPixelsWide() : 0, 768) << name;
            std::filesystem::rename(full + ".kept", full);
            shown->removeFromParent();
            answers.push_back(name);
        };
    };
    d.captureWriter().hold(true);
    d.captureScreen("first.png", nullptr, answer("first"));
    d.captureScreen("second.png", asker, answer("second"));
    d.mainLoop(1.0f / 60);
    const std::vector<uint8_t> captured = renderer().readFramePixels();
    d.captureScreen("third.png", nullptr, answer("third"));
    dot->setPosition(600, 200);  // the third capture's frame differs from the first two's
    d.mainLoop(1.0f / 60);
    const std::vector<uint8_t> capturedLater = renderer().readFramePixels();
    asker->removeFromParent();
    for (int i = 0; i < 5; ++i) d.mainLoop(1.0f / 60);
    EXPECT_TRUE(answers.empty()) << "answered while the writer was held";
    EXPECT_EQ(d.capturesBeingWritten(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/first.png"));

    d.captureWriter().hold(false);
    framesUntil([&] { return d.capturesBeingWritten() == 0; });
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "third"}));
    int w = 0, h = 0;
    EXPECT_TRUE(loadPNG(dir_ + "/first.png", w, h) == captured) << "the first capture is not its frame";
    EXPECT_TRUE(loadPNG(dir_ + "/second.png", w, h) == captured) << "a dropped answer's file was not written";
    EXPECT_TRUE(loadPNG(dir_ + "/third.png", w, h) == capturedLater) << "the third capture is not its frame";
}

TEST_F(RenderTest, TheCaptureWriterWritesTheSameWithOrWithoutItsThread) {
    // The web build has no threads: the same writing then runs inside the call that hands over.
    const std::vector<uint8_t> frame = [&] {
        auto scene = Scene::create();
        scene->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
        auto* veil = scene->addChild(Sprite::create(solidPNG("veil.png", 300, 300, Color4B{0, 0, 90, 128})));
        veil->setPosition(400, 400);
        Director::getInstance().runWithScene(std::move(scene));
        Director::getInstance().mainLoop(1.0f / 60);
        return renderer().readFramePixels();
    }();
    std::vector<std::string> files;
    for (const bool onWorker : {true, false}) {
        SCOPED_TRACE(onWorker ? "on its thread" : "in the call");
        CaptureWriter writer(onWorker);
        EXPECT_EQ(writer.onWorker(), onWorker);
        const std::string path = dir_ + (onWorker ? "/thread.png" : "/inline.png");
        for (int round = 0; round < 2; ++round) {  // the second reuses the first one's buffer
            std::vector<uint8_t> pixels = writer.buffer(768, 1024);
            ASSERT_EQ(pixels.size(), frame.size());
            std::copy(frame.begin(), frame.end(), pixels.begin());
            writer.write(path, std::move(pixels), 768, 1024);
            // Without the thread, the result is there when the call returns.
            std::optional<CaptureWriter::Result> result = writer.takeFinished(onWorker);
            ASSERT_TRUE(result.has_value()) << "not written in the call";
            EXPECT_TRUE(result->ok) << result->error;
            EXPECT_EQ(result->fullPath, path);
            EXPECT_EQ(result->picture.image.width, 768);
            EXPECT_EQ(writer.unanswered(), 0u);
        }
        std::ifstream in(path, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(files[0].empty());
    EXPECT_TRUE(files[0] == files[1]) << "the file depends on where it was written";

    // A capture that cannot be written answers with the reason, for the log.
    CaptureWriter writer;
    writer.write(dir_ + "/no/such/folder/x.png", writer.buffer(4, 4), 4, 4);
    std::optional<CaptureWriter::Result> failed = writer.takeFinished(true);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->ok);
    EXPECT_NE(failed->error.find("cannot write"), std::string::npos) << failed->error;
    EXPECT_TRUE(failed->picture.image.empty());
}

namespace {

// How many of the whole pages inside `bytes` at `data` are in memory.
size_t residentPages(const uint8_t* data, size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(data) + page - 1) / page * page, last = (uintptr_t(data) + bytes) / page * page;
    if (last <= first) return 0;
    std::vector<unsigned char> in((last - first) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return 0;
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

}  // namespace

TEST_F(RenderTest, TheCaptureWriterKeepsItsBufferButNotItsPagesBetweenCaptures) {
    CaptureWriter writer;
    const size_t bytes = 768u * 1024u * 4u, pages = bytes / size_t(sysconf(_SC_PAGESIZE));
    std::vector<uint8_t> first = writer.buffer(768, 1024);
    std::fill(first.begin(), first.end(), 0x80);
    const uint8_t* kept = first.data();
    writer.write(dir_ + "/first.png", std::move(first), 768, 1024);
    ASSERT_TRUE(writer.takeFinished(true).has_value());

    // The same buffer for the next capture, its memory handed back in the meantime...
    std::vector<uint8_t> second = writer.buffer(768, 1024);
    EXPECT_EQ(second.data(), kept) << "a new buffer for each capture";
    EXPECT_LT(residentPages(second.data(), bytes), pages / 10) << "the buffer stayed in memory between captures";
    std::fill(second.begin(), second.end(), 0x40);
    writer.write(dir_ + "/second.png", std::move(second), 768, 1024);
    ASSERT_TRUE(writer.takeFinished(true).has_value());

    // ...and brought back in by the writer's thread once a capture is announced, before the
    // frame is read back into it.
    writer.prepare(768, 1024);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (residentPages(kept, bytes) < pages - pages / 10 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    std::vector<uint8_t> third = writer.buffer(768, 1024);
    EXPECT_EQ(third.data(), kept);
    EXPECT_GT(residentPages(third.data(), bytes), pages - pages / 10) << "the read-back would fault its pages in";
}
