#include "importprogressbar.h"
#include "shell/designnames.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace taskgrid::app {

ImportProgressBar::ImportProgressBar(QWidget* parent)
    : QProgressBar(parent), m_text(QStringLiteral("Progress Bar"))
{
    setObjectName(shell::design::kProgressBar);
    setRange(0, 10000);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

namespace {

// Room kept free at each end of the bar, so the text never touches its frame.
constexpr int kTextMargin = 6;

} // namespace

void ImportProgressBar::setText(const QString& text)
{
    m_text = text;
    updateToolTip();
    update();
}

QString ImportProgressBar::shownText() const
{
    // A long path loses its middle: the start says what happened, the end
    // names the folder.
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle,
                                    std::max(0, contentsRect().width() - 2 * kTextMargin));
}

void ImportProgressBar::updateToolTip()
{
    setToolTip(shownText() == m_text ? QString() : m_text);
}

void ImportProgressBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

void ImportProgressBar::resizeEvent(QResizeEvent* event)
{
    QProgressBar::resizeEvent(event);
    updateToolTip();
}

void ImportProgressBar::setProgress(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // QProgressBar repaints at once on every change it can show; a run of many
    // small files then spends its time drawing. Asking for a repaint instead lets
    // the window draw the bar once per screen frame.
    setUpdatesEnabled(false);
    setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0) * 100)));
    setUpdatesEnabled(true);
    update();
}

double ImportProgressBar::progress() const
{
    return value() / 100.0;
}

} // namespace taskgrid::app
