// Pages 队伍 and 编成所 (the rosters) and the unlock button of page 其他.
#pragma once

// project
#include "edit/edit_operations.h"
#include "ui/page_context.h"

// Qt
#include <QObject>

// std
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;

namespace korvanth {

class RosterPages final : public QObject {
    Q_OBJECT

public:
    explicit RosterPages(PageContext context);

    // Fills the general pools with a catalog's generals.
    void showCatalog(const data::Catalog& catalog);

    using Roster = RosterKind;

    // Shows a save just read; with Reload::KeepEdits a roster the player changed keeps
    // its list, otherwise edits are dropped.
    void show(const LoadedSave& save, Reload party, Reload office);

    // True when the roster's list differs from the save as read.
    [[nodiscard]] bool hasEdits(Roster roster) const;

    // Writes the roster's list as it stands; false when nothing could be written (the
    // player was told why).
    bool save(Roster roster);

private:
    // The controls of one roster page and what bounds its list.
    struct RosterControls {
        QListWidget* list;
        QListWidget* pool;
        QLineEdit* filter;
        QLineEdit* count;
        QPushButton* add;
        QPushButton* replace;
        QPushButton* remove;
        QPushButton* save;
        SavePart part;
    };
    [[nodiscard]] RosterControls controls(Roster roster) const;

    // The open save's roster; empty when the save lacks it or it could not be read.
    [[nodiscard]] const std::optional<IntegerArray>& loadedRoster(Roster roster) const;

    // Rosters: the lists change on the page only, through the library's editing
    // operations; the save buttons write them.
    void showMembers(Roster roster, const Members& members);
    [[nodiscard]] Members listedMembers(Roster roster) const;
    void addMember(Roster roster);
    void replaceMember(Roster roster);
    void removeMember(Roster roster);
    void takeMembers(Roster roster, const Edited<Members>& edited);
    // Enables the buttons that act on a selection while it is there; one place for all of them.
    void updateButtons(Roster roster);
    // True when the open save has the roster to edit; otherwise tells the player why not.
    [[nodiscard]] bool canEdit(Roster roster);

    // Page 其他: the story locks.
    void liftStoryLocks();

    PageContext context_;
    std::shared_ptr<const data::Catalog> catalog_;  // the names the pools show
    // Each roster as the save on show holds it, by Roster; empty when the save lacks it.
    std::array<std::optional<IntegerArray>, 2> loaded_;
};

}  // namespace korvanth
