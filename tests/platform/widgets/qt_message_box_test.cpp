/*
 * Drives the Qt message box adapter through real modal dialogs. A zero-delay timer, queued before
 * Show, runs inside the dialog's own event loop; it records what the box shows and then answers
 * it. The tests check how answers map: closing a yes/no box counts as No, and closing an Ok box as
 * Ok. They also check that the title comes from the window, how icons map, and that the box is
 * parented to the window only while the window is shown.
 */
#include "platform/widgets/qt_message_box.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace vellicord {
namespace {

// What the box looked like while it was up.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

// Shows a box and answers it with `answer`, run on the box once it is up.
MessageBoxAnswer ShowAndAnswer(QtMessageBox& messageBox, MessageBoxButtons buttons,
                               MessageBoxIcon icon, std::function<void(QMessageBox&)> answer,
                               Seen& seen) {
    // Show blocks until the box is answered, so this lambda runs while the box is the active modal
    // widget. That is also why capturing locals by reference works here.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        answer(*box);
    });
    return messageBox.Show("Shutdown Vellicord ?", buttons, icon);
}

std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) { box.button(button)->click(); };
}

TEST(QtMessageBoxTest, AnswersWithTheButtonChosenAndNoWhenAYesNoBoxIsClosed) {
    struct Case {
        const char* name;
        MessageBoxButtons buttons;
        std::function<void(QMessageBox&)> answer;
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {"yes", MessageBoxButtons::YesNo, Click(QMessageBox::Yes), MessageBoxAnswer::Yes},
        {"no", MessageBoxButtons::YesNo, Click(QMessageBox::No), MessageBoxAnswer::No},
        {"closed", MessageBoxButtons::YesNo, [](QMessageBox& box) { box.reject(); },
         MessageBoxAnswer::No},
        {"ok", MessageBoxButtons::Ok, Click(QMessageBox::Ok), MessageBoxAnswer::Ok},
        {"ok closed", MessageBoxButtons::Ok, [](QMessageBox& box) { box.reject(); },
         MessageBoxAnswer::Ok},
    };
    QWidget window;
    // The box takes its caption from this window, which the title check below expects.
    window.setWindowTitle(QStringLiteral("Vellicord v1.0"));
    QtMessageBox messageBox(window);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Seen seen;
        EXPECT_EQ(ShowAndAnswer(messageBox, test.buttons, MessageBoxIcon::None, test.answer, seen),
                  test.expected);
        EXPECT_EQ(seen.title, "Vellicord v1.0");
        EXPECT_EQ(seen.text, "Shutdown Vellicord ?");
    }
}

TEST(QtMessageBoxTest, ShowsTheIconAskedForAndSitsOverTheMainWindowOnlyWhileItIsShown) {
    const std::pair<MessageBoxIcon, QMessageBox::Icon> icons[] = {
        {MessageBoxIcon::None, QMessageBox::NoIcon},
        {MessageBoxIcon::Critical, QMessageBox::Critical},
        {MessageBoxIcon::Question, QMessageBox::Question},
        {MessageBoxIcon::Exclamation, QMessageBox::Warning},
        {MessageBoxIcon::Information, QMessageBox::Information},
    };
    QWidget window;
    QtMessageBox messageBox(window);
    for (const auto& [icon, qtIcon] : icons) {
        Seen seen;
        ShowAndAnswer(messageBox, MessageBoxButtons::Ok, icon, Click(QMessageBox::Ok), seen);
        EXPECT_EQ(seen.icon, qtIcon);
        // While the window is hidden, the box gets no parent.
        EXPECT_EQ(seen.parent, nullptr);
    }
    window.show();
    Seen seen;
    ShowAndAnswer(messageBox, MessageBoxButtons::Ok, MessageBoxIcon::None, Click(QMessageBox::Ok),
                  seen);
    // Once the window is shown, the box sits over it as its parent.
    EXPECT_EQ(seen.parent, &window);
}

}  // namespace
}  // namespace vellicord
