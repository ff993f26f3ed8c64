// Packed pictures: the asset build's premultiplied, zstd-compressed copy beside a PNG draws
// exactly what the PNG drew, and a damaged copy never costs the picture (the PNG is drawn, with
// one log line).
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

const std::string kBuilt = std::string(ORVANDEL_TEST_RESOURCES) + "/";
const std::string kPacked = ".premul";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built picture table's line for `name`.
std::string tableLine(const std::string& name) {
    std::ifstream in(kBuilt + TextureCache::kPictureTable);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + "\t", 0) == 0) return line + "\n";
    return {};
}

class PackedTest : public RenderTest {
protected:
    // Puts the built PNG and packed copy of each picture, and their table lines, in the fixture
    // folder; `png` and `packed` replace the files' contents when given.
    void install(const std::string& name, const std::string* png = nullptr, const std::string* packed = nullptr) {
        TextureCache::getInstance().removeAllTextures();
        const std::string line = tableLine(name);
        ASSERT_FALSE(line.empty()) << name << " is not in the built picture table";
        writeFile(TextureCache::kPictureTable, line);
        writeFile(name, png ? *png : readAll(kBuilt + name));
        if (packed)
            writeFile(name + kPacked, *packed);
        else
            fs::copy_file(kBuilt + name + kPacked, dir_ + "/" + name + kPacked, fs::copy_options::overwrite_existing);
    }
    void removePacked(const std::string& name) { fs::remove(dir_ + "/" + name + kPacked); }

    // The picture drawn with its bottom-left corner at the frame's, at its own size.
    std::vector<uint8_t> draw(const std::string& name, bool* opaque = nullptr) {
        auto root = Node::create();
        Sprite* s = root->addChild(Sprite::create(name));
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        auto frame = drawFrame(*root);
        if (opaque && s->getTexture()) *opaque = s->getTexture()->isOpaque();
        return frame;
    }
    std::vector<uint8_t> emptyFrame() {
        auto root = Node::create();
        return drawFrame(*root);
    }
};

// An opaque background taller than the frame (an RGB PNG), a trimmed overlay with soft edges,
// a button.
const char* const kPictures[] = {"MS_BG.png", "BeardBiew_Beard1.png", "done.png"};

TEST_F(PackedTest, APackedCopyDrawsExactlyWhatItsPNGDrew) {
    const std::string notAPNG = "not a png";
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        install(name);
        removePacked(name);
        bool pngOpaque = false, packedOpaque = true;
        const auto fromPNG = draw(name, &pngOpaque);
        ASSERT_NE(fromPNG, emptyFrame()) << "the picture drew nothing";

        // With its PNG spoilt, what shows can only have come from the packed copy.
        install(name, &notAPNG);
        const auto fromPacked = draw(name, &packedOpaque);
        EXPECT_TRUE(fromPacked == fromPNG) << "the packed copy draws other pixels";
        EXPECT_EQ(packedOpaque, pngOpaque);
        EXPECT_TRUE(logs_.empty()) << logs_.front();
        logs_.clear();
    }
}

TEST_F(PackedTest, ADamagedPackedCopyFallsBackToThePNGWithOneLogLine) {
    const std::string name = "done.png";
    install(name);
    removePacked(name);
    const auto fromPNG = draw(name);

    const std::string good = readAll(kBuilt + name + kPacked);
    ASSERT_GT(good.size(), 40u);
    std::string widthOff = good;
    widthOff[4] = char(widthOff[4] + 1);  // the header's width no longer matches the pixels
    std::string bodyOff = good;
    for (size_t i = 24; i < bodyOff.size(); ++i) bodyOff[i] = char(~bodyOff[i]);
    const struct {
        const char* what;
        std::string packed;
    } kDamage[] = {
        {"empty", ""},
        {"not a packed picture", "PNG? no"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"wrong width in the header", widthOff},
        {"scrambled pixels", bodyOff},
    };
    for (const auto& d : kDamage) {
        SCOPED_TRACE(d.what);
        logs_.clear();
        install(name, nullptr, &d.packed);
        EXPECT_TRUE(draw(name) == fromPNG) << "not the PNG's pixels";
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(name + kPacked), std::string::npos) << logs_[0];
    }

    // Both spoilt: drawn as nothing, still one line.
    logs_.clear();
    const std::string notAPNG = "not a png";
    install(name, &notAPNG, &kDamage[2].packed);
    EXPECT_TRUE(draw(name) == emptyFrame());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(name), std::string::npos) << logs_[0];
}

}  // namespace
