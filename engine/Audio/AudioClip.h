#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/TypeRegistry.h"

namespace orrin {

// A sound loaded from a WAV file by resource path ("Sounds/win").
class AudioClip {
public:
    const std::string& Path() const { return path_; }
    float Length() const { return length_; }  // seconds
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    // The file as read, for the playback backend to decode its own way.
    const std::vector<uint8_t>& FileBytes() const { return bytes_; }

    // Null (with an error naming `path`) when the bytes are not a WAV we can decode.
    static std::shared_ptr<AudioClip> FromWav(std::vector<uint8_t> bytes, const std::string& path);
    static std::shared_ptr<AudioClip> LoadResource(const std::string& path);

private:
    std::string path_;
    std::vector<uint8_t> bytes_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
};

// Scene files name clips by resource path; a missing clip is logged and left empty.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
    static bool Read(const Json& j, std::shared_ptr<AudioClip>& clip, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& clip, FieldWriteContext& ctx);
};

}  // namespace orrin
