#include "Render/RenderBackend.h"

#include <atomic>

namespace orrin {
namespace {
std::atomic<int> nextBackendId{1};
}

RenderBackend::RenderBackend() : id_(nextBackendId++) {}
RenderBackend::~RenderBackend() = default;

}  // namespace orrin
