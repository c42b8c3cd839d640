#pragma once
// An allocator whose vectors leave the elements they grow by as they are, for buffers
// that are read over as soon as they are sized: a firmware section read from its file
// need not be zero-filled first (for a large image that is a pass over all of it).

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <class U> struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    // Growing without a value: default-initialised, which for bytes is no write at all.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                            std::forward<Args>(args)...);
    }
};

template <class T, class U>
bool operator==(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept
{
    return false;
}

// The data of one firmware image section, in entry order one after the other.
using SectionBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;
