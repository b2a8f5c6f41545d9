#include "samples.h"

namespace taskgrid::extras {

QString ScrambleText(const QString& text)
{
    return text;
}

QString UnscrambleText(const QString& text)
{
    return text;
}

} // namespace taskgrid::extras
