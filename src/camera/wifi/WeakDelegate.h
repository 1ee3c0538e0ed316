#pragma once

#include <QObject>
#include <QPointer>

// A non-owning delegate reference. A delegate that is also a QObject is dropped the moment it is destroyed, so a
// late socket or timer callback never reaches a screen that has gone.
template <typename T>
class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(T* delegate) { *this = delegate; }

    WeakDelegate& operator=(T* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_tracked = !m_object.isNull();
        return *this;
    }

    T* get() const { return m_tracked && m_object.isNull() ? nullptr : m_delegate; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};
