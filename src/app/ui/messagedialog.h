#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace taskgrid::app {

// The program's message box: an icon, the text, the buttons and, when there
// are details, a details area the user can open. However long the text, the
// box stays within the screen: the text scrolls instead.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // Plain text, never markup: file names are shown as they are.
    void setText(const QString& text);
    QString text() const { return m_textValue; }
    void setIcon(QMessageBox::Icon icon);
    QMessageBox::Icon icon() const { return m_icon; }
    // One item a line; empty means no details area.
    void setDetails(const QString& details);
    QString details() const;
    void setButtons(QDialogButtonBox::StandardButtons buttons);
    QDialogButtonBox::StandardButtons buttons() const;
    // The button pressed; NoButton when the box was closed another way.
    QDialogButtonBox::StandardButton answer() const { return m_answer; }

    // Opens or closes the details area, keeping the box within the screen.
    void showDetails(bool show);

    void setVisible(bool visible) override;

private:
    void fitToScreen();

    QString m_textValue;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QDialogButtonBox::StandardButton m_answer = QDialogButtonBox::NoButton;
    QLabel* m_iconLabel = nullptr;
    QTextEdit* m_text = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace taskgrid::app
