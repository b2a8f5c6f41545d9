#include "app/ui/form1.h"
#include "app/ui/qtdesktop.h"
#include "app/ui/qtdialogs.h"
#include "schedule/timezone.h"
#include "shell/settings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    taskgrid::schedule::pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(taskgrid::app::kSettingsOrganization);
    QApplication::setApplicationName(taskgrid::app::kSettingsApplication);

    taskgrid::app::QtDialogs dialogs;
    taskgrid::app::Settings settings;
    taskgrid::app::QtDesktop desktop;
    taskgrid::app::Form1 window(dialogs, settings, desktop);
    // The window shows only after the whole start-up; it may decide the
    // program cannot run at all.
    if (!window.Form_Load())
        return 0;
    window.show();
    return app.exec();
}
