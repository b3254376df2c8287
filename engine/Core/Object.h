#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace orrin {

class Object;

// Shared between an object and every Ref to it; cleared when the object's memory goes.
struct ObjectToken {
    Object* object = nullptr;
};

// Base of everything the engine creates and destroys.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    uint64_t GetId() const { return id_; }
    const std::shared_ptr<ObjectToken>& Token() const { return token_; }
    // True from Destroy until the memory goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }

protected:
    std::string name_;

private:
    friend class World;
    uint64_t id_;
    bool destroying_ = false;
    std::shared_ptr<ObjectToken> token_;
};

// Non-owning handle that reads as null once its object is destroyed.
// T may be an interface that is not itself an Object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) { Reset(ptr); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* ptr = nullptr) {
        ptr_ = ptr;
        token_.reset();
        if (!ptr) return;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>)
            obj = ptr;
        else
            obj = dynamic_cast<const Object*>(ptr);
        if (obj) token_ = obj->Token();
        else ptr_ = nullptr;
    }

    T* Get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectToken> token_;
};

template <class T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace orrin
