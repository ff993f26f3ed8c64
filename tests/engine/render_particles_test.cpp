// Particle systems: malformed descriptions, emission and life, motion in both modes,
// position types and repeatable runs.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Writes small particle descriptions into the fixture folder, loads them with
// ParticleSystem::create, steps them and checks live counts, log lines or the drawn frame. Most
// tests call update directly in steps of 1/60 s, so a frame count translates straight into
// seconds; one runs a scene through the Director's main loop instead. Positions are read back as
// the centre of the lit pixels, so they are tested as drawn. The last test leaves the fixture
// folder and loads the effects in the built resources.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Centre of the lit frame pixels (design points), or (-1, -1) when none.
Vec2 litCentre(const std::vector<uint8_t>& px) {
    // n is a double because it serves both as the divisor and as the test for an empty frame. Only
    // the red channel is looked at, so particles measured this way need a strong red. The half
    // added to each coordinate is the pixel's centre: columns 294 to 305 average to exactly 300.
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x)
            if (designPixel(px, x, y).r > 100) sx += x + 0.5, sy += y + 0.5, ++n;
    return n ? Vec2(float(sx / n), float(sy / n)) : Vec2(-1, -1);
}

// Advances the system by n/60 seconds without a scene or scheduler, so it gets exactly n updates.
void frames(ParticleSystem& ps, int n) {
    for (int i = 0; i < n; ++i) ps.update(1.0f / 60);
}

}  // namespace

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Whatever is wrong with the description, create must return a usable system that never emits, not
// even after a reset. In the last case the 64 arrays inside the plist element make 65 levels.
TEST_F(RenderTest, MalformedParticleDescriptionGivesEmptySystemAndOneLogLine) {
    const struct {
        const char* what;
        std::string content;  // empty: no file at all
    } cases[] = {
        {"missing file", ""},
        {"not a property list", "this is not xml <<<"},
        {"root is not a dictionary", plist("<array><real>1</real></array>")},
        {"unknown key", plist("<dict><key>emisionRate</key><real>10</real></dict>")},
        {"number given as text", plist("<dict><key>life</key><string>long</string></dict>")},
        {"colour of three channels",
         plist("<dict><key>startColor</key><array><real>1</real><real>1</real><real>1</real></array></dict>")},
        {"unknown mode", plist("<dict><key>mode</key><string>swirl</string></dict>")},
        {"unknown blend factor", plist("<dict><key>blendSrc</key><string>brightest</string></dict>")},
        // 200,000 levels deep overflowed the parser's stack; anything past 64 is refused unparsed.
        {"nested 200,000 deep", plist(repeated("<array>", 200000) + repeated("</array>", 200000))},
        {"nested 65 deep", plist(repeated("<array>", 64) + repeated("</array>", 64))},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so that the log line can be matched to the file that caused
        // it.
        const std::string name = "bad" + std::to_string(n++) + ".plist";
        // The "missing file" case has empty content and is never written.
        if (!c.content.empty()) writeFile(name, c.content);
        // Cleared before loading, so the count below covers the load, both runs and the reset
        // together.
        logs_.clear();
        auto ps = ParticleSystem::create(name);
        ASSERT_NE(ps, nullptr);
        frames(*ps, 120);
        EXPECT_EQ(ps->getParticleCount(), 0u);
        EXPECT_FALSE(ps->isActive());
        // On a valid system a reset starts emission again, as the burst test below shows; here it
        // must not.
        ps->resetSystem();
        frames(*ps, 10);
        EXPECT_EQ(ps->getParticleCount(), 0u) << "reset made an empty system emit";
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(name), std::string::npos) << logs_[0];
    }
}

// Follows one system through its whole course: emission, a steady count, the end of its duration,
// idleness, a reset and a stop.
TEST_F(RenderTest, FiniteSystemEmitsAtItsRateThenGoesIdle) {
    writeFile("burst.plist", plist(R"(<dict>
      <key>maxParticles</key><integer>50</integer>
      <key>rate</key><real>30</real>
      <key>duration</key><real>1</real>
      <key>life</key><real>0.5</real>
      <key>blendSrc</key><integer>770</integer>
      <key>blendDst</key><integer>1</integer>
    </dict>)"));
    auto ps = ParticleSystem::create("burst.plist");
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(ps->getDuration(), 1.0f);
    // The description gives the blend factors as the integers 770 and 1; they must come back as
    // these two names.
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{BlendFactor::SrcAlpha, BlendFactor::One}));
    EXPECT_TRUE(ps->isActive());
    // 15 frames are 0.25 s, and 0.25 × 30 = 7.5 particles, none old enough to die. The tolerance
    // of 1 allows for the count being whole.
    frames(*ps, 15);  // 0.25 s at 30 per second, each living 0.5 s
    EXPECT_NEAR(double(ps->getParticleCount()), 7.5, 1.0);
    // 45 frames in all, 0.75 s. Births and deaths now balance at rate × life = 30 × 0.5 = 15.
    frames(*ps, 30);  // 0.75 s: still emitting, the first ones have died
    EXPECT_NEAR(double(ps->getParticleCount()), 15, 1.0);
    // 65 frames are about 1.08 s, just past the duration of 1 s.
    frames(*ps, 20);  // past the duration
    EXPECT_FALSE(ps->isActive());
    // 40 more frames are about 0.67 s, longer than the 0.5 s life, so the last particle born is
    // gone too.
    frames(*ps, 40);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    frames(*ps, 15);
    EXPECT_GT(ps->getParticleCount(), 0u);
    ps->stopSystem();
    // Taken after the stop, so from here on particles may die but none may be added.
    const size_t live = ps->getParticleCount();
    frames(*ps, 1);
    EXPECT_LE(ps->getParticleCount(), live) << "a stopped system kept emitting";
}

TEST_F(RenderTest, MaxParticlesCapsTheLiveCount) {
    writeFile("full.plist", plist(R"(<dict>
      <key>maxParticles</key><integer>10</integer>
      <key>rate</key><real>1000</real>
      <key>life</key><real>5</real>
    </dict>)"));
    auto ps = ParticleSystem::create("full.plist");
    // Half a second at 1000 per second would give 500 particles. With a life of 5 s none dies
    // meanwhile, so the count must sit exactly at the cap.
    frames(*ps, 30);
    EXPECT_EQ(ps->getParticleCount(), 10u);
}

// One particle, born on the first frame and drawn after one second.
TEST_F(RenderTest, ParticlesMoveByTheirModeAndPositionType) {
    // The high rate makes a particle due in the very first frame, and the cap of 1 keeps it alone.
    // Its life of 10 s outlasts the one second simulated, so it is never replaced. Start and end
    // colours are the same red, which litCentre needs.
    const std::string common = R"(
      <key>maxParticles</key><integer>1</integer>
      <key>rate</key><real>1000</real>
      <key>life</key><real>10</real>
      <key>angle</key><real>0</real>
      <key>startSize</key><real>12</real>
      <key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>
      <key>endColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>)";
    // The expected centres follow from stepping at 1/60 s. With radial acceleration the first step
    // moves at 100 and each later one is 100/60 faster, so the distance is 100 + 1770 × 100/3600 =
    // 149.2, which from 200 gives 349.2. In radial mode the particle starts at angle 0 on the
    // circle, and 90 degrees in one second takes it to straight above the centre.
    struct Case {
        const char* what;
        std::string keys;
        float moveSystemBy;  // after the particle is born
        Vec2 expected;
        float moveParentBy = 0;  // likewise
    } cases[] = {
        {"gravity mode: 100 points per second to the right", "<key>speed</key><real>100</real>", 0, {300, 200}},
        {"gravity pulls down: about g t^2 / 2 from rest",
         "<key>speed</key><real>0</real><key>gravity</key><array><real>0</real><real>-120</real></array>",
         0,
         {200, 140}},
        {"radial mode: a quarter turn at radius 100",
         "<key>mode</key><string>radial</string><key>startRadius</key><real>100</real>"
         "<key>rotatePerSecond</key><real>90</real>",
         0,
         {200, 300}},
        {"free particles stay put when the system moves", "<key>speed</key><real>0</real>", 150, {200, 200}},
        {"grouped particles move with the system",
         "<key>speed</key><real>0</real><key>positionType</key><string>grouped</string>",
         150,
         {350, 200}},
        // Away from the spawn point; the first step starts on it, so there is no direction yet.
        {"radial acceleration speeds a particle away from its spawn point",
         "<key>speed</key><real>100</real><key>radialAccel</key><real>100</real>",
         0,
         {349.2f, 200}},
        // At right angles, counter-clockwise: the path bends upwards (stepped at 1/60 s).
        {"tangential acceleration bends the path counter-clockwise",
         "<key>speed</key><real>100</real><key>tangentialAccel</key><real>100</real>",
         0,
         {292.2f, 248.2f}},
        {"relative particles stay put when the system moves",
         "<key>speed</key><real>0</real><key>positionType</key><string>relative</string>",
         150,
         {200, 200}},
        {"relative particles move with the system's parent",
         "<key>speed</key><real>0</real><key>positionType</key><string>relative</string>",
         0,
         {350, 200},
         150},
        {"free particles stay put when the parent moves", "<key>speed</key><real>0</real>", 0, {200, 200}, 150},
        {"grouped particles move with the parent",
         "<key>speed</key><real>0</real><key>positionType</key><string>grouped</string>",
         0,
         {350, 200},
         150},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "one" + std::to_string(n++) + ".plist";
        writeFile(name, plist("<dict>" + common + c.keys + "</dict>"));
        auto root = Node::create();
        // The root owns the system; this raw pointer is good only while root lives.
        auto* ps = root->addChild(ParticleSystem::create(name));
        ps->setPosition(200, 200);
        // The particle has to be born before anything moves, or the position types could not be
        // told apart.
        frames(*ps, 1);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        // Both moves come after the birth. A case with zero for both leaves everything where it
        // was.
        ps->setPosition(200 + c.moveSystemBy, 200);
        root->setPosition(c.moveParentBy, 0);
        // With the birth frame this makes 60 steps, one second.
        frames(*ps, 59);
        const Vec2 centre = litCentre(drawFrame(*root));
        // Forward stepping at 1/60 s is exact for straight motion; gravity lands within a point or two.
        EXPECT_NEAR(centre.x, c.expected.x, 2.5) << centre.x << ", " << centre.y;
        // At 100 points per second one step is 1.67 points, so the tolerance of 2.5 would let a
        // single step more or less pass, but not two.
        EXPECT_NEAR(centre.y, c.expected.y, 2.5) << centre.x << ", " << centre.y;
    }
}

// Each run builds a new system from the same description. Equal pixels require its random values
// to start from the same state every time; a generator that carried on from the first run would
// make the second differ.
TEST_F(RenderTest, ParticleRunsRepeatExactly) {
    writeFile("spray.plist", plist(R"(<dict>
      <key>maxParticles</key><integer>80</integer>
      <key>rate</key><real>120</real>
      <key>life</key><real>1</real>
      <key>lifeVar</key><real>0.5</real>
      <key>angleVar</key><real>180</real>
      <key>speed</key><real>150</real>
      <key>speedVar</key><real>100</real>
      <key>positionVar</key><array><real>40</real><real>40</real></array>
      <key>startSize</key><real>10</real>
      <key>startSizeVar</key><real>6</real>
    </dict>)"));
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        auto root = Node::create();
        auto* ps = root->addChild(ParticleSystem::create("spray.plist"));
        ps->setPosition(384, 512);
        // About 0.83 s: 100 particles would be due, more than the cap of 80, and the shortest
        // lives of 0.5 s have already ended. Emission, the cap and deaths therefore all play into
        // the compared picture.
        frames(*ps, 50);
        const auto px = drawFrame(*root);
        if (run == 0)
            first = px;
        else
            EXPECT_TRUE(px == first) << "two runs of the same description differ";
    }
    // The spray is spread out, not a single dot.
    int lit = 0;
    for (size_t i = 0; i < first.size(); i += 4) lit += first[i] > 50;
    // A particle at the largest start size, 16 points square, covers at most 256 pixels, so
    // passing 2000 takes at least eight of them apart from each other.
    EXPECT_GT(lit, 2000);
}

// Here the updates come from the running scene and not from the frames helper. A system updated
// twice per loop would hold about 120 particles instead of 60.
TEST_F(RenderTest, ParticleSystemTicksOnceInARunningScene) {
    writeFile("tick.plist", plist("<dict><key>rate</key><real>60</real><key>life</key><real>100</real></dict>"));
    Director& d = Director::getInstance();
    auto scene = Scene::create();
    ParticleSystem* ps = scene->addChild(ParticleSystem::create("tick.plist"));
    // The scene's ownership moves into the Director, and ps stays valid as long as the scene does.
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 61; ++i) d.mainLoop(1.0f / 60);
    EXPECT_TRUE(ps->isScheduled("particles"));
    // With a life of 100 s nothing dies, so the live count equals the number emitted in about one
    // second.
    EXPECT_NEAR(double(ps->getParticleCount()), 60, 1.5);
}

// A missing picture, unlike a malformed description, must not silence the system: it still emits
// and logs one line.
TEST_F(RenderTest, MissingParticleTextureFallsBackToSoftDot) {
    writeFile("dot.plist", plist(R"(<dict>
      <key>texture</key><string>nowhere.png</string>
      <key>maxParticles</key><integer>1</integer>
      <key>rate</key><real>1000</real>
      <key>speed</key><real>0</real>
      <key>startSize</key><real>40</real>
      <key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>
    </dict>)"));
    auto root = Node::create();
    auto* ps = root->addChild(ParticleSystem::create("dot.plist"));
    ps->setPosition(100, 100);
    frames(*ps, 1);
    const auto px = drawFrame(*root);
    EXPECT_GT(designPixel(px, 100, 100).r, 200) << "the dot's centre is bright";
    // The dot is 40 wide around x = 100, so it ends at 120: 108 is well inside, 118 close to the
    // rim, and 125 in the next check lies outside.
    EXPECT_LT(designPixel(px, 118, 100).r, designPixel(px, 108, 100).r) << "and it fades to the rim";
    EXPECT_EQ(designPixel(px, 125, 100).r, 0);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("nowhere.png"), std::string::npos);
}

// One particle over its life: colour, size and spin move from their start to their end values,
// drawn with the picture the description names (a bar, so the spin shows).
TEST_F(RenderTest, ParticleColourSizeAndSpinFollowTheLifeWithTheNamedPicture) {
    // The picture has to be in the folder before the description that names it is loaded.
    solidPNG("bar.png", 40, 10, Color4B{255, 255, 255, 255});
    writeFile("life.plist", plist(R"(<dict>
      <key>texture</key><string>bar.png</string>
      <key>maxParticles</key><integer>1</integer>
      <key>rate</key><real>1000</real>
      <key>life</key><real>2</real>
      <key>speed</key><real>0</real>
      <key>startSize</key><real>40</real>
      <key>endSize</key><real>80</real>
      <key>startSpin</key><real>0</real>
      <key>endSpin</key><real>180</real>
      <key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>
      <key>endColor</key><array><real>0</real><real>0</real><real>1</real><real>1</real></array>
    </dict>)"));
    auto root = Node::create();
    auto* ps = root->addChild(ParticleSystem::create("life.plist"));
    ps->setPosition(300, 300);
    EXPECT_TRUE(logs_.empty()) << logs_[0];
    ASSERT_NE(ps->getTexture(), nullptr);
    // Asking the cache for the same name gives its shared texture, so equal pointers prove that
    // the system uses the named picture.
    EXPECT_EQ(ps->getTexture(), TextureCache::getInstance().addImage("bar.png"));

    // Lit extent of the frame around the particle: width and height in pixels.
    auto extent = [](const std::vector<uint8_t>& px) {
        // The window of 300 × 300 pixels is centred on the particle and leaves ample room for the
        // bar at every angle. If nothing is lit, the starting values give negative extents, which
        // fail the checks.
        int x0 = 768, x1 = -1, y0 = 1024, y1 = -1;
        for (int y = 150; y < 450; ++y)
            for (int x = 150; x < 450; ++x) {
                const Color4B c = designPixel(px, x, y);
                // Red fades out as blue comes in, so their sum stays near 255 for the whole life
                // and one threshold serves all three moments.
                if (c.r + c.g + c.b < 100) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        // Both ends are lit pixels, hence the + 1: columns 280 to 319 are 40 wide.
        return std::pair<int, int>(x1 - x0 + 1, y1 - y0 + 1);
    };
    // One step is 1/120 of the 2 s life: the bar has turned about 1.5 degrees and red has dropped
    // to about 253, which the tolerances absorb.
    frames(*ps, 1);  // born, 1/60 s old
    auto px = drawFrame(*root);
    auto [w, h] = extent(px);
    EXPECT_NEAR(w, 40, 2);  // the bar lies flat, 40 × 10
    EXPECT_NEAR(h, 10, 2);
    EXPECT_TRUE(near(designPixel(px, 300, 300), Color4B{251, 0, 4, 255}, 3)) << str(designPixel(px, 300, 300));

    // The size sets the picture's longer side and the other follows its 40 × 10 shape: 60 × 10/40
    // = 15. After the quarter turn the width measured is the bar's thickness.
    frames(*ps, 59);  // half its life: 60 × 15, turned by 90 degrees, half red and half blue
    px = drawFrame(*root);
    std::tie(w, h) = extent(px);
    EXPECT_NEAR(w, 15, 2);
    EXPECT_NEAR(h, 60, 2);
    EXPECT_TRUE(near(designPixel(px, 300, 300), Color4B{128, 0, 128, 255}, 3)) << str(designPixel(px, 300, 300));

    // 90 steps are 1.5 s of 2 s: size 40 + 0.75 × 40 = 70 and spin 0.75 × 180 = 135 degrees.
    frames(*ps, 30);  // three quarters: 70 wide, at 135 degrees, a quarter red
    px = drawFrame(*root);
    std::tie(w, h) = extent(px);
    // A 70 × 17.5 bar on the diagonal spans (70 + 17.5) / sqrt(2) both ways.
    EXPECT_NEAR(w, 62, 3);
    EXPECT_NEAR(h, 62, 3);
    // A quarter of 255 is about 64 and three quarters about 191.
    EXPECT_TRUE(near(designPixel(px, 300, 300), Color4B{64, 0, 191, 255}, 3)) << str(designPixel(px, 300, 300));
}

// Every shipped effect draws with the picture its description names, not the fallback dot.
TEST_F(RenderTest, ShippedEffectsLoadTheirNamedPictures) {
    namespace fs = std::filesystem;
    // Replaces the folder chosen by SetUp, so names now resolve in the built resources; SetUp
    // chooses a new one for the next test.
    Files::getInstance().setResourceDirectory(ORVANDEL_TEST_RESOURCES);
    int effects = 0;
    for (const auto& entry : fs::directory_iterator(ORVANDEL_TEST_RESOURCES)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".plist") continue;
        // Sprite sheets are property lists too; effects are the ones with emitter keys.
        const std::string text = [&] {
            std::ifstream in(entry.path());
            std::stringstream b;
            b << in.rdbuf();
            return b.str();
        }();
        // A description that leaves maxParticles out is passed over here, so a shipped effect has
        // to state it to be checked.
        if (text.find("<key>maxParticles</key>") == std::string::npos) continue;
        SCOPED_TRACE(name);
        ++effects;
        const size_t at = text.find("<key>texture</key>");
        ASSERT_NE(at, std::string::npos) << "names no picture";
        // The 8 steps over the characters of "<string>". The first string after the texture key is
        // taken as its value.
        const size_t open = text.find("<string>", at) + 8, close = text.find("</string>", open);
        const std::string picture = text.substr(open, close - open);
        logs_.clear();
        auto ps = ParticleSystem::create(name);
        // A picture that cannot be loaded leaves a log line, as the soft dot test shows, so an
        // empty log already speaks against the fallback.
        EXPECT_TRUE(logs_.empty()) << logs_.front();
        EXPECT_TRUE(ps->isActive());
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture(), TextureCache::getInstance().addImage(picture)) << "not " << picture;
    }
    // Without this, a wrong or empty resource folder would pass, because the loop would check
    // nothing.
    EXPECT_GE(effects, 10);
}
