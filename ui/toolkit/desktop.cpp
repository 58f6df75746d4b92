/*
 * Shows messages to the user and puts text on the clipboard for the window layer. How a message is
 * shown is a replaceable presenter, kept in a function-local static; by default it is a modal
 * message box titled with the program name, with the program's own OK caption. QtDesktopServices
 * only forwards to the free functions.
 */
#include "ui/toolkit/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <utility>

#include "ui/texts.h"
#include "ui/toolkit/text.h"

namespace varnick::ui {
namespace {

void presentInMessageBox(QWidget* owner, const Message& message) {
    QString shown = toQString(message.text);
    // Message texts use CR LF between lines; the box is given LF alone.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QMessageBox::Icon icon =
        message.kind == MessageKind::Success ? QMessageBox::Information : QMessageBox::Warning;
    QMessageBox box(icon, toQString(texts::kProgramName), shown, QMessageBox::Ok, owner);
    // Messages can quote what the user typed, which must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(toQString(texts::kOk));
    box.exec();
}

MessagePresenter& currentPresenter() {
    static MessagePresenter presenter = presentInMessageBox;
    return presenter;
}

}  // namespace

MessagePresenter setMessagePresenter(MessagePresenter presenter) {
    MessagePresenter previous = std::exchange(currentPresenter(), std::move(presenter));
    // An empty presenter is never kept: the message box takes its place, while the replaced
    // presenter is still returned.
    if (!currentPresenter()) {
        currentPresenter() = presentInMessageBox;
    }
    return previous;
}

void showMessage(const Message& message) {
    // A copy, so that a presenter which replaces itself while it runs stays alive until it returns.
    const MessagePresenter presenter = currentPresenter();
    presenter(QApplication::activeWindow(), message);
}

bool setClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    const QString wanted = toQString(text);
    clipboard->setText(wanted, QClipboard::Clipboard);
    // The text is read back to report whether the clipboard really took it.
    return clipboard->text(QClipboard::Clipboard) == wanted;
}

void QtDesktopServices::showMessage(const Message& message) {
    ui::showMessage(message);
}

bool QtDesktopServices::setClipboardText(std::string_view text) {
    return ui::setClipboardText(text);
}

}  // namespace varnick::ui
