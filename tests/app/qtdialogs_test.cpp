#include "app/commands/addfiles.h"
#include "app/ui/apptitle.h"
#include "app/ui/messagedialog.h"
#include "app/ui/qtdesktop.h"
#include "app/ui/qtdialogs.h"
#include "shell/failure.h"
#include "support/nativepath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

using namespace taskgrid;

namespace {

// Qt's dialogs answer with "/"; the results use the platform's separator.
using test::top;

using test::native;

} // namespace

TEST(QtDialogs, FolderResultKeepsOnlyTheRootsSeparator)
{
    EXPECT_EQ(app::folderResult(QString()), QString());
    EXPECT_EQ(app::folderResult(top + "/"), native(top + "/"));
    EXPECT_EQ(app::folderResult(top + "/home/plans/"), native(top + "/home/plans"));
    EXPECT_EQ(app::folderResult(top + "/home/plans"), native(top + "/home/plans"));
    EXPECT_EQ(app::folderResult(native(top + "/home/plans/")), native(top + "/home/plans"));
}

namespace {

// Answers the next modal dialog once it shows: inspects it, then presses the
// button with the given text, or the Enter key for "Enter" (or rejects it
// when the text is empty).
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
        if (press == QStringLiteral("Enter")) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &enter);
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
            auto* box = qobject_cast<app::MessageDialog*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Application Error"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            // Plain text: markup is shown as it is.
            EXPECT_EQ(box->text(), QStringLiteral("Bad <b>file</b>\nat line 5\n\nPlease"));
            EXPECT_EQ(box->findChild<QTextEdit*>(QStringLiteral("messageText"))->toPlainText(),
                      box->text());
            EXPECT_EQ(box->buttons(), QDialogButtonBox::Ok);
            EXPECT_TRUE(box->findChild<QPushButton*>(QStringLiteral("detailsButton"))->isHidden());
        },
        QStringLiteral("OK"));
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Bad <b>file</b>\r\nat line 5\r\rPlease"), 48,
                                 QStringLiteral("Application Error")),
              shell::AnswerOk);

    // A question answers with the button pressed, Enter with Yes; closing it answers No.
    for (const char* press : {"Yes", "No", "", "Enter"}) {
        answerNextDialog(
            [](QWidget* w) {
                auto* box = qobject_cast<app::MessageDialog*>(w);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Taskgrid")); // no title given
                EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                EXPECT_EQ(box->buttons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
            },
            QString::fromLatin1(press));
        const QByteArray pressed(press);
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Go on?"), shell::YesNo),
                  pressed == "Yes" || pressed == "Enter" ? shell::AnswerYes : shell::AnswerNo)
            << press;
    }
}

// The run's "Done." box after 200 files failed: the box, its OK button and
// its opened details all stay within the screen; the text scrolls instead.
TEST(QtDialogs, ALongMessageScrollsInsideABoxThatFitsTheScreen)
{
    app::QtDialogs dialogs;
    QString text = QStringLiteral("Done.\r\nThese files could not be imported:");
    QStringList details;
    for (int i = 1; i <= 200; ++i) {
        const QString path = QStringLiteral("/home/user/plans/site %1/schedule.mpp").arg(i);
        text += QStringLiteral("\r\n") + path;
        details << path + QStringLiteral(": damaged file");
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto onScreen = [&](QWidget* widget) {
        return screen.contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };

    answerNextDialog(
        [&](QWidget* w) {
            auto* box = qobject_cast<app::MessageDialog*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(),
                      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            EXPECT_EQ(box->details(), details.join(QLatin1Char('\n')));
            auto* ok = box->findChildren<QPushButton*>().value(0);
            for (auto* b : box->findChildren<QPushButton*>()) {
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("OK"))
                    ok = b;
            }
            auto* shownText = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
            auto* detailsArea = box->findChild<QPlainTextEdit*>(QStringLiteral("messageDetails"));
            auto* detailsButton = box->findChild<QPushButton*>(QStringLiteral("detailsButton"));
            for (const bool opened : {false, true}) {
                SCOPED_TRACE(opened ? "details opened" : "details closed");
                if (opened)
                    detailsButton->click();
                EXPECT_EQ(detailsArea->isVisible(), opened);
                EXPECT_TRUE(screen.contains(box->frameGeometry()))
                    << box->frameGeometry().height() << " pixels high";
                EXPECT_TRUE(onScreen(ok));
                EXPECT_TRUE(onScreen(shownText));
                EXPECT_TRUE(shownText->verticalScrollBar()->isVisible());
                EXPECT_GT(shownText->verticalScrollBar()->maximum(), 0);
            }
            EXPECT_TRUE(onScreen(detailsArea));
        },
        QStringLiteral("OK"));
    EXPECT_EQ(dialogs.messageBox(text, shell::OkOnly, QString(), details.join(QLatin1Char('\n'))),
              shell::AnswerOk);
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
    EXPECT_EQ(app::openFileResult({top + "/p/a.mpp"}, 30000), native(top + "/p/a.mpp"));
    EXPECT_EQ(app::openFileResult({top + "/p/a.mpp", top + "/p/b.mpp"}, 30000),
              native(top + "/p") + nul + "a.mpp" + nul + "b.mpp");
    EXPECT_EQ(app::openFileResult({top + "/a.mpp", top + "/b.mpp"}, 30000),
              native(top + "/") + nul + "a.mpp" + nul + "b.mpp");

    // "/p", NUL, name, NUL, name: 22 characters (after the drive) and a
    // terminating NUL.
    const QStringList two{top + "/p/a1234.mpp", top + "/p/b1234.mpp"};
    const int size = 22 + static_cast<int>(top.size());
    EXPECT_EQ(app::openFileResult(two, size + 1).size(), size);
    try {
        app::openFileResult(two, size);
        ADD_FAILURE() << "no failure";
    } catch (const shell::Failure& f) {
        EXPECT_EQ(f.number(), 20476);
    }
}

TEST(OpenFileResult, NameFiltersForTheQtDialog)
{
    // The design's filter stays first; the second takes the shipped .xml and .mpx samples.
    EXPECT_EQ(
        app::openFileNameFilters(commands::kOpenFileFilter),
        QStringList({"MS Project Files (*.mpp)", "All Project Files (*.mpp *.mpt *.xml *.mpx)"}));
    EXPECT_EQ(app::openFileNameFilters("Plans|*.mpp;*.xml|All|*.*"),
              QStringList({"Plans (*.mpp *.xml)", "All (*.*)"}));
}

// A short text under a long title: the title bar still has room for the title
// beside its buttons, where a box as wide as its text cut it to "...".
TEST(QtDialogs, ABoxIsWideEnoughForItsTitle)
{
    app::QtDialogs dialogs;
    const QString title = QStringLiteral("Taskgrid - Microsoft Project to Excel");
    answerNextDialog(
        [&](QWidget* w) {
            auto* box = qobject_cast<app::MessageDialog*>(w);
            ASSERT_NE(box, nullptr);
            // The window's icon and three buttons take about 100 pixels more.
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(title) + 100);
        },
        QStringLiteral("OK"));
    dialogs.messageBox(QStringLiteral("No files added."), shell::OkOnly, title);
}

// A reason longer than the box is wide wraps within the details: it is read
// whole, with no sideways scrolling.
TEST(QtDialogs, LongDetailsWrap)
{
    app::QtDialogs dialogs;
    const QString reason =
        QStringLiteral("/home/user/plans/") + QString(60, QLatin1Char('x')) +
        QStringLiteral(".mpp: ") +
        QStringLiteral("the file is damaged or is no Project file at all; ").repeated(4);
    answerNextDialog(
        [&](QWidget* w) {
            auto* box = qobject_cast<app::MessageDialog*>(w);
            ASSERT_NE(box, nullptr);
            box->findChild<QPushButton*>(QStringLiteral("detailsButton"))->click();
            auto* area = box->findChild<QPlainTextEdit*>(QStringLiteral("messageDetails"));
            QCoreApplication::processEvents();
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
            EXPECT_GT(area->document()->firstBlock().layout()->lineCount(), 1);
        },
        QStringLiteral("OK"));
    dialogs.messageBox(QStringLiteral("Done."), shell::OkOnly, QString(), reason);
}

#if !defined(_WIN32) && !defined(__APPLE__)
// With no program for folders, xdg-open would start and give up unseen: the
// desktop says it could not open the folder, so the caller can say so.
TEST(QtDesktop, AFolderNoProgramShowsIsNotOpened)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    // xdg-mime as it answers with and without a program for folders.
    const auto answer = [&](const QByteArray& output) {
        QFile query(tools.filePath(QStringLiteral("xdg-mime")));
        query.remove();
        ASSERT_TRUE(query.open(QIODevice::WriteOnly));
        query.write("#!/bin/sh\nprintf '" + output + "'\n");
        query.close();
        query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    answer("");
    EXPECT_FALSE(app::desktopShowsFolders());
    app::QtDesktop desktop;
    EXPECT_FALSE(desktop.openUrl(QUrl::fromLocalFile(tools.path())));
    answer("org.gnome.Nautilus.desktop\\n");
    EXPECT_TRUE(app::desktopShowsFolders());
    qputenv("PATH", path);
}
#endif
