#include "messagedialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace taskgrid::app {

namespace {

// The widest a text runs before it wraps, as message boxes commonly do.
constexpr int kWrapWidth = 600;
// Room for the border and title bar the window manager adds to the box.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// What a title bar holds besides the title: the window's icon, its buttons
// and the margins between them.
constexpr int kTitleBarControls = 140;
// Lines the details area shows before it scrolls.
constexpr int kDetailLines = 8;
// Lines of text the box always shows, however small the screen.
constexpr int kMinimumTextLines = 3;

const QString kShowDetails = QStringLiteral("Show Details...");
const QString kHideDetails = QStringLiteral("Hide Details...");

QRect availableGeometry(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setModal(true);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconLabel->hide();

    // A read-only text without a frame looks like a label, but it wraps long
    // names anywhere and scrolls when the text is taller than the screen.
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("messageDetails"));
    m_details->setReadOnly(true);
    // Each reason is read whole: long lines wrap, anywhere in a long name.
    m_details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_details->hide();

    m_detailsButton = new QPushButton(kShowDetails, this);
    m_detailsButton->setObjectName(QStringLiteral("detailsButton"));
    m_detailsButton->setAutoDefault(false);
    m_detailsButton->hide();
    connect(m_detailsButton, &QPushButton::clicked, this,
            [this] { showDetails(m_details->isHidden()); });

    m_buttons = new QDialogButtonBox(this);
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        m_answer = m_buttons->standardButton(button);
        accept();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(m_iconLabel, 0, Qt::AlignTop);
    top->addWidget(m_text, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_detailsButton);
    bottom->addStretch(1);
    bottom->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_details);
    layout->addLayout(bottom);
    // The box is as large as its parts, which fitToScreen() sizes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialog::setText(const QString& text)
{
    m_textValue = text;
    m_text->setPlainText(text);
}

void MessageDialog::setIcon(QMessageBox::Icon icon)
{
    m_icon = icon;
    QStyle::StandardPixmap standard;
    switch (icon) {
    case QMessageBox::Information:
        standard = QStyle::SP_MessageBoxInformation;
        break;
    case QMessageBox::Warning:
        standard = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        standard = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        standard = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        m_iconLabel->clear();
        m_iconLabel->hide();
        return;
    }
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_iconLabel->setPixmap(style()->standardIcon(standard, nullptr, this).pixmap(size, size));
    m_iconLabel->show();
}

void MessageDialog::setDetails(const QString& details)
{
    m_details->setPlainText(details);
    m_detailsButton->setVisible(!details.isEmpty());
    if (details.isEmpty())
        m_details->hide();
}

QString MessageDialog::details() const
{
    return m_details->toPlainText();
}

void MessageDialog::setButtons(QDialogButtonBox::StandardButtons buttons)
{
    m_buttons->setStandardButtons(buttons);
    // Enter takes the first answer (OK, Yes or Retry), as in a message box.
    for (QAbstractButton* button : m_buttons->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            const auto role = m_buttons->buttonRole(button);
            push->setDefault(role == QDialogButtonBox::AcceptRole ||
                             role == QDialogButtonBox::YesRole);
        }
    }
}

QDialogButtonBox::StandardButtons MessageDialog::buttons() const
{
    return m_buttons->standardButtons();
}

void MessageDialog::showDetails(bool show)
{
    if (m_detailsButton->isHidden())
        return;
    m_details->setVisible(show);
    m_detailsButton->setText(show ? kHideDetails : kShowDetails);
    fitToScreen();
    if (!isVisible())
        return;
    // Grown downwards: pull the box back onto the screen.
    const QRect available = availableGeometry(this);
    const QRect frame = frameGeometry();
    const int x = std::clamp(frame.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        move(x, y);
}

void MessageDialog::setVisible(bool visible)
{
    // Sized before QDialog places it, which keeps a box of that size on the screen.
    const bool showing = visible && !isVisible();
    if (showing)
        fitToScreen();
    QDialog::setVisible(visible);
    // The answer has the keyboard, not the text: Enter takes it at once.
    if (showing) {
        for (QAbstractButton* button : m_buttons->buttons()) {
            auto* push = qobject_cast<QPushButton*>(button);
            if (push && push->isDefault())
                push->setFocus();
        }
    }
}

void MessageDialog::fitToScreen()
{
    // A box as tall as the screen is hard to take in: a long text scrolls
    // within three quarters of it.
    const QSize available = availableGeometry(this).size();
    const QSize room(available.width() - kFrameWidth,
                     std::min(available.height() - kFrameHeight, available.height() * 3 / 4));
    const int lineHeight = m_text->fontMetrics().lineSpacing();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_text);

    // The details area: a few lines, never more than a third of the screen.
    if (!m_details->isHidden()) {
        const int frame = 2 * m_details->frameWidth();
        const int margins =
            2 * static_cast<int>(std::ceil(m_details->document()->documentMargin()));
        m_details->setFixedHeight(std::min(kDetailLines * m_details->fontMetrics().lineSpacing() +
                                               frame + margins + scrollBar,
                                           room.height() / 3));
    }

    // The text's width: as it runs, up to the wrapping width and the screen.
    QTextDocument probe;
    probe.setDefaultFont(m_text->font());
    probe.setDocumentMargin(m_text->document()->documentMargin());
    probe.setDefaultTextOption(m_text->document()->defaultTextOption());
    probe.setPlainText(m_textValue);
    const QMargins margins = layout()->contentsMargins();
    int besides = margins.left() + margins.right() + scrollBar;
    if (!m_iconLabel->isHidden())
        besides += m_iconLabel->sizeHint().width() + layout()->spacing();
    // Never narrower than its title, which the title bar would cut short.
    const int titleWidth =
        fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarControls - besides;
    const int width = std::max(
        1, std::min(std::max(std::min(static_cast<int>(std::ceil(probe.idealWidth())), kWrapWidth),
                             titleWidth),
                    room.width() - besides));
    probe.setTextWidth(width);
    const int height = static_cast<int>(std::ceil(probe.size().height()));

    // Its height: all of it when the screen has room, else it scrolls.
    m_text->setFixedSize(width, 1);
    layout()->activate();
    const int around = sizeHint().height() - 1;
    const int most = std::max(kMinimumTextLines * lineHeight, room.height() - around);
    const bool scrolls = height > most;
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_text->setFixedSize(width + (scrolls ? scrollBar : 0), std::min(height, most));
    layout()->activate();
    adjustSize();
}

} // namespace taskgrid::app
