#pragma once
// Lifetime: a token that says whether its owner still exists. An object that
// others may outlive holds one; they keep a LifetimeObserver (or a Weak<T>),
// which turns expired the moment the owner ends. Not thread-safe: main thread.

#include <memory>

namespace tlw {

class LifetimeObserver;

class Lifetime {
public:
    Lifetime()
        : m_token(std::make_shared<char>(0))
    {
    }
    ~Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Ends the lifetime early (an owner's destructor calls it first thing, so
    // observers see it gone before its members are torn down).
    void end() { m_token.reset(); }
    bool is_alive() const { return m_token != nullptr; }
    LifetimeObserver observe() const;

private:
    friend class LifetimeObserver;
    std::shared_ptr<char> m_token;
};

class LifetimeObserver {
public:
    LifetimeObserver() = default;
    bool expired() const { return m_token.expired(); }
    bool alive() const { return !m_token.expired(); }

private:
    friend class Lifetime;
    explicit LifetimeObserver(std::weak_ptr<char> token)
        : m_token(std::move(token))
    {
    }
    std::weak_ptr<char> m_token;
};

inline LifetimeObserver Lifetime::observe() const { return LifetimeObserver(m_token); }

// Weak<T>: a handle to an object with a Lifetime that reads null once it is gone.
template<typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* object, LifetimeObserver observer)
        : m_object(object)
        , m_observer(std::move(observer))
    {
    }

    T* get() const { return (m_object && m_observer.alive()) ? m_object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }

    template<typename U>
    Weak<U> as() const
    {
        return Weak<U>(dynamic_cast<U*>(get()), m_observer);
    }

private:
    T* m_object = nullptr;
    LifetimeObserver m_observer;
};

} // namespace tlw
