/*
 * Stops an exception thrown while Qt delivers an event from escaping into the event loop. notify
 * wraps every delivery, shows what it caught in a message box and returns, so the editor goes on
 * running.
 */
#include "ui/application.h"

// project
#include "core/version.h"

// Qt
#include <QMessageBox>

// std
#include <exception>

namespace korvanth {

namespace {

void showInternalError(const QString& what)
{
    QMessageBox::critical(
        nullptr, QStringLiteral("内部错误"),
        QStringLiteral("编辑器遇到了内部错误：%1\n当前操作没有完成；磁盘上的存档只会保持原样或是完整写好的新版本。")
            .arg(what));
}

}  // namespace

// argc is taken by reference because QApplication keeps that reference; it must live as long as
// the application.
EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the window to its installed entry and icon.
    setDesktopFileName(QString::fromLatin1(kDesktopId));
}

bool EditorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showInternalError(QString::fromUtf8(error.what()));
    } catch (...) {
        showInternalError(QStringLiteral("未知错误"));
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

}  // namespace korvanth
