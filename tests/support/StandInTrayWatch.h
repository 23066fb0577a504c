#pragma once

#include "platform/TrayWatch.h"

// A tray that the test puts up and takes down.
class StandInTrayWatch : public TrayWatch
{
public:
    explicit StandInTrayWatch(bool present)
    {
        setPresent(present);
    }

    using TrayWatch::setPresent;
};
