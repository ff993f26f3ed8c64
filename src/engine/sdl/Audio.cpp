// SDL2_mixer backend. Each file is decoded once (effects as chunks, music as a stream); the
// journal records every request, also when no device is open.
#include "engine/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/Files.h"
#include "engine/FrameClock.h"
#include "engine/Log.h"

namespace engine {

// channelId and channelOf are two views of one pairing, so code that changes one has to change the
// other. Id 0 marks a channel with no effect. An effect that ends by itself leaves both entries
// behind until its channel is reused or everything is stopped.
struct Audio::Impl {
    bool device = false;  // a mixer device is open
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_set<std::string> missing;  // logged once each
    Mix_Music* music = nullptr;
    std::vector<unsigned> channelId;              // effect id playing on each channel
    std::unordered_map<unsigned, int> channelOf;  // effect id -> channel
    std::unordered_set<unsigned> silentLoops;     // without a device: looping effects not yet stopped
};

Audio& Audio::getInstance() {
    static Audio audio;
    return audio;
}

// Three states follow from here: impl_ null (not started), impl_ set with device false (silent, or
// no sound device) and device true. Mixer calls that need an open device are made only in the
// third.
void Audio::init(bool silent) {
    // One static object serves every init, which is why shutdown has to empty each field rather
    // than rely on a destructor.
    static Impl impl;
    if (impl_) shutdown();
    impl_ = &impl;
    if (silent) return;
    // The sound libraries print screens of their own errors while they look for a device that
    // is not there; the player gets our one line instead.
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) failure = Mix_GetError();
        }
    }
    if (!failure.empty()) {
        log("audio: no sound device (%s); the game plays silent", failure.c_str());
        return;
    }
    impl_->device = true;
    // The size is the channel count the mixer grants, and each slot starts at 0, free.
    impl_->channelId.assign(size_t(Mix_AllocateChannels(32)), 0);
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
}

void Audio::shutdown() {
    if (!impl_) return;
    if (impl_->device) {
        // Playback stops before the chunks and the music are freed, and both are freed before the
        // mixer closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [name, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
    impl_->chunks.clear();
    if (impl_->music) Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
    if (impl_->device) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    impl_->device = false;
    impl_->missing.clear();
    impl_->channelId.clear();
    impl_->channelOf.clear();
    impl_->silentLoops.clear();
    // A null impl_ makes a second shutdown return at once.
    impl_ = nullptr;
}

// Puts playback state back to its defaults but keeps the device open, so no new init is needed.
// Effects are halted first, so no channel is playing a chunk when it is freed.
void Audio::reset() {
    stopAllEffects();
    stopBackgroundMusic();
    journal_.clear();
    musicFile_.clear();
    musicPlaying_ = musicPaused_ = false;
    musicVolume_ = 1.0f;
    effectsOn_ = true;
    // Ids repeat after a reset, so one kept from before may name a different, newer effect.
    // Starting at 1 keeps 0 free as the empty mark in channelId.
    nextId_ = 1;
    if (!impl_) return;
    for (auto& [name, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
    impl_->chunks.clear();
    impl_->missing.clear();
    impl_->silentLoops.clear();
    if (impl_->device) Mix_VolumeMusic(MIX_MAX_VOLUME);
}

namespace {
// Full path of an existing sound file, or "" after one log line per missing name.
std::string resolve(const std::string& file, std::unordered_set<std::string>* missing) {
    const std::string path = Files::getInstance().fullPathForFilename(file);
    if (Files::getInstance().isFileExist(path)) return path;
    // insert reports true only for a name not yet in the set, which gives the single log line.
    // With a null set there is no memory, and each call logs.
    if (!missing || missing->insert(file).second) log("audio: missing sound file %s", file.c_str());
    return "";
}
}  // namespace

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    stopBackgroundMusic();
    // Set before the file is looked up, so the requested name is kept even when the file is
    // missing or cannot be decoded.
    musicFile_ = file;
    const std::string path = resolve(file, impl_ ? &impl_->missing : nullptr);
    if (path.empty()) return;  // silence; the journal shows it is not playing
    // Without a device the flag still turns true for a file that exists, so the state reads the
    // same as on a machine with sound.
    musicPlaying_ = true;
    musicPaused_ = false;
    if (!impl_ || !impl_->device) return;
    impl_->music = Mix_LoadMUS(path.c_str());
    if (!impl_->music) {
        log("audio: cannot decode %s: %s", file.c_str(), Mix_GetError());
        musicPlaying_ = false;
        return;
    }
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
    // The music call counts plays, so 1 means once; Mix_PlayChannel in playEffect counts repeats,
    // so there once is 0. In both, -1 loops until stopped.
    Mix_PlayMusic(impl_->music, loop ? -1 : 1);
}

void Audio::stopBackgroundMusic() {
    musicPlaying_ = musicPaused_ = false;
    if (!impl_ || !impl_->device) return;
    Mix_HaltMusic();
    if (impl_->music) Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
}

void Audio::pauseBackgroundMusic() {
    if (!musicPlaying_) return;
    musicPaused_ = true;
    if (impl_ && impl_->device) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
    if (!musicPlaying_) return;
    musicPaused_ = false;
    if (impl_ && impl_->device) Mix_ResumeMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest mixer step: 0.7 gives 89.6 + 0.5, cut to 90 of 128.
    if (impl_ && impl_->device) Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME + 0.5f));
}

unsigned Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    // The id is used up before any check, so callers get a fresh one even when nothing will sound.
    // With effects off the request is not journaled; a missing file is.
    const unsigned id = nextId_++;
    if (!effectsOn_) return id;
    journal_.push_back(SoundEffectRecord{file, loop, id, FrameClock::getInstance().seconds()});
    const std::string path = resolve(file, impl_ ? &impl_->missing : nullptr);
    if (path.empty() || !impl_) return id;
    if (!impl_->device) {
        if (loop) impl_->silentLoops.insert(id);
        return id;
    }
    // The reference is to the map's own slot, created null for a new path, so loading fills the
    // cache directly. A failed load erases the slot, and the next request tries again.
    Mix_Chunk*& chunk = impl_->chunks[path];
    if (!chunk) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log("audio: cannot decode %s: %s", file.c_str(), Mix_GetError());
            impl_->chunks.erase(path);
            return id;
        }
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return id;  // every channel busy: this one is not heard
    if (size_t(channel) >= impl_->channelId.size()) impl_->channelId.resize(size_t(channel) + 1, 0);
    // The mixer hands out a channel again once its sound has ended. If id 5 finished on channel 3
    // and id 9 now gets it, the entry for 5 goes, or stopping 5 would still find channel 3.
    if (unsigned old = impl_->channelId[size_t(channel)]) impl_->channelOf.erase(old);
    impl_->channelId[size_t(channel)] = id;
    impl_->channelOf[id] = channel;
    // A channel keeps its volume from one sound to the next, so it is set for each effect, even at
    // full gain.
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, pan -1 gives left
    // 255 and right 0, and 0 leaves both at 255.
    Mix_SetPanning(channel, Uint8(p > 0 ? 255 * (1 - p) : 255), Uint8(p < 0 ? 255 * (1 + p) : 255));
    return id;
}

void Audio::stopEffect(unsigned id) {
    if (!impl_) return;
    // Comes before the channel lookup because a silent loop has no channel. Unknown or already
    // stopped ids fall through harmlessly.
    impl_->silentLoops.erase(id);
    auto it = impl_->channelOf.find(id);
    if (it == impl_->channelOf.end()) return;
    const int channel = it->second;
    if (impl_->channelId[size_t(channel)] == id) {
        Mix_HaltChannel(channel);
        impl_->channelId[size_t(channel)] = 0;
    }
    impl_->channelOf.erase(it);
}

void Audio::stopAllEffects() {
    if (!impl_) return;
    impl_->silentLoops.clear();
    if (impl_->device) Mix_HaltChannel(-1);
    std::fill(impl_->channelId.begin(), impl_->channelId.end(), 0u);
    impl_->channelOf.clear();
}

void Audio::pauseAllEffects() {
    if (impl_ && impl_->device) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    if (impl_ && impl_->device) Mix_Resume(-1);
}

bool Audio::isEffectPlaying(unsigned id) const {
    if (!impl_) return false;
    // Without a device only looping effects are known to last (until stopped).
    if (!impl_->device) return impl_->silentLoops.count(id) > 0;
    auto it = impl_->channelOf.find(id);
    if (it == impl_->channelOf.end()) return false;
    // The tables alone do not show that a sound has ended, so the mixer is asked too. A paused
    // channel still counts as playing.
    return impl_->channelId[size_t(it->second)] == id && Mix_Playing(it->second);
}

}  // namespace engine
