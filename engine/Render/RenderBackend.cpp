/*
 * Hands each back end its own id and gives the render passes their printable names.
 */
#include "Render/RenderBackend.h"

#include <atomic>

namespace orrin {
namespace {
// Atomic, so back ends made on several threads at once still get different ids.
std::atomic<int> nextBackendId{1};
}

const char* RenderPassName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Shadow:
            return "shadow";
        case RenderPass::DepthPrepass:
            return "depth";
        case RenderPass::Opaque:
            return "opaque";
        case RenderPass::Sky:
            return "sky";
        case RenderPass::Transparent:
            return "transparent";
        case RenderPass::Stretch:
            return "stretch";
        case RenderPass::Ui:
            return "ui";
        case RenderPass::Resolve:
            return "resolve";
        case RenderPass::Present:
            return "present";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

RenderBackend::RenderBackend() : id_(nextBackendId++) {}
RenderBackend::~RenderBackend() = default;

}  // namespace orrin
