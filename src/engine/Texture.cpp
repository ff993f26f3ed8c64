// PNG decoding, the texture cache and sprite-sheet frames.
#include "engine/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <plist/plist.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/BackendUtil.h"

namespace engine {

std::shared_ptr<Texture2D> Texture2D::loadFromFile(const std::string& fullPath) {
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) {
        log("texture: cannot load %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = toPremultipliedRGBA(decoded);  // frees `decoded`
    if (!rgba) {
        log("texture: cannot convert %s: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->path_ = fullPath;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->surface_ = rgba;
    return t;
}

// --- texture cache ---

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& fileName) {
    const std::string path = Files::getInstance().fullPathForFilename(fileName);
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    // A frame animation over a missing picture would otherwise read the disk and log every frame.
    if (failed_.contains(path)) return nullptr;
    std::shared_ptr<Texture2D> t = Texture2D::loadFromFile(path);
    if (t)
        textures_.emplace(path, t);
    else
        failed_.insert(path);
    return t;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::removeUnusedTextures() {
    failed_.clear();
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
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
