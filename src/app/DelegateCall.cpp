/*
 * Looks up and calls argument-free methods by name through Qt's meta-object system.
 */
#include "DelegateCall.h"

#include <QMetaObject>

bool delegateImplements(const QObject* delegate, const char* method)
{
    // "done" is searched as "done()"; an index of -1 means absent.
    return delegate &&
           delegate->metaObject()->indexOfMethod(
               QMetaObject::normalizedSignature((QByteArray(method) + "()").constData()).constData()) >= 0;
}

bool callDelegateMethod(QObject* delegate, const char* method)
{
    return delegateImplements(delegate, method) && QMetaObject::invokeMethod(delegate, method);
}
