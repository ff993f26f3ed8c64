// Particle systems from ".plist" descriptions (XML property lists). The keys we read are
// documented in resources/particles/README.md.
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    // Free: emitted particles stay where they are in the world when the system moves.
    // Relative: they move with the system's parent. Grouped: they move with the system.
    enum class PositionType { Free, Relative, Grouped };

    // A missing or malformed description gives an empty system (emits nothing) and one log line.
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    // The same from a description held in memory (XML text); `name` stands for the file in logs.
    static std::unique_ptr<ParticleSystem> createWithXML(const std::string& xml, const std::string& name);
    ParticleSystem();
    ~ParticleSystem() override;

    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void resetSystem();  // restarts emission from the beginning
    void stopSystem();   // stops emitting; live particles finish their lives
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::string& getFileName() const { return fileName_; }
    // The picture each particle shows: the one the description names, else the soft dot.
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }
    float getDuration() const;  // -1: for ever

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void onEnter() override;  // starts ticking every frame
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    void update(float dt);

    struct Description;  // parsed keys

private:
    struct Particle {
        Vec2 pos, origin;  // in the storage space of the position type
        float color[4], deltaColor[4];
        float size, deltaSize;
        float spin, deltaSpin;
        float timeToLive;
        Vec2 velocity;  // gravity mode
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radial mode
    };
    std::string fileName_;
    std::unique_ptr<Description> desc_;
    std::vector<Particle> particles_;
    std::shared_ptr<Texture2D> texture_;
    PositionType positionType_ = PositionType::Free;
    BlendFunc blend_;
    bool active_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
    std::mt19937 rng_;
};

}  // namespace engine
