// Background music and sound effects, played through SDL2_mixer by sdl/Audio.cpp. Without an
// audio device (headless runs) nothing is heard but every call is still recorded in the journal.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct SoundEffectRecord {
    std::string file;
    bool loop = false;
    unsigned id = 0;
    double time = 0;
};

class Audio {
public:
    static Audio& getInstance();

    // Opens the mixer; with `silent` no device is opened (headless).
    void init(bool silent);
    void shutdown();

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    const std::string& getBackgroundMusicFile() const { return musicFile_; }

    // Returns a non-zero id. A missing file logs one line and plays nothing (the id is still valid).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(unsigned id) const;

    // Off: effects are neither played nor journaled (a parent turned them off); playEffect still
    // returns an id, of an effect that never plays. Music is not affected.
    void setEffectsOn(bool on) { effectsOn_ = on; }
    bool effectsOn() const { return effectsOn_; }

    const std::vector<SoundEffectRecord>& getEffectJournal() const { return journal_; }
    void reset();  // stops everything, clears the journal and the cache, effects on (between tests)

private:
    struct Impl;
    Impl* impl_ = nullptr;
    std::vector<SoundEffectRecord> journal_;
    std::string musicFile_;
    bool musicPlaying_ = false, musicPaused_ = false;
    bool effectsOn_ = true;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
