// A widget of the window by its object name (the name its control has in the window's layout).
#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

template <typename T>
T* Named(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
