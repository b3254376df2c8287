/*
 * Loads WAV files as clips and reads and writes clip fields in scene data. A load finds the file
 * by resource path, reads it whole and hands the bytes to FromWav, which decodes them once to
 * check and measure them. The clip then keeps the undecoded bytes for the playback backend. In
 * scene data a clip is its resource path, or null.
 */
#include "Audio/AudioClip.h"

#include <SDL.h>

#include <fstream>
#include <iterator>

#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<uint8_t> bytes, const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // SDL reads the vector in place, so bytes may be moved into the clip only after decoding. The
    // 1 passed to the loader closes rw, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) {
        Log::Error(path + ": cannot decode the sound: " + SDL_GetError());
        return nullptr;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // The decoded samples served only to give spec and length; freeing them here covers both
    // returns below.
    SDL_FreeWAV(samples);
    if (spec.freq <= 0 || frameBytes <= 0) {
        Log::Error(path + ": cannot decode the sound: no samples");
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = path;
    clip->bytes_ = std::move(bytes);
    clip->frequency_ = spec.freq;
    clip->channels_ = spec.channels;
    // Bytes to frames to seconds: 16-bit stereo has 4 bytes a frame, so 176400 bytes at 44100 Hz
    // last 1 second.
    clip->length_ = static_cast<float>(length / frameBytes) / static_cast<float>(spec.freq);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".wav"});
    if (!file) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error(path + ".wav: cannot be read");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = FromWav(std::move(bytes), path + ".wav");
    // FromWav was given the name with ".wav" for its errors; Write needs the bare resource path,
    // which Read can load again.
    if (clip) clip->path_ = path;
    return clip;
}

bool FieldTraits<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& clip,
                                                   FieldReadContext& ctx) {
    if (j.is_null()) {
        clip.reset();
        return true;
    }
    if (!j.is_string()) return detail::Fail(ctx, "expected the resource path of a sound");
    // A clip that fails to load still counts as read, so the field is left null without failing
    // the scene.
    clip = Resources::Load<AudioClip>(j.get<std::string>());
    return true;
}

Json FieldTraits<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& clip, FieldWriteContext&) {
    return clip ? Json(clip->Path()) : Json();
}

}  // namespace orrin
