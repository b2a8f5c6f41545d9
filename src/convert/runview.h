#pragma once

#include "schedule/rows.h"

#include <QString>

#include <iterator>
#include <vector>

// What the conversion run needs of its surroundings: the window implements it,
// and so does the batch converter. The run knows nothing of widgets.
namespace taskgrid::convert {

class RunView
{
public:
    virtual ~RunView() = default;
    virtual void setPointer(int code) = 0;           // app::Pointer values
    virtual void setProgressValue(double value) = 0; // 0 to 100
    virtual void setProgressText(const QString& text) = 0;
    virtual void yield() = 0;
    // Option4 selected: one-sheet mode. May throw app::Failure.
    virtual bool option4Selected() = 0;
    // The file queue: its count and the text of an entry, 1-based.
    virtual int queueCount() = 0;
    virtual QString queueText(int position) = 0;
    // The fields of each row, in column order. The window keeps its four.
    virtual std::vector<schedule::Field> columns()
    {
        return {std::begin(schedule::kFourFields), std::end(schedule::kFourFields)};
    }
};

} // namespace taskgrid::convert
