/*
 * Defines a plain window widget whose only setup is its title.
 */
#include "form1.h"

namespace taskgrid::app {

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Taskgrid"));
}

} // namespace taskgrid::app
