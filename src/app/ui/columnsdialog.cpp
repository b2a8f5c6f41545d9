/*
 * Lets the user check, order and choose the workbook's columns and the outline option in a modal
 * dialog. The constructor builds the widgets and fills the list through show(), which the
 * standard-columns button reuses with a default ColumnChoice. choice() reads the checked items
 * back in list order. updateButtons runs after every change of row or check, so Move Up, Move Down
 * and OK follow the current state. askForColumns wraps exec and choice, and makeColumnsMenu builds
 * the context menu that opens the dialog.
 */
#include "columnsdialog.h"

#include "convert/columns.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace taskgrid::app {

namespace {

// Each list item carries its field as data, its header as text.
constexpr int kFieldRole = Qt::UserRole;

// The header the conversion layer gives the field, converted to a QString.
QString headerText(schedule::Field field)
{
    return QString::fromStdString(convert::columnHeader(field));
}

} // namespace

ColumnsDialog::ColumnsDialog(const convert::ColumnChoice& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ColumnsDialog"));
    setWindowTitle(QStringLiteral("Columns"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ColumnList"));
    m_outline = new QCheckBox(
        QStringLiteral("Outline: indent names by outline level and group rows under summary tasks"),
        this);
    m_outline->setObjectName(QStringLiteral("Outline"));

    m_up = new QPushButton(QStringLiteral("Move Up"), this);
    m_up->setObjectName(QStringLiteral("MoveUp"));
    m_down = new QPushButton(QStringLiteral("Move Down"), this);
    m_down->setObjectName(QStringLiteral("MoveDown"));
    auto* standard = new QPushButton(QStringLiteral("Use the four standard columns"), this);
    standard->setObjectName(QStringLiteral("StandardColumns"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that updateButtons can disable OK while no column is checked.
    m_ok = buttons->button(QDialogButtonBox::Ok);

    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    side->addWidget(standard);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_outline);
    layout->addWidget(buttons);

    connect(m_up, &QPushButton::clicked, this, &ColumnsDialog::moveUp);
    connect(m_down, &QPushButton::clicked, this, &ColumnsDialog::moveDown);
    connect(standard, &QPushButton::clicked, this, &ColumnsDialog::useStandardColumns);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A change of current row enables or disables Move Up and Move Down.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // A workbook needs at least one column.
    connect(m_list, &QListWidget::itemChanged, this, [this] { updateButtons(); });

    // The list is filled last, once every widget that updateButtons touches exists.
    show(current);
}

void ColumnsDialog::show(const convert::ColumnChoice& choice)
{
    // Blocks itemChanged and currentRowChanged while the list is rebuilt, so updateButtons never
    // sees a half-filled list; it is called once at the end instead.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // The chosen columns first, in their order; then the others in the usual order.
    std::vector<schedule::Field> order = choice.columns;
    // With chosen columns {C, A} and choosable order A, B, C, the list becomes C, A, B, with only
    // C and A checked.
    for (const schedule::Field field : convert::choosableColumns()) {
        if (std::find(order.begin(), order.end(), field) == order.end())
            order.push_back(field);
    }
    for (const schedule::Field field : order) {
        auto* item = new QListWidgetItem(headerText(field), m_list);
        // The field is stored as its integer value; choice() casts it back.
        item->setData(kFieldRole, static_cast<int>(field));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool chosen =
            std::find(choice.columns.begin(), choice.columns.end(), field) != choice.columns.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    m_outline->setChecked(choice.outline);
    m_list->setCurrentRow(0);
    updateButtons();
}

convert::ColumnChoice ColumnsDialog::choice() const
{
    convert::ColumnChoice result;
    // A fresh ColumnChoice carries the standard columns, so they are cleared here and only the
    // checked items count.
    result.columns.clear();
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->checkState() == Qt::Checked)
            result.columns.push_back(static_cast<schedule::Field>(item->data(kFieldRole).toInt()));
    }
    result.outline = m_outline->isChecked();
    return result;
}

void ColumnsDialog::moveUp()
{
    moveCurrent(-1);
}

void ColumnsDialog::moveDown()
{
    moveCurrent(1);
}

void ColumnsDialog::moveCurrent(int by)
{
    // `by` is -1 or +1. With no current row, or a move past either end, nothing happens.
    const int row = m_list->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // The same item object is taken out and put back, so it keeps its check state and its field
    // data. setCurrentRow then fires currentRowChanged, which runs updateButtons.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

void ColumnsDialog::useStandardColumns()
{
    // A default ColumnChoice gives the standard columns, and the outline box goes back to its
    // default too.
    show(convert::ColumnChoice{});
}

void ColumnsDialog::updateButtons()
{
    const int row = m_list->currentRow();
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_list->count());
    // OK stays disabled while nothing is checked, since choice() would then hold no columns.
    m_ok->setEnabled(!choice().columns.empty());
}

std::optional<convert::ColumnChoice> askForColumns(const convert::ColumnChoice& current,
                                                   QWidget* parent)
{
    ColumnsDialog dialog(current, parent);
    // Any result but Accepted, such as closing the window, gives nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

QMenu* makeColumnsMenu(QWidget* parent, const std::function<void()>& open)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ColumnsMenu"));
    QAction* columns = menu->addAction(kColumnsMenuText);
    // The lambda holds its own copy of `open`; with `parent` as the context, the connection ends
    // when the parent is destroyed.
    QObject::connect(columns, &QAction::triggered, parent, [open] { open(); });
    return menu;
}

} // namespace taskgrid::app
