// A part of a score object that most objects of its class leave empty (the lyrics of an event, the slurs over a
// stem, the hit rectangles of a symbol before a layout has placed it), kept apart from the object and made with
// its first use. A large score holds hundreds of thousands of objects, and every walk of an open over them goes
// through their memory: what an object does not hold, it need not carry.
#pragma once

#include <memory>

namespace nv {

template <class T> class CKeptApart {
public:
    // The part as it stands; an empty one while it is not made.
    const T& Get() const { return m_pPart ? *m_pPart : Empty(); }
    // The part to change, made empty first when it is not made yet.
    T& Take() {
        if (!m_pPart)
            m_pPart = std::make_unique<T>();
        return *m_pPart;
    }
    // The part to change when it is made; null when it is not, and nothing is made.
    T* Find() { return m_pPart.get(); }
    // The part, which the object no longer holds.
    std::unique_ptr<T> Release() { return std::move(m_pPart); }

private:
    // Never destroyed: an object that goes while the program ends (a global symbol, say) may still read it.
    static const T& Empty() {
        static const T* const empty = new T();
        return *empty;
    }

    std::unique_ptr<T> m_pPart;
};

} // namespace nv
