/*
 * Carries either a result or an error message back to the caller. The general form keeps one of
 * the two in a variant; the void form needs only an optional message, whose absence means success.
 * Callers test ok() before reading either side.
 */
#pragma once
// Result<T>: a value or an error text. Errors are values in Trillowen; nothing
// that can fail for outside reasons throws across the frame loop.

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tlw {

struct Error {
    std::string message;
};

inline Error make_error(std::string message) { return Error { std::move(message) }; }

template<typename T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can return a plain value or make_error(...)
    // directly.
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Error error)
        : m_value(std::move(error))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_value); }
    explicit operator bool() const { return ok(); }

    T& value()
    {
        // With asserts compiled out, std::get still throws on the wrong alternative.
        assert(ok() && "Result::value() on an error");
        return std::get<T>(m_value);
    }
    const T& value() const
    {
        assert(ok() && "Result::value() on an error");
        return std::get<T>(m_value);
    }
    // The stored value is copied out, so the Result keeps its own.
    T value_or(T fallback) const { return ok() ? std::get<T>(m_value) : std::move(fallback); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    const std::string& error() const
    {
        assert(!ok() && "Result::error() on a value");
        return std::get<Error>(m_value).message;
    }

private:
    std::variant<T, Error> m_value;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error.message))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const
    {
        assert(!ok() && "Result::error() on success");
        return *m_error;
    }

private:
    // Presence marks the error, so even an empty message counts as a failure.
    std::optional<std::string> m_error;
};

} // namespace tlw
