/*
 * Keeps progress as a percentage in hundredths. The range 0 to 10000 lets setProgress(42.355)
 * store 4236 and progress() return 42.36, while NaN becomes 0 and 150 is clamped to 100.
 */
#include "progressbar1.h"

#include <cmath>

namespace taskgrid::app {

ProgressBar1::ProgressBar1(QWidget* parent)
    : QProgressBar(parent), m_text(QStringLiteral("Progress Bar"))
{
    setObjectName(QStringLiteral("ProgressBar1"));
    setRange(0, 10000);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar1::setText(const QString& text)
{
    m_text = text;
    update();
}

void ProgressBar1::setProgress(double value)
{
    if (!std::isfinite(value))
        value = 0;
    setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0) * 100)));
}

double ProgressBar1::progress() const
{
    return value() / 100.0;
}

} // namespace taskgrid::app
