// Weak references to an object that is not owned by a shared pointer, for work posted to the event loop that
// must find out whether its target still exists when it runs.
//
// The factory is a member of the object it refers to. Declare it last, so that it goes first when the object
// is destroyed and no posted task can reach a half-destroyed object.
#pragma once

#include <memory>

namespace nv {

template <typename T> class WeakPtrFactory {
public:
    // The owner is never deleted through the factory.
    explicit WeakPtrFactory(T* owner) : m_owner(owner, [](T*) {}) {}
    ~WeakPtrFactory() = default;
    WeakPtrFactory(const WeakPtrFactory&) = delete;
    WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

    // A reference that expires when the factory is destroyed.
    std::weak_ptr<T> GetWeakPtr() const { return m_owner; }

private:
    std::shared_ptr<T> m_owner;
};

} // namespace nv
