#pragma once

#include <QProgressBar>
#include <QString>

namespace taskgrid::app {

// A progress bar that shows a text of its own rather than a percentage.
class ImportProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ImportProgressBar(QWidget* parent = nullptr);

    QString text() const override { return m_text; }
    void setText(const QString& text);
    // The text as drawn: shortened in the middle to fit the bar, the whole
    // text then in the tooltip.
    QString shownText() const;
    // 0 to 100, fractions kept to a hundredth.
    void setProgress(double value);
    double progress() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    QString m_text;
};

} // namespace taskgrid::app
