// A unit of work for the network thread, and the functor that binds an object, a member
// function and copies of its arguments into one.
#pragma once

#include <functional>
#include <tuple>
#include <utility>

namespace BASE
{

class Runnable
{
public:
    virtual ~Runnable() = default;
    virtual void Run() = 0;
};

// Binds obj->member(args...) with the arguments copied at construction; a null object does nothing.
template <class T, class... Args> class Functor : public Runnable
{
public:
    using Member = void (T::*)(Args...);
    Functor(T* pObject, Member member, Args... args)
        : m_pObject(pObject), m_member(member), m_args(std::move(args)...)
    {
    }
    void Run() override
    {
        if (m_pObject == nullptr)
            return;
        std::apply([this](auto&... a) { (m_pObject->*m_member)(a...); }, m_args);
    }

private:
    T* m_pObject;
    Member m_member;
    std::tuple<std::decay_t<Args>...> m_args;
};

// A task made of any callable; the blocking wrappers of the engine use it to return results.
class FunctionTask : public Runnable
{
public:
    explicit FunctionTask(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void Run() override
    {
        if (m_fn)
            m_fn();
    }

private:
    std::function<void()> m_fn;
};

} // namespace BASE
