#pragma once
#include <any>
#include <cstring>
#include <memory>
#include <type_traits>

#include "Core/Object.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Component;
}

// A handler of the event bus: an operation bound to the object that receives
// it. Two handlers built from the same receiver and the same operation are
// equal, which is how a screen removes in its disabled hook exactly what it
// added in its enabled hook:
//
//   EventManager::Instance()->AddListener(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
//   ...
//   if (auto* bus = EventManager::Existing()) bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this,
//   &GlobalCoin::OnCoinChange));
//
// (Existing(), not Instance(): the disabled hook also runs while the game
// quits, after the bus has stopped, and letting go then is no fault.)
//
// A handler whose receiver is an engine object reads as absent once that
// object is gone, so a screen that forgot to remove itself is skipped instead
// of being called through a dangling pointer.
class OnEvent {
public:
    using Signature = void(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    OnEvent() = default;

    template <class R>
    OnEvent(R* receiver, void (R::*method)(GameEvent, orrin::Component*, const std::any&)) {
        using Method = decltype(method);
        static_assert(sizeof(Method) <= sizeof(method_), "member function pointers are two words");
        static_assert(std::is_trivially_copyable_v<Method>);
        if (!receiver || !method) return;
        receiver_ = receiver;
        std::memcpy(method_, &method, sizeof(Method));
        invoke_ = &Invoke<R>;
        if constexpr (std::is_base_of_v<orrin::Object, R>)
            token_ = static_cast<orrin::Object*>(receiver)->Token();
    }

    // No handler, or its receiver has been destroyed.
    bool IsAbsent() const { return !invoke_ || (token_ && !token_->object); }
    explicit operator bool() const { return !IsAbsent(); }

    void operator()(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param) const {
        if (!IsAbsent()) invoke_(receiver_, method_, Event_Type, Sender, Param);
    }

    const void* Receiver() const { return receiver_; }

    bool operator==(const OnEvent& other) const {
        return receiver_ == other.receiver_ && invoke_ == other.invoke_ &&
               std::memcmp(method_, other.method_, sizeof(method_)) == 0;
    }

private:
    using Trampoline = void (*)(void*, const unsigned char*, GameEvent, orrin::Component*, const std::any&);

    template <class R>
    static void Invoke(void* receiver, const unsigned char* method, GameEvent e, orrin::Component* sender,
                       const std::any& param) {
        void (R::*m)(GameEvent, orrin::Component*, const std::any&);
        std::memcpy(&m, method, sizeof(m));
        (static_cast<R*>(receiver)->*m)(e, sender, param);
    }

    void* receiver_ = nullptr;
    Trampoline invoke_ = nullptr;
    alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
    std::shared_ptr<orrin::ObjectToken> token_;
};
