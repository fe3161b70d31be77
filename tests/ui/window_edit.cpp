// Plays one edit in the window as a player would, on whatever platform Qt runs on: opens
// SAVE, types GOLD on page 其他 and saves it, selects row ROW (from 1) of page 武将, types
// ATTACK into 攻 and saves it, then closes the window. The same edit on Linux and under
// Wine must leave the same bytes (scripts/build-windows compares them).
//   window_edit SAVE GOLD ROW ATTACK
// Prints the status line after each write; exits 1 when the window told the player of a
// failure or refused to close.

// project
#include "ui/paths.h"
#include "ui/translations.h"
#include "ui/window_driver.h"

// Qt
#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

// std
#include <iostream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5) {
        std::cerr << "usage: window_edit SAVE GOLD ROW ATTACK\n";
        return 2;
    }
    korvanth::installQtTranslations(app);

    korvanth::test::WindowDriver editor;
    // A first window under Wine can take a while: its fonts are read first.
    if (!editor.exposed && !QTest::qWaitForWindowExposed(&editor.window, 60000)) {
        std::cerr << "the window was never shown\n";
        return 1;
    }
    editor.open(korvanth::toPath(args[1]));
    QApplication::processEvents();

    editor.showPage(korvanth::test::OtherPage);
    editor.type("GOLD_编辑框", args[2]);
    editor.click("其他保存_按钮");
    std::cout << editor.status().toStdString() << '\n';

    editor.showPage(korvanth::test::GeneralsPage);
    auto* generals = editor.get<QListWidget>("武将属性_列表框");
    QListWidgetItem* general = generals->item(args[3].toInt() - 1);
    if (!general) {
        std::cerr << "no general in row " << args[3].toStdString() << '\n';
        return 1;
    }
    generals->scrollToItem(general);
    QTest::mouseClick(generals->viewport(), Qt::LeftButton, {}, generals->visualItemRect(general).center());
    auto* attack = editor.get<QSpinBox>("攻属性_编辑框");
    attack->setFocus();
    attack->selectAll();
    QTest::keyClicks(attack, args[4]);
    editor.click("武将属性保存_按钮");
    std::cout << editor.status().toStdString() << '\n';

    const bool closed = editor.window.close();
    for (const QString& message : editor.dialogs.messages) {
        std::cerr << message.toStdString() << '\n';
    }
    return closed && editor.dialogs.messages.isEmpty() ? 0 : 1;
}
