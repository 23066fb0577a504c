#pragma once

#include <QString>

// Where Tovik keeps its files: $XDG_DATA_HOME/tovik (created when missing).
class DataFolder
{
public:
    static QString path();
};
