#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Render/GpuResource.h"
#include "Render/Bitmap.h"

namespace orrin {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// A picture for materials and UI. Texture coordinate (0, 0) is the picture's
// bottom-left corner, (1, 1) its top-right.
class Texture {
public:
    Texture(std::string name, Bitmap pixels);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The resource path of a loaded texture.
    const std::string& Name() const { return name_; }
    // The resource path it was loaded by, empty for pictures made at run time.
    const std::string& Path() const { return path_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const Bitmap& Pixels() const { return pixels_; }
    void SetPixels(Bitmap pixels);
    uint64_t Version() const { return version_; }
    bool IsPlaceholder() const { return placeholder_; }
    virtual bool IsRenderTarget() const { return false; }

    FilterMode filter = FilterMode::Trilinear;
    WrapMode wrap = WrapMode::Repeat;

    // Resources::Load<Texture>("Preview/skin_1"): tries the path as given, then
    // .png, .jpg, .jpeg, .tga, .bmp. Null when there is no such file; a file
    // that does not decode gives one error line and the placeholder, so the
    // fault shows on screen.
    static std::shared_ptr<Texture> LoadResource(const std::string& path);
    // Same rule for bytes already in memory; `name` is used in the error line.
    static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, const std::string& name);

    // Magenta and black checks: what a picture that failed draws as.
    static std::shared_ptr<Texture> Placeholder();
    // Plain white, for materials without a texture.
    static std::shared_ptr<Texture> White();
    // A soft round spot, the default look of particles.
    static std::shared_ptr<Texture> SoftDot();

    std::unique_ptr<GpuResource>& Gpu() const { return gpu_; }

protected:
    Texture(std::string name, int width, int height);
    void Touch() { ++version_; }
    int width_ = 0;
    int height_ = 0;

private:
    std::string name_;
    std::string path_;
    Bitmap pixels_;
    uint64_t version_ = 1;
    bool placeholder_ = false;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace orrin
