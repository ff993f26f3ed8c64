// Images: decoded once (premultiplied alpha), shared through the texture cache.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Math.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture2D {
public:
    ~Texture2D();
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getPath() const { return path_; }
    // Backend handle, created on first use by the renderer (null while no renderer exists).
    SDL_Texture* backendTexture();

    // Loads a PNG; null (and one log line naming the file) when it is missing or unreadable.
    static std::shared_ptr<Texture2D> loadFromFile(const std::string& fullPath);
    // Wraps an existing backend texture (render textures).
    static std::shared_ptr<Texture2D> wrap(SDL_Texture* texture, int width, int height, bool owned);
    // Takes ownership of `surface` (any format; straight alpha unless `premultiplied`), for
    // pictures made in code (labels, the default particle, procedural demo art).
    static std::shared_ptr<Texture2D> createWithSurface(SDL_Surface* surface, bool premultiplied = false);
    // Drops every backend handle (the renderer is going away); surfaces are kept, so textures
    // upload again to the next renderer. Wrapped render targets become empty.
    static void releaseAllBackendTextures();
    // ~Texture2D, backendTexture, wrap, createWithSurface and releaseAllBackendTextures live in
    // render/TextureBackend.cpp, next to the renderer that owns the handles.

private:
    Texture2D() = default;
    std::string path_;
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;  // premultiplied RGBA, kept until the backend texture exists
    SDL_Texture* texture_ = nullptr;
    bool ownsTexture_ = true;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // File names are resolved through Files::fullPathForFilename. Null when missing; a missing
    // or unreadable file is tried (and logged) once, until the cache is dropped.
    std::shared_ptr<Texture2D> addImage(const std::string& fileName);
    // Drops the cache's references; textures still used by sprites stay alive.
    void removeAllTextures();
    void removeUnusedTextures();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::unordered_set<std::string> failed_;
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
