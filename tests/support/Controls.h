#pragma once

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quilo::test {

// The control of type T whose object name is `name`, anywhere under `parent`. A test that asks
// for a control the window does not have stops there, naming it.
template <typename T> T* control(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no control named \"%s\" under \"%s\"\n", name, qPrintable(parent->objectName()));
        std::abort();
    }
    return found;
}

template <typename T> T* control(const QObject& parent, const char* name) {
    return control<T>(&parent, name);
}

template <typename T> T* control(const QObject& parent, const QString& name) {
    return control<T>(&parent, name.toLatin1().constData());
}

} // namespace quilo::test
