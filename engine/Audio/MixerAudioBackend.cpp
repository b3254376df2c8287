// The window build's sound: SDL_mixer channels. Nothing of SDL leaves this file.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <unordered_map>

#include "Audio/AudioBackend.h"
#include "Audio/AudioClip.h"
#include "Core/Log.h"
#include "Core/Math.h"

namespace orrin {

namespace {

// One pool for one-shots and sources' own voices together.
constexpr int kChannels = 32;

// Shares a fixed set of mixer channels among sources. owner_ holds the source that last started a
// sound on each channel, and voices_ the channel of each source's own voice. Neither is updated
// when a sound ends by itself, so a voices_ entry may name a channel since given to another
// source; that is why it is checked against owner_ before use. One-shots appear in owner_ alone.
class MixerAudioBackend : public AudioBackend {
public:
    // `subsystemUp` says whether SDL's audio is still initialised after a
    // failure (the device did not open); the caller then quits it.
    bool Open(std::string& error, bool& subsystemUp) {
        subsystemUp = false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            subsystemUp = true;
            return false;
        }
        Mix_AllocateChannels(kChannels);
        // 0 marks a channel that belongs to no source.
        owner_.fill(0);
        open_ = true;
        return true;
    }

    ~MixerAudioBackend() override {
        // A backend that failed to open has nothing to undo here; OpenMixerBackend deals with
        // SDL's audio in that case.
        if (!open_) return;
        // Channels must fall silent before their chunks are freed, and chunks go before the device
        // closes.
        Mix_HaltChannel(-1);
        for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "SDL_mixer"; }

    void PlayOneShot(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume) override {
        if (Mix_Chunk* chunk = Chunk(clip)) Start(source, chunk, volume, 0);
    }

    void Play(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
        // Ends only the source's own voice and leaves its one-shots sounding. This comes before
        // the chunk lookup, so the old voice ends even if the new clip cannot play.
        StopVoice(source);
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return;
        // SDL_mixer counts repeats: -1 loops without end, 0 plays once.
        const int channel = Start(source, chunk, volume, loop ? -1 : 0);
        if (channel >= 0) voices_[source] = channel;
    }

    void SetVolume(uint64_t source, float volume) override {
        auto it = voices_.find(source);
        // One-shots keep the level they started with. The owner check keeps a finished voice from
        // changing another source's sound.
        if (it != voices_.end() && owner_[it->second] == source) Mix_Volume(it->second, ToMixer(volume));
    }

    void Stop(uint64_t source) override {
        StopVoice(source);
        for (int c = 0; c < kChannels; ++c)
            if (owner_[c] == source) {
                Mix_HaltChannel(c);
                owner_[c] = 0;
            }
    }

    bool IsPlaying(uint64_t source) const override {
        auto it = voices_.find(source);
        // Mix_Playing counts a paused channel as playing, so pausing does not make a voice look
        // finished.
        return it != voices_.end() && owner_[it->second] == source && Mix_Playing(it->second);
    }

    void Pause(bool paused) override {
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;  // keeps the address from being reused
        Mix_Chunk* chunk;
    };

    // Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6 + 0.5 = 90.1,
    // so 90.
    static int ToMixer(float volume) { return static_cast<int>(Math::Clamp01(volume) * MIX_MAX_VOLUME + 0.5f); }

    // Decodes a clip on its first play and reuses the chunk afterwards. The chunks belong to
    // chunks_ until the destructor frees them.
    Mix_Chunk* Chunk(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip) return nullptr;
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        const auto& bytes = clip->FileBytes();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) Log::Error(clip->Path() + ": the mixer cannot play it: " + Mix_GetError());
        // A failed load is stored as null too, so the error is logged once and the clip is not
        // decoded again at each play.
        chunks_[clip.get()] = Entry{clip, chunk};
        return chunk;
    }

    // Takes the first idle channel and returns it, or -1 when nothing was started. Paused channels
    // count as busy.
    int Start(uint64_t source, Mix_Chunk* chunk, float volume, int loops) {
        // Volume first, so the sound does not begin at the channel's old level.
        int channel = -1;
        for (int c = 0; c < kChannels && channel < 0; ++c)
            if (!Mix_Playing(c)) channel = c;
        if (channel < 0) return -1;  // every channel busy: the new sound is dropped
        Mix_Volume(channel, ToMixer(volume));
        channel = Mix_PlayChannel(channel, chunk, loops);
        if (channel >= 0) owner_[channel] = source;
        return channel;
    }

    void StopVoice(uint64_t source) {
        auto it = voices_.find(source);
        if (it == voices_.end()) return;
        if (owner_[it->second] == source) {
            Mix_HaltChannel(it->second);
            owner_[it->second] = 0;
        }
        // The entry goes even when the channel has passed to another source, whose sound is left
        // alone.
        voices_.erase(it);
    }

    bool open_ = false;
    std::unordered_map<const AudioClip*, Entry> chunks_;
    std::unordered_map<uint64_t, int> voices_;  // a source's own voice -> its channel
    std::array<uint64_t, kChannels> owner_{};
};

}  // namespace

// On a failed open the caller gets null and the reason. The handle given to quitLater holds a null
// pointer, but a shared_ptr made with a deleter still runs it when the last copy goes, and that
// quits SDL's audio.
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error, std::shared_ptr<void>* quitLater) {
    auto backend = std::make_unique<MixerAudioBackend>();
    bool subsystemUp = false;
    if (backend->Open(error, subsystemUp)) return backend;
    if (subsystemUp) {
        if (quitLater)
            *quitLater = std::shared_ptr<void>(nullptr, [](void*) { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
        else
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return nullptr;
}

}  // namespace orrin
