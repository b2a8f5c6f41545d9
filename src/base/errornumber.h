#pragma once

// The error numbers a failure carries, each in one place. They are the
// numbers the design's error report shows, as its platform numbered them,
// so the report reads the same and a number still names the same cause.
namespace taskgrid::base {

enum class ErrorNumber : int {
    InvalidCall = 5, // "Invalid procedure call or argument"
    Overflow = 6,    // a count beyond its counter
    OutOfMemory = 7,
    NoSuchItem = 9, // "Subscript out of range": a sheet or item that is not there
    DivisionByZero = 11,
    TypeMismatch = 13,
    FileNotFound = 53,
    FileExists = 58,
    DiskFull = 61,
    PermissionDenied = 70,
    FileAccess = 75, // "Path/File access error"
    PathNotFound = 76,
    ObjectNotSet = 91, // "Object variable or With block variable not set"
    InvalidPicture = 481,
    Refused = 1004,         // an operation refused; also a file that cannot be opened
    BufferTooSmall = 20476, // the open-file dialog's names do not fit its buffer
    IndexOutOfBounds = 35600,
};

constexpr int number(ErrorNumber e)
{
    return static_cast<int>(e);
}

} // namespace taskgrid::base
