// The window's columns choice: a context menu on the background and on the
// "Import Options" frame, so no control of the designed layout moves for it.
#include "columnsdialog.h"
#include "mainwindow.h"

#include <QGroupBox>
#include <QMenu>

namespace taskgrid::app {

void MainWindow::addColumnsMenu()
{
    m_columnsMenu = makeColumnsMenu(this, [this] { chooseColumns(); });
    m_frame->setToolTip(kColumnsHint);
    for (QWidget* surface : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_frame)}) {
        surface->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(surface, &QWidget::customContextMenuRequested, this,
                [this, surface](QPoint at) { m_columnsMenu->popup(surface->mapToGlobal(at)); });
    }
    m_columnsChooser = [this](const convert::ColumnChoice& current) {
        return askForColumns(current, this);
    };
}

void MainWindow::chooseColumns()
{
    runCommand([this] { commands::chooseColumns(*m_context, m_columnsChooser); });
}

void MainWindow::setColumnsChooser(commands::ColumnsChooser chooser)
{
    m_columnsChooser = std::move(chooser);
}

} // namespace taskgrid::app
