/*
 * Passes a simulated Java object's calls, field accesses and text form on to its class, handing
 * the object along, and keeps the per-object values behind one mutex. Peek and Poke reach those
 * values directly, each holding the lock just for its own map access.
 */
#include "Android/Simulator/SimObject.h"

#include <atomic>

#include "Android/Simulator/SimClass.h"

namespace orrin {

namespace {
uint32_t NextHash() {
    // The first object gets 1 * 2654435761 with the top bit cleared, 506952113.
    static std::atomic<uint32_t> counter{1};
    // Spread like an identity hash, but the same in every run.
    return (counter.fetch_add(1) * 2654435761u) & 0x7fffffff;
}
}  // namespace

SimObject::SimObject(std::shared_ptr<SimClass> cls) : class_(std::move(cls)), hash_(NextHash()) {}

std::string SimObject::ClassName() const { return class_->Name(); }

bool SimObject::IsInstanceOf(std::string_view classOrInterface) const { return class_->IsA(classOrInterface); }

JavaValue SimObject::Invoke(const std::string& method, const JavaArgs& args) {
    return class_->InvokeOn(*this, method, args);
}

JavaValue SimObject::GetField(const std::string& name) const { return class_->ReadField(*this, name); }

void SimObject::SetField(const std::string& name, const JavaValue& value) { class_->WriteField(*this, name, value); }

std::string SimObject::ToString() const { return class_->Describe(*this); }

JavaValue SimObject::Peek(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? JavaValue() : it->second;
}

void SimObject::Poke(const std::string& key, JavaValue value) {
    // Declared outside the locked block, so the replaced value is destroyed after the mutex is
    // free; its destructor may release other objects.
    JavaValue old;
    {
        std::lock_guard lock(mutex_);
        JavaValue& slot = values_[key];
        old = std::move(slot);
        slot = std::move(value);
    }
}

}  // namespace orrin
