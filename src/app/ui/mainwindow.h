#pragma once

#include "app/commands/choosecolumns.h"
#include "app/commands/startimport.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/pointer.h"
#include "shell/settings.h"

#include <QColor>
#include <QCursor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace taskgrid::commands {
struct CommandContext;
} // namespace taskgrid::commands

namespace taskgrid::app {

class FileList;
class ImportProgressBar;

// The one working window: the file queue, the commands, the combine mode and
// the progress of a run. Construction builds the controls only; load()
// runs the start-up sequence.
class MainWindow : public QWidget, public shell::PointerState, public commands::ImportView
{
    Q_OBJECT
public:
    // Workbooks go to the documents folder's "Taskgrid".
    MainWindow(shell::Dialogs& dialogs, shell::Settings& settings, shell::Desktop& desktop,
               QWidget* parent = nullptr);
    // Tests pass an output folder, a reader and readiness of their own.
    MainWindow(shell::Dialogs& dialogs, shell::Settings& settings, shell::Desktop& desktop,
               const commands::ImportSetup& importSetup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. False when the program must end without showing
    // the window.
    bool load();

    // Start-up seams: the draw's random source (a number in [0, 1)) and the
    // pause; the defaults seed from the clock and really wait.
    void setRandomSource(std::function<double()> random);
    void setPause(std::function<void(double)> pause);

    // PointerState and ImportView.
    int pointer() const override;
    void setPointer(int code) override;
    void setProgressValue(double value) override;
    void setProgressText(const QString& text) override;
    void yield() override;
    bool oneSheetSelected() override;

    FileList& list() const { return *m_list; }
    // What the window's commands work with; also for paths named at start-up.
    const commands::CommandContext& context() const { return *m_context; }
    // The image of the Hand pointer, when one was loaded.
    const std::optional<QCursor>& handCursor() const { return m_handCursor; }

    void ApplySkin();

    // "Columns…" of the context menu on the window's background and on the
    // "Import Options" frame. Tests answer the dialog through the chooser.
    void chooseColumns();
    void setColumnsChooser(commands::ColumnsChooser chooser);
    QMenu& columnsMenu() const { return *m_columnsMenu; }

    // Every command of the window runs through here, so closing the window
    // can tell that one is under way. Failures that escape a handler are
    // still shown rather than lost.
    void runCommand(const std::function<void()>& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void wireCommands();
    void applyPointerRule(QWidget* widget);
    void setOption(QRadioButton* option, bool selected);
    void setFrameBackground(const QColor& colour);
    void persistCombineMode();
    void homePageDraw();
    void addColumnsMenu();

    shell::Dialogs& m_dialogs;
    shell::Settings& m_settings;
    shell::Desktop& m_desktop;
    commands::ImportSetup m_importSetup;

    FileList* m_list = nullptr;
    QPushButton* m_buttons[9] = {}; // PushButton1 to PushButton8 at their numbers
    QGroupBox* m_frame = nullptr;
    QRadioButton* m_multiSheetOption = nullptr;
    QRadioButton* m_oneSheetOption = nullptr;
    ImportProgressBar* m_progress = nullptr;
    QMenu* m_columnsMenu = nullptr;
    commands::ColumnsChooser m_columnsChooser;
    std::unique_ptr<commands::CommandContext> m_context;

    int m_pointer = shell::DefaultPointer;
    std::optional<QCursor> m_handCursor;
    bool m_centred = false;
    std::function<double()> m_random;
    std::function<void(double)> m_pause;
    int m_commandDepth = 0;
};

} // namespace taskgrid::app
