#pragma once

#include "convert/columnchoice.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QListWidget;
class QMenu;
class QPushButton;

namespace taskgrid::app {

// "Columns": a check list of every column with Project's header for each, in
// the order the workbook will show the checked ones, and the outline choice.
class ColumnsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColumnsDialog(const convert::ColumnChoice& current, QWidget* parent = nullptr);

    // The checked columns in list order, and the outline choice.
    convert::ColumnChoice choice() const;

    QListWidget& columnList() const { return *m_list; }
    QCheckBox& outlineBox() const { return *m_outline; }

    void moveUp();
    void moveDown();
    void useStandardColumns();

private:
    void show(const convert::ColumnChoice& choice);
    void moveCurrent(int by);
    void updateButtons();

    QListWidget* m_list = nullptr;
    QCheckBox* m_outline = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
};

// Opens the dialog modally; nothing when it is cancelled.
std::optional<convert::ColumnChoice> askForColumns(const convert::ColumnChoice& current,
                                                   QWidget* parent);

// The context menu of the window's background and of its "Import Options"
// frame: one entry, "Columns…", which runs `open`.
QMenu* makeColumnsMenu(QWidget* parent, const std::function<void()>& open);

inline const QString kColumnsMenuText = QStringLiteral("Columns\u2026");
inline const QString kColumnsHint =
    QStringLiteral("Right-click here and choose \"Columns\u2026\" to pick the workbook's columns");

} // namespace taskgrid::app
