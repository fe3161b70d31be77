// Page 武将: the general list, one general's attributes, equipment and skills, and the
// save button that writes every general back.
#pragma once

// project
#include "edit/edit_operations.h"
#include "load/generals.h"
#include "ui/page_context.h"

// Qt
#include <QObject>
#include <QString>

// std
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

namespace korvanth {

class GeneralsPage final : public QObject {
    Q_OBJECT

public:
    explicit GeneralsPage(PageContext context);

    // Fills the equipment combos and the skill pool with a catalog's names.
    void showCatalog(const data::Catalog& catalog);

    // Shows a save just read. A save newly opened shows its first general; read again, it
    // shows the general that was on show, and with Reload::KeepEdits every general keeps
    // what the player did to it.
    void show(const LoadedSave& save, Reload reload);

    // Once a save is open, its generals' attributes can be typed.
    void enableAttributeBoxes();

    // True when some general differs from the save as read.
    [[nodiscard]] bool hasEdits() const;

    // Writes what the player changed of every general, then shows the save as it now is;
    // false when nothing could be written (the player was told why).
    bool save();

private:
    // The six attribute boxes, in the order 武 技 智 防 速 攻; not the level.
    [[nodiscard]] std::array<QSpinBox*, kAttributeCount> attributeBoxes() const;
    // The five equipment slots, in the order 兵器 盾牌 头盔 盔甲 饰品.
    [[nodiscard]] std::array<QComboBox*, kEquipmentSlots> equipmentCombos() const;

    // The values of the general on show, as the player left them; nothing when no save
    // is open or it has no general.
    [[nodiscard]] GeneralValues* shownGeneral();

    // The list: a row per record, told apart by a number when names repeat ("刘备 (2)"),
    // marked with a * while the general holds edits not yet saved.
    void fillList(int selected);
    void markRow(int row);
    [[nodiscard]] bool isEdited(std::size_t row) const;

    // Showing: what the view holds comes from edited_; filling it stores nothing.
    void showGeneral(int row);
    void showEquipment(std::size_t slot, std::int64_t loaded, std::int64_t edited);
    void showSkills(const std::vector<std::int64_t>& skills);
    void clearView();

    // Editing the general on show: every change goes through the library's editing
    // operations and straight into edited_, so switching generals keeps what was done to each.
    void noteEdit();
    void selectGeneral(int row);
    // Enables the buttons that act on a selection while it is there; one place for all of them.
    void updateButtons();
    void storeAttribute(std::size_t k, int typed);
    void storeEquipment(std::size_t slot, int index);
    void replaceSkill();
    void addSkill();
    void removeSkill();
    void pickSkillFromPool(QListWidgetItem* picked);
    void takeSkills(GeneralValues& general, const Edited<SkillList>& edited, PageContext::Voice voice);
    [[nodiscard]] std::optional<std::int64_t> poolSkill() const;
    [[nodiscard]] std::optional<std::size_t> selectedSkill() const;
    [[nodiscard]] const data::Catalog& catalog() const;

    PageContext context_;
    std::shared_ptr<const data::Catalog> catalog_;  // the names the combos and the pool show
    std::array<int, kEquipmentSlots>
        catalogItems_{};                   // items of each combo from the catalog; one more is the general's own
    std::vector<GeneralRecord> generals_;  // as read at the last load, one per row of the list
    std::vector<GeneralValues> edited_;    // the same generals as the player has changed them
    std::vector<QString> labels_;          // the list's text for each row, without the mark
    int shown_ = -1;                       // the row on show; -1 for none
};

}  // namespace korvanth
