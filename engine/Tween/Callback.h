/*
 * Stores one callable behind two function pointers: invoke_ calls it and manage_ destroys or moves
 * it, both instantiated for its concrete type. The constructor picks the storage and object_
 * points at the callable in either case, so a call need not know where it lives. The three
 * pointers are set and cleared together, and null means empty.
 */
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace orrin {

// A move-only callable that keeps small captures inline, so creating and
// dropping tweens in the middle of a level does not touch the heap. Captures
// larger than the inline buffer still work; they go to the heap once.
template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    static constexpr size_t kInlineSize = 48;

    Callback() = default;
    Callback(std::nullptr_t) {}

    // Callback itself is excluded so that moving one picks the move constructor instead of
    // wrapping it in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_r_v<R, D&, Args...>>>
    Callback(F&& f) {
        // A null function or member pointer leaves the callback empty, so testing it as a bool
        // gives false.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;
        }
        // The move constructor is noexcept, so a type whose own move may throw goes to the heap,
        // where moving only passes a pointer.
        if constexpr (sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            object_ = buffer_;
            manage_ = &ManageInline<D>;
        } else {
            object_ = new D(std::forward<F>(f));
            manage_ = &ManageHeap<D>;
        }
        invoke_ = &Invoke<D>;
    }

    Callback(Callback&& other) noexcept { MoveFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }

    // The callback must not be empty, since invoke_ is then null; test it first.
    R operator()(Args... args) const { return invoke_(object_, std::forward<Args>(args)...); }

    void Reset() {
        if (manage_) manage_(Op::Destroy, this, nullptr);
        object_ = nullptr;
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    enum class Op { Destroy, Move };
    using InvokeFn = R (*)(void*, Args&&...);
    using ManageFn = void (*)(Op, Callback* self, Callback* from);

    template <class D>
    static R Invoke(void* object, Args&&... args) {
        // The cast lets a void callback hold a callable that returns a value, which is dropped.
        return static_cast<R>((*static_cast<D*>(object))(std::forward<Args>(args)...));
    }
    template <class D>
    static void ManageInline(Op op, Callback* self, Callback* from) {
        if (op == Op::Destroy) {
            static_cast<D*>(self->object_)->~D();
        } else {
            D* src = static_cast<D*>(from->object_);
            ::new (static_cast<void*>(self->buffer_)) D(std::move(*src));
            src->~D();
            // object_ must point into this buffer; the source's address would dangle.
            self->object_ = self->buffer_;
        }
    }
    template <class D>
    static void ManageHeap(Op op, Callback* self, Callback* from) {
        if (op == Op::Destroy)
            delete static_cast<D*>(self->object_);
        else
            self->object_ = from->object_;
    }

    // Expects this callback to be empty, because it overwrites the pointers without destroying
    // anything.
    void MoveFrom(Callback& other) {
        if (!other.manage_) return;
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        manage_(Op::Move, this, &other);
        // Emptying the source keeps its destructor from destroying the callable a second time.
        other.object_ = nullptr;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[kInlineSize];
    void* object_ = nullptr;
    InvokeFn invoke_ = nullptr;
    ManageFn manage_ = nullptr;
};

}  // namespace orrin
