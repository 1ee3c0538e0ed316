#pragma once

#include <QObject>

// Calls a hand-back method on a delegate that lives in another library: the method is found by name among the
// object's invokable methods. Returns false when the delegate is gone or has no such method.
bool callDelegateMethod(QObject* delegate, const char* method);
bool delegateImplements(const QObject* delegate, const char* method);
