// The editor's one window: the form of main_window.ui and its event handlers, grouped by
// the page they serve.
#pragma once

// project
#include "ui/editor_state.h"
#include "write/save_edit.h"

// Qt
#include <QWidget>

// std
#include <array>
#include <memory>
#include <string_view>

class QSpinBox;

namespace Ui {
class MainWindow;
}

namespace korvanth {

class UserDialogs;

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

private:
    // Startup: the lists the form offers whatever save is open.
    void fillCatalogLists();
    void fillPools();

    // Opening, and reading the open save again.
    void openSave();
    void reloadSave();
    void commitEdit(const ImageChange& change, std::string_view what);
    void showSave(LoadedSave save);
    void reportFailure(const Failure& failure);

    // Page 武将: the general's values.
    void setUpGeneralsPage();
    [[nodiscard]] std::array<QSpinBox*, 6> attributeBoxes() const;

    // Pages 队伍 and 编成所: the rosters.
    void showRosterCounts(const SaveSummary& summary);

    // Page 其他: gold, training value, talent limit.
    void setUpOtherPage();
    void showOtherValues(const SaveSummary& summary);
    void saveOtherValues();

    // The weapon panel, kept below the window's lower edge.
    void setUpWeaponPanel();

    std::unique_ptr<Ui::MainWindow> ui_;
    UserDialogs& dialogs_;
    EditorState state_;
};

}  // namespace korvanth
