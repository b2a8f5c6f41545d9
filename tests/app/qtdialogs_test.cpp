#include "app/ui/apptitle.h"
#include "app/ui/qtdialogs.h"
#include "shell/failure.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace taskgrid;

TEST(QtDialogs, FolderResultKeepsOnlyTheRootsSeparator)
{
    EXPECT_EQ(app::folderResult(QString()), QString());
    EXPECT_EQ(app::folderResult(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans/")), QStringLiteral("/home/plans"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans")), QStringLiteral("/home/plans"));
}

namespace {

// Answers the next modal dialog once it shows: inspects it, then presses the
// button with the given text (or rejects it when the text is empty).
void answerNextDialog(std::function<void(QWidget*)> inspect, const QString& press)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect, press] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        inspect(modal);
        if (press.isEmpty()) {
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        for (auto* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == press) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << press.toStdString();
        QMetaObject::invokeMethod(modal, "reject");
    });
    timer->start();
}

const QChar nul(0);

} // namespace

TEST(QtDialogs, MessageBoxShowsTheAskedBox)
{
    app::QtDialogs dialogs;
    app::setApplicationTitle(QStringLiteral("Taskgrid"));

    answerNextDialog(
        [](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Application Error"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->text(), QStringLiteral("Bad <b>file</b>\nat line 5\n\nPlease"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->buttons().size(), 1);
        },
        QStringLiteral("OK"));
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Bad <b>file</b>\r\nat line 5\r\rPlease"), 48,
                                 QStringLiteral("Application Error")),
              app::AnswerOk);

    for (const char* press : {"Yes", "No"}) {
        answerNextDialog(
            [](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Taskgrid")); // no title given
                EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                EXPECT_EQ(box->buttons().size(), 2);
            },
            QString::fromLatin1(press));
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Go on?"), app::YesNo),
                  QByteArray(press) == "Yes" ? app::AnswerYes : app::AnswerNo);
    }
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothingOnCancel)
{
    app::QtDialogs dialogs;
    answerNextDialog(
        [](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->textValue(), QStringLiteral("mpp"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Extension?"));
            input->setTextValue(QStringLiteral(" xml "));
        },
        QStringLiteral("OK"));
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Extension?"), QStringLiteral("Add"),
                               QStringLiteral("mpp")),
              QStringLiteral(" xml "));

    answerNextDialog([](QWidget*) {}, QString());
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Extension?"), QStringLiteral("Add"),
                               QStringLiteral("mpp")),
              QString());
}

TEST(OpenFileResult, JoinsTheChoiceInTheDialogsForm)
{
    EXPECT_EQ(app::openFileResult({}, 30000), "");
    EXPECT_EQ(app::openFileResult({"/p/a.mpp"}, 30000), "/p/a.mpp");
    EXPECT_EQ(app::openFileResult({"/p/a.mpp", "/p/b.mpp"}, 30000),
              QString("/p") + nul + "a.mpp" + nul + "b.mpp");
    EXPECT_EQ(app::openFileResult({"/a.mpp", "/b.mpp"}, 30000),
              QString("/") + nul + "a.mpp" + nul + "b.mpp");

    // "/p", NUL, name, NUL, name: 22 characters and a terminating NUL.
    const QStringList two{"/p/a1234.mpp", "/p/b1234.mpp"};
    EXPECT_EQ(app::openFileResult(two, 23).size(), 22);
    try {
        app::openFileResult(two, 22);
        ADD_FAILURE() << "no failure";
    } catch (const app::Failure& f) {
        EXPECT_EQ(f.number(), 20476);
    }
}

TEST(OpenFileResult, NameFiltersForTheQtDialog)
{
    EXPECT_EQ(app::openFileNameFilters("MS Project Files (*.mpp)|*.mpp|"),
              QStringList{"MS Project Files (*.mpp)"});
    EXPECT_EQ(app::openFileNameFilters("Plans|*.mpp;*.xml|All|*.*"),
              QStringList({"Plans (*.mpp *.xml)", "All (*.*)"}));
}
