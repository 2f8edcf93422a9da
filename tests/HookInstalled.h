// A hook of a lower layer holding what a test gives it for the test's time;
// what it held before is put back at the end.
#pragma once

#include <type_traits>
#include <utility>

template <typename Function> class HookInstalled {
public:
    HookInstalled(Function (*set)(Function), std::type_identity_t<Function> function)
        : m_set(set), m_previous(set(std::move(function)))
    {
    }
    ~HookInstalled() { m_set(std::move(m_previous)); }
    HookInstalled(const HookInstalled&) = delete;
    HookInstalled& operator=(const HookInstalled&) = delete;

private:
    Function (*m_set)(Function);
    Function m_previous;
};
