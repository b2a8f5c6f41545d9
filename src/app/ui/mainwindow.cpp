#include "mainwindow.h"

#include "app/commands/addall.h"
#include "app/commands/addfiles.h"
#include "app/commands/clearlist.h"
#include "app/commands/commandcontext.h"
#include "app/commands/filedrop.h"
#include "app/commands/help.h"
#include "app/commands/loadsamples.h"
#include "app/commands/moveentry.h"
#include "app/commands/startimport.h"
#include "apptitle.h"
#include "filelist.h"
#include "focusframe.h"
#include "imagebutton.h"
#include "importprogressbar.h"
#include "listgestures.h"
#include "shell/designnames.h"
#include "shell/eventloop.h"
#include "shell/failure.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace taskgrid::app {

namespace {

// Window geometry is designed in twips, 15 to a pixel.
int px(int twips)
{
    return qRound(twips / 15.0);
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QFont arialBold(double points)
{
    QFont font;
    // Where Arial is missing (Wine, some Linux desktops), one of its metric
    // twins keeps every caption inside its control; the platform's own
    // stand-in is often wider, or a serif.
    font.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void setWhiteBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

const QString kListHint = QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names.");

} // namespace

MainWindow::MainWindow(shell::Dialogs& dialogs, shell::Settings& settings, shell::Desktop& desktop,
                       QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings), m_desktop(desktop),
      m_importSetup(commands::defaultImportSetup())
{
    buildControls();
    wireCommands();
}

MainWindow::MainWindow(shell::Dialogs& dialogs, shell::Settings& settings, shell::Desktop& desktop,
                       const commands::ImportSetup& importSetup, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings), m_desktop(desktop),
      m_importSetup(importSetup)
{
    buildControls();
    wireCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    setObjectName(shell::design::kMainWindow);
    // The window has one size: its title bar offers no maximise button. The
    // customised hints are taken as they are, with no platform defaults added.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(8040), px(6450));
    setWindowTitle(kProductName);
    setWhiteBackground(this);
    setFont(arialBold(9));
    setMouseTracking(true);
    installEventFilter(this);

    const QFont buttonFont = arialBold(11.25);
    auto makeButton = [&](int number, const QString& caption, const QRect& geometry,
                          QPushButton* button = nullptr) {
        if (!button)
            button = new FocusFramedButton(this);
        button->setText(caption);
        button->setObjectName(shell::design::buttonName(number));
        button->setGeometry(geometry);
        button->setFont(buttonFont);
        setWhiteBackground(button);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        m_buttons[number] = button;
        return button;
    };

    // Created in the design's layout order.
    makeButton(8, QStringLiteral("Help"), twipsRect(120, 120, 7800, 405));

    m_frame = new QGroupBox(QStringLiteral("Import Options"), this);
    m_frame->setObjectName(shell::design::kImportOptions);
    m_frame->setGeometry(twipsRect(120, 4230, 7800, 1050));
    m_frame->setFont(arialBold(9));
    setFrameBackground(Qt::white);
    m_frame->setMouseTracking(true);
    m_frame->installEventFilter(this);

    auto makeOption = [&](const QString& name, const QString& caption, const QRect& geometry) {
        auto* option = new FocusFramedOption(caption, m_frame);
        option->setObjectName(name);
        option->setGeometry(geometry);
        option->setFont(arialBold(9));
        setWhiteBackground(option);
        // Drawn over the frame's own background, which a skin may change.
        option->setAutoFillBackground(false);
        option->setMouseTracking(true);
        option->installEventFilter(this);
        return option;
    };
    m_oneSheetOption = makeOption(shell::design::kOneSheetOption,
                                  QStringLiteral("Combine all files to one new sheet"),
                                  twipsRect(240, 300, 3375, 255));
    m_multiSheetOption =
        makeOption(shell::design::kMultiSheetOption,
                   QStringLiteral("Combine all files to one new workbook (multiple sheets)"),
                   twipsRect(240, 650, 5295, 255));
    m_oneSheetOption->setChecked(true);

    auto* up = makeButton(3, QStringLiteral("Move Up"), twipsRect(7080, 630, 840, 1200),
                          new ImageButton(this));
    up->setIcon(arrowIcon(true));
    up->setIconSize(QSize(32, 32));
    auto* down = makeButton(5, QStringLiteral("Move Down"), twipsRect(7080, 1950, 840, 1200),
                            new ImageButton(this));
    down->setIcon(arrowIcon(false));
    down->setIconSize(QSize(32, 32));

    m_progress = new ImportProgressBar(this);
    m_progress->setGeometry(twipsRect(120, 5920, 7800, 405));

    m_list = new FileList(this);
    m_list->setGeometry(twipsRect(120, 630, 6840, 2535));
    m_list->setFont(arialBold(9));
    // Some platforms give the header a class font of its own.
    m_list->header()->setFont(arialBold(9));
    m_list->setToolTip(kListHint);

    makeButton(1, QStringLiteral("Add Project File(s)"), twipsRect(120, 3250, 3840, 405));
    makeButton(4, QStringLiteral("Add All Project Files In Folder"),
               twipsRect(4080, 3250, 3840, 405));
    makeButton(2, QStringLiteral("Start Importing Project Files"), twipsRect(120, 5400, 7800, 405));
    makeButton(6, QStringLiteral("Clear List"), twipsRect(120, 3760, 3840, 405));
    makeButton(7, QStringLiteral("Load Sample/Example Files"), twipsRect(4080, 3760, 3840, 405));

    // Tab order of the design: the list first, the Help button last. The
    // progress bar and the frame take no focus, so they stay out of the chain.
    const QList<QWidget*> tabOrder = {
        m_list,           m_buttons[5], m_buttons[3], m_multiSheetOption,
        m_oneSheetOption, m_buttons[1], m_buttons[4], m_buttons[2],
        m_buttons[6],     m_buttons[7], m_buttons[8]};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    m_context.reset(new commands::CommandContext{*m_list, m_dialogs, m_settings, *this, m_desktop});
    addColumnsMenu();
}

void MainWindow::wireCommands()
{
    auto wire = [this](int number, std::function<void()> command) {
        connect(m_buttons[number], &QPushButton::clicked, this,
                [this, command = std::move(command)] { runCommand(command); });
    };
    wire(1, [this] { commands::addFiles(*m_context); });
    wire(2, [this] { commands::startImport(*m_context, *this, m_importSetup); });
    wire(3, [this] { commands::moveUp(*m_context); });
    wire(4, [this] { commands::addAllFilesInFolder(*m_context); });
    wire(5, [this] { commands::moveDown(*m_context); });
    wire(6, [this] { commands::clearList(*m_context); });
    wire(7, [this] { commands::loadSamples(*m_context); });
    wire(8, [this] { commands::showHelp(*m_context); });

    connect(m_multiSheetOption, &QRadioButton::clicked, this, [this] { persistCombineMode(); });
    connect(m_oneSheetOption, &QRadioButton::clicked, this, [this] { persistCombineMode(); });

    installListGestures(*m_list, *m_context);
    commands::installFileDrop(*m_list, *m_context);
}

void MainWindow::runCommand(const std::function<void()>& command)
{
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } underWay(m_commandDepth);
    try {
        command();
    } catch (const shell::Failure& f) {
        m_dialogs.messageBox(f.description(), shell::OkOnly);
    } catch (const std::exception& e) {
        m_dialogs.messageBox(QString::fromUtf8(e.what()), shell::OkOnly);
    }
}

void MainWindow::persistCombineMode()
{
    // No error report belongs to the option clicks; a store that cannot be
    // written is still said plainly.
    try {
        m_settings.write(shell::Settings::kOption3, m_multiSheetOption->isChecked()
                                                        ? QStringLiteral("1")
                                                        : QStringLiteral("0"));
        m_settings.write(shell::Settings::kOption4,
                         m_oneSheetOption->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const shell::Failure& f) {
        m_dialogs.messageBox(f.description(), shell::OkOnly);
    }
}

void MainWindow::setFrameBackground(const QColor& colour)
{
    // The platform style shades a group box's inside; the frame is drawn
    // plainly here so it shows its own background.
    m_frame->setStyleSheet(
        QStringLiteral("QGroupBox#Frame1 { background-color: %1; border: 1px solid #a0a0a0;"
                       " border-radius: 2px; margin-top: 7px; }"
                       " QGroupBox#Frame1::title { subcontrol-origin: margin; left: 6px;"
                       " padding: 0 2px; }")
            .arg(colour.name()));
    QPalette palette = m_frame->palette();
    palette.setColor(QPalette::Window, colour);
    m_frame->setPalette(palette);
}

void MainWindow::setOption(QRadioButton* option, bool selected)
{
    if (selected) {
        // Selecting one option of the frame clears the other.
        option->setChecked(true);
        return;
    }
    // Clearing leaves the other option as it is, so both may end clear.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

int MainWindow::pointer() const
{
    return m_pointer;
}

void MainWindow::setPointer(int code)
{
    m_pointer = code;
    switch (code) {
    case shell::BusyPointer:
        setCursor(Qt::WaitCursor);
        break;
    case shell::HandPointer:
        if (m_handCursor)
            setCursor(*m_handCursor);
        else
            setCursor(Qt::ArrowCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void MainWindow::applyPointerRule(QWidget* widget)
{
    if (isBusy())
        return;
    const bool isButton =
        std::find(std::begin(m_buttons), std::end(m_buttons), widget) != std::end(m_buttons);
    setPointer(isButton ? shell::HandPointer : shell::DefaultPointer);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    const QPointF position = event->type() == QEvent::MouseMove
                                 ? static_cast<QMouseEvent*>(event)->position()
                                 : static_cast<QEnterEvent*>(event)->position();
    // A move over a child reaches its parents too; the child's own rule holds
    // (the list's pointer belongs to its gestures, the progress bar has none).
    if (widget->childAt(position.toPoint()))
        return false;
    applyPointerRule(widget);
    return false;
}

void MainWindow::setProgressValue(double value)
{
    m_progress->setProgress(value);
}

void MainWindow::setProgressText(const QString& text)
{
    m_progress->setText(text);
}

void MainWindow::yield()
{
    shell::yieldToEventLoop();
}

bool MainWindow::oneSheetSelected()
{
    return m_oneSheetOption->isChecked();
}

void MainWindow::setRandomSource(std::function<double()> random)
{
    m_random = std::move(random);
}

void MainWindow::setPause(std::function<void(double)> pause)
{
    m_pause = std::move(pause);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing ends the program at once. A command under way is on the stack
    // below this event; it must not go on, so the program ends right here.
    shell::setProgramEnding();
    if (m_commandDepth > 0)
        shell::exitIfProgramEnding();
}

} // namespace taskgrid::app
