#pragma once
#include <mutex>
#include <utility>

#include "Android/JavaObject.h"

namespace orrin {

// A JavaObject slot one thread writes and another reads, such as a loaded ad
// stored by an SDK thread and shown from the main thread. Copying a
// shared handle while another thread replaces it is a data race in C++, so
// the slot takes a short lock around each load and store.
class AtomicJavaObject {
public:
    AtomicJavaObject() = default;
    AtomicJavaObject(const AtomicJavaObject&) = delete;
    AtomicJavaObject& operator=(const AtomicJavaObject&) = delete;

    JavaObject Load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Store(JavaObject value) {
        JavaObject old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, std::move(value));
        }
        // The old handle may be the last one: let it go outside the lock.
    }

private:
    mutable std::mutex mutex_;
    JavaObject value_;
};

}  // namespace orrin
