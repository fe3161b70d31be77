// The editor's one window: the form of main_window.ui and its event handlers, grouped by
// the page they serve.
#pragma once

// project
#include "disk/save_edit.h"
#include "load/game_catalog.h"
#include "ui/editor_state.h"
#include "ui/page_context.h"
#include "ui/pages.h"

// Qt
#include <QMargins>
#include <QStringList>
#include <QWidget>

// std
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class MainWindow;
}

class QPushButton;

namespace korvanth {

class GeneralsPage;
class InventoryPage;
class OtherValuesPage;
class RosterPages;
class UserDialogs;

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Puts a message in the status line at the bottom of the window, in place of the last
    // one; the whole message is its tooltip, for a line too narrow to show it.
    void showStatus(const QString& message);

    // Opens a save as 打开存档 does once the file is chosen: edits not yet saved are
    // settled first, and a file that cannot be opened is said as usual.
    void openSaveFile(const std::filesystem::path& file);

    // The run the window writes through: the saves it has backed up, how long it waits
    // for another writer's lock.
    [[nodiscard]] WriteRun& writeRun() noexcept { return state_.run; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing asks first when edits are not yet saved.
    void closeEvent(QCloseEvent* event) override;

private:
    // Startup: the skill pool shows its longest name whole.
    void widenSkillPool();

    // Size and place on the screen; again once the frame the desktop gives is known.
    void placeOnScreen(const QMargins& frame);
    void fitFrameOnScreen();
    // The smallest size follows what the layout needs as it changes (polish, the fonts
    // found, the names of a save): the window never cuts its contents.
    void keepContentsWhole();

    // Keys: Ctrl+O opens a save, Ctrl+S clicks the save button of the page on show.
    void setUpShortcuts();
    void saveShownPage();

    // Opening, changing page (which reads the open save again), writing. The dialog starts
    // in the open save's folder, or in the folder of the save opened last.
    void openSave();
    void clearFilters();
    // The buttons that write the open save; disabled, with the reason in their tooltip and
    // unwritable_, while the save cannot be written (read-only, a second name).
    [[nodiscard]] std::vector<QPushButton*> saveButtons() const;
    void showWritability();
    void changePage(int page);
    void reloadSave();
    // The names a save is shown with: the game's, found beside it or in the folder the
    // player chose for it; the status line says when the built-in names stand in.
    void chooseGameFolder();
    void restoreBackup();
    void showReadStatus(const CatalogChoice& names, bool opened);
    bool commitEdit(const ImageChange& change, Change what);
    // Shows a save on every page. After a write (written names what was written) the
    // page that wrote shows the file as it now is, and the other pages keep their edits.
    void showSave(LoadedSave save, Reload reload, Change written = Change::None);
    void reportFailure(const Failure& failure);
    void reportRefusal(const Refusal& refusal, PageContext::Voice voice);

    // Unsaved edits: which pages hold them, the marks that show it (a * before the
    // window's title and the page's), and the question asked before an action drops them.
    enum class PageAction : std::uint8_t { AskForEdits, Save };
    bool onPage(WindowPage page, PageAction action) const;
    [[nodiscard]] bool pageHasEdits(WindowPage page) const;
    [[nodiscard]] QStringList editedPageNames() const;
    void markUnsavedEdits();
    // True when the action that would drop the edits may go on: there are none, or the
    // player chose 保存 and every edited page was written, or chose 放弃.
    [[nodiscard]] bool settleUnsavedEdits();
    [[nodiscard]] bool saveEditedPages();
    bool savePage(WindowPage page);

    [[nodiscard]] PageContext pageContext();

    std::unique_ptr<Ui::MainWindow> ui_;
    UserDialogs& dialogs_;
    EditorState state_;
    std::unique_ptr<GeneralsPage> generals_;
    std::unique_ptr<RosterPages> rosters_;
    std::unique_ptr<OtherValuesPage> other_;
    QString unwritable_;  // why the open save cannot be written; empty when it can
    // The status line answers an edit (a refusal, a number brought into range): the next
    // edit that goes through clears it.
    bool statusAnswersEdit_ = false;
    // What saving from the question about unsaved edits answered, for the action that
    // asked to say first; empty outside such an action.
    QString settled_;
    std::unique_ptr<InventoryPage> inventory_;
    QString title_;          // the window's title without the mark of unsaved edits
    QStringList pageNames_;  // the tabs' titles without it
    int shownPage_ = 0;      // the page on show, to go back to when a page change is cancelled
    bool fittedOnScreen_ = false;
    QMargins frame_;  // the frame the window was last placed for
};

}  // namespace korvanth
