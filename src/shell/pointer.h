#pragma once

namespace taskgrid::shell {

// The main window's pointer; Busy doubles as the work-under-way flag.
enum Pointer : int { DefaultPointer = 0, BusyPointer = 11, HandPointer = 99 };

class PointerState
{
public:
    virtual ~PointerState() = default;
    virtual int pointer() const = 0;
    virtual void setPointer(int code) = 0;
    bool isBusy() const { return pointer() == BusyPointer; }
};

} // namespace taskgrid::shell
