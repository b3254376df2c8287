/*
 * Gives objects unique ids and clears their shared tokens on destruction, which empties Refs.
 */
#include "Core/Object.h"

#include <atomic>

namespace orrin {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), token_(std::make_shared<ObjectToken>()) { token_->object = this; }

Object::~Object() { token_->object = nullptr; }

}  // namespace orrin
