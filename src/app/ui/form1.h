#pragma once

#include <QWidget>

namespace taskgrid::app {

// The one working window.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
};

} // namespace taskgrid::app
