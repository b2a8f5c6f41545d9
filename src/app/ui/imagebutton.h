#pragma once

#include <QPushButton>

namespace taskgrid::app {

// A push button that shows its image above its caption and wraps the caption
// to the button's width (the tall Move Up and Move Down buttons).
class ImageButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// 32 x 32 arrows for the move buttons.
QIcon arrowIcon(bool up);

} // namespace taskgrid::app
