#pragma once

#include "focusframe.h"

namespace taskgrid::app {

// A push button that shows its image above its caption and wraps the caption
// to the button's width (the tall Move Up and Move Down buttons).
class ImageButton : public FocusFramedButton
{
    Q_OBJECT
public:
    using FocusFramedButton::FocusFramedButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// 32 x 32 arrows for the move buttons.
QIcon arrowIcon(bool up);

} // namespace taskgrid::app
