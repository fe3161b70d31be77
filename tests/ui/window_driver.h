// Drives the editor's window as a player does: controls found by name, values typed,
// buttons and tabs clicked. A fake stands in for the file dialog and the message box.
#pragma once

// project
#include "support/fixtures.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// std
#include <deque>

namespace korvanth::test {

// Answers the window's questions in place of the player.
class FakeDialogs final : public UserDialogs {
public:
    std::deque<std::optional<std::filesystem::path>> answers;  // one per file dialog; nothing: cancelled
    std::deque<std::optional<std::filesystem::path>> folders;  // one per folder dialog; nothing: cancelled
    QStringList messages;
    std::deque<UnsavedAnswer> unsavedAnswers;              // one per question about unsaved edits
    std::deque<std::optional<std::size_t>> backupChoices;  // one per list of backups; nothing: cancelled
    QList<QStringList> backupLists;                        // the lists offered, rows newest first
    QList<QStringList> backupDifferences;                  // for each list, what each backup would change
    QStringList questions;

    std::vector<std::filesystem::path> startedIn;  // where each file dialog started

    std::optional<std::filesystem::path> chooseSaveFile(QWidget* /*parent*/,
                                                        const std::filesystem::path& startIn) override
    {
        startedIn.push_back(startIn);
        if (answers.empty()) {
            QTest::qFail("the window asked for a file the test did not expect", __FILE__, __LINE__);
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<std::filesystem::path> chooseGameFolder(QWidget* /*parent*/,
                                                          const std::filesystem::path& /*startIn*/) override
    {
        if (folders.empty()) {
            QTest::qFail("the window asked for a folder the test did not expect", __FILE__, __LINE__);
            return std::nullopt;
        }
        auto answer = folders.front();
        folders.pop_front();
        return answer;
    }

    void showMessage(QWidget* /*parent*/, const QString& text) override { messages << text; }

    std::optional<std::size_t> chooseBackup(QWidget* /*parent*/, const QStringList& backups,
                                            const QStringList& differences) override
    {
        backupLists << backups;
        backupDifferences << differences;
        if (backupChoices.empty()) {
            QTest::qFail("the window offered backups the test did not expect", __FILE__, __LINE__);
            return std::nullopt;
        }
        auto answer = backupChoices.front();
        backupChoices.pop_front();
        return answer;
    }

    UnsavedAnswer askAboutUnsavedEdits(QWidget* /*parent*/, const QString& question) override
    {
        questions << question;
        if (unsavedAnswers.empty()) {
            QTest::qFail(qPrintable("the window asked what the test did not expect: " + question), __FILE__, __LINE__);
            return UnsavedAnswer::Cancel;
        }
        const UnsavedAnswer answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return answer;
    }
};

// The window remembers choices in the user's settings; a test's settings live in a folder
// of their own, removed when the test program ends, so no run sees another's.
inline void useThrowawaySettings()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korvanth-settings-XXXXXX"));
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder.path());
    }
}

enum Page { GeneralsPage, PartyPage, OfficePage, OtherPage, InventoryPage, NotesPage };

// Types text as a player does: ASCII by keys, Chinese as an input method commits it.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// A fresh copy of a fixture save (see test::fixture); one the build did not make fails the
// running test.
inline std::filesystem::path windowFixture(const std::string& name, const std::string& file = {})
{
    const auto path = fixture(name, file);
    QTest::qVerify(std::filesystem::is_regular_file(path), "test::fixture", name.c_str(), __FILE__, __LINE__);
    return path;
}

// One window, shown, with the fake dialogs behind it.
class WindowDriver {
public:
    WindowDriver()
    {
        useThrowawaySettings();
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    template <class T = QWidget>
    T* get(const char* name)
    {
        T* widget = window.findChild<T*>(QString::fromUtf8(name));
        if (!widget) {
            QTest::qFail(name, __FILE__, __LINE__);
        }
        return widget;
    }

    QString text(const char* box) { return get<QLineEdit>(box)->text(); }

    // What the status line says now.
    QString status() { return get<QStatusBar>("状态栏")->currentMessage(); }

    // Keys go to the window the player is using: shortcuts need it active.
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    void open(const std::optional<std::filesystem::path>& file)
    {
        dialogs.answers.push_back(file);
        click("打开存档_按钮");
    }

    // Opens a fresh copy of the fixture save `name` (see windowFixture); gives its path.
    std::filesystem::path openFixture(const std::string& name)
    {
        const auto path = windowFixture(name);
        open(path);
        return path;
    }

    void showPage(Page page)
    {
        QTabBar* bar = get<QTabWidget>("选择夹1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // The page of the window's page table, by its tab.
    void showPage(korvanth::WindowPage page)
    {
        auto* tabs = get<QTabWidget>("选择夹1");
        const std::string tab(korvanth::pageEntry(page).tab);
        const int index = tabs->indexOf(get(tab.c_str()));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    }

    void click(const char* button) { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }

    // Replaces a line edit's text by keys, as the player types; an empty text clears it.
    void type(const char* box, const QString& keys)
    {
        auto* edit = get<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        if (keys.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            typeText(edit, keys);
        }
    }

    // Selects the item of that text, or nothing for an empty text.
    void pick(const char* list, const QString& text)
    {
        auto* widget = get<QListWidget>(list);
        widget->clearSelection();
        if (text.isEmpty())
            return;
        const auto found = widget->findItems(text, Qt::MatchExactly);
        if (found.isEmpty()) {
            QTest::qFail(qPrintable("no " + text + " in " + QString::fromUtf8(list)), __FILE__, __LINE__);
            return;
        }
        widget->setCurrentItem(found.first());
    }

    // Selects a list row counted from 1, or nothing for 0.
    void pickRow(const char* list, int row)
    {
        auto* widget = get<QListWidget>(list);
        widget->clearSelection();
        if (row > 0)
            widget->setCurrentRow(row - 1);
    }

    FakeDialogs dialogs;
    MainWindow window{dialogs};
    bool exposed = false;
};

}  // namespace korvanth::test

// Verifies that Ruby reads `after` as `before` with `changes` applied; else the test
// function returns, failed, with Ruby's report.
#define QVERIFY_RUBY_SEES(before, after, changes)                                        \
    do {                                                                                 \
        const auto verdict_ = ::korvanth::test::rubyCheck((before), (after), (changes)); \
        QVERIFY2(verdict_.same, verdict_.report.c_str());                                \
    } while (false)
