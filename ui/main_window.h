// The editor's one window: the form of main_window.ui and its event handlers, grouped by
// the page they serve.
#pragma once

// project
#include "load/game_catalog.h"
#include "ui/editor_state.h"
#include "ui/page_context.h"
#include "write/save_edit.h"

// Qt
#include <QMargins>
#include <QWidget>

// std
#include <array>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace korvanth {

class GeneralsPage;
class RosterPages;
class UserDialogs;

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Puts a message in the status line at the bottom of the window.
    void showStatus(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Startup: the skill pool shows its longest name whole.
    void widenSkillPool();

    // Size and place on the screen; again once the frame the desktop gives is known.
    void placeOnScreen(const QMargins& frame);
    void fitFrameOnScreen();

    // Keys: Ctrl+O opens a save, Ctrl+S clicks the save button of the page on show.
    void setUpShortcuts();
    void saveShownPage();

    // Opening, and reading the open save again.
    void openSave();
    void reloadSave();
    // The names a save is shown with: the game's, found beside it or in the folder the
    // player chose for it; the status line says when the built-in names stand in.
    void chooseGameFolder();
    void showNamesSource(const CatalogChoice& names);
    bool commitEdit(const ImageChange& change, Change what);
    void showSave(LoadedSave save);
    void reportFailure(const Failure& failure);
    void reportRefusal(const Refusal& refusal, PageContext::Voice voice);

    [[nodiscard]] PageContext pageContext();

    // Page 其他: gold, training value, talent limit.
    void setUpOtherPage();
    void showOtherValues(const SaveSummary& summary);
    void saveOtherValues();

    std::unique_ptr<Ui::MainWindow> ui_;
    UserDialogs& dialogs_;
    EditorState state_;
    std::unique_ptr<GeneralsPage> generals_;
    std::unique_ptr<RosterPages> rosters_;
    bool fittedOnScreen_ = false;
};

}  // namespace korvanth
