#pragma once
// A value member that reads and writes through its owner, so that windows can write
// `field->AsFloat = 1.5` and read `field->AsFloat()` (or use it where a double is expected).
#include <utility>

namespace db {

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(const T&)> class Property
{
public:
    using value_type = T;

    explicit Property(Owner* owner) : m_owner(owner) {}
    Property(const Property&) = delete;

    Property& operator=(const T& value)
    {
        (m_owner->*Set)(value);
        return *this;
    }
    // `a->AsString = b->AsString` copies the value, never the binding.
    Property& operator=(const Property& other) { return *this = other(); }

    T operator()() const { return (m_owner->*Get)(); }
    operator T() const { return (m_owner->*Get)(); }

    template <class U> Property& operator+=(const U& value) { return *this = T((*this)() + value); }
    template <class U> Property& operator-=(const U& value) { return *this = T((*this)() - value); }

private:
    Owner* m_owner;
};

} // namespace db
