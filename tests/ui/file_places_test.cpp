// Where the window looks for saves and what it does with one the game holds: the file
// dialog starts in the folder of the last save opened, a folder and file named in Chinese
// among them, and on Windows a save held open by another program is refused with the
// library's own message, the file left as it was. These also run under Wine.

// project
#include "messages/failure_text.h"
#include "support/fixtures.h"
#include "ui/paths.h"
#include "ui/window_driver.h"

// Qt
#include <QFileInfo>
#include <QTest>

#include "core/windows_api.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

class FilePlacesTest : public QObject {
    Q_OBJECT

private slots:
    void fileDialogStartsInTheLastSavesFolder();
    void aSaveHeldOpenByTheGameIsLeftAsItWas();
};

QString canonicalFolder(const fs::path& folder)
{
    return QFileInfo(toQString(folder)).canonicalFilePath();
}

void FilePlacesTest::fileDialogStartsInTheLastSavesFolder()
{
    test::WindowDriver editor;
    const fs::path first = test::windowFixture("typical");
    const fs::path chinese = test::testFolder() / fs::path(u8"存档 二");
    fs::create_directory(chinese);
    const fs::path second = chinese / fs::path(u8"武将 1.sav");
    fs::copy_file(first, second);

    for (const fs::path& save : {first, second}) {
        editor.open(save);
        QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
        editor.open(std::nullopt);  // the dialog asked again, and cancelled
        QCOMPARE(canonicalFolder(editor.dialogs.startedIn.back()), canonicalFolder(save.parent_path()));
    }
}

void FilePlacesTest::aSaveHeldOpenByTheGameIsLeftAsItWas()
{
#ifndef _WIN32
    QSKIP("share modes are Windows'");
#else
    test::WindowDriver editor;
    const fs::path save = test::windowFixture("typical");
    const Bytes before = test::readBytes(save);
    editor.open(save);
    editor.showPage(test::OtherPage);
    editor.type("GOLD_编辑框", QStringLiteral("4321"));

    // The game writing its save, letting others read it.
    HANDLE held = ::CreateFileW(save.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    editor.click("其他保存_按钮");
    ::CloseHandle(held);

    const QString said = QString::fromStdString(
        failureText(Failure{.kind = FailureKind::HeldByAnotherProgram, .path = save, .change = Change::OtherValues}));
    QCOMPARE(editor.dialogs.messages, QStringList{said});
    QCOMPARE(editor.status(), said);
    QVERIFY(test::readBytes(save) == before);
    QCOMPARE(editor.text("GOLD_编辑框"), QStringLiteral("4321"));  // the edit stays, to be saved again
#endif
}

}  // namespace
}  // namespace korvanth

QTEST_MAIN(korvanth::FilePlacesTest)
#include "file_places_test.moc"
