// Page 背包: the party's items, weapons and armours, each a list of name and count; a
// count can be changed (0 takes the row out) and any entry of the catalog added.
#pragma once

// project
#include "ui/page_context.h"

// Qt
#include <QObject>

// std
#include <array>
#include <optional>
#include <vector>

class QTreeWidget;

namespace korvanth {

class InventoryPage final : public QObject {
    Q_OBJECT
public:
    explicit InventoryPage(PageContext context);

    // Shows the save's inventory; KeepEdits keeps the counts the player changed.
    void show(const LoadedSave& save, Reload reload);

    [[nodiscard]] bool hasEdits() const;
    // Writes the Hashes that changed; false when nothing was written.
    bool save();

private:
    [[nodiscard]] InventoryKind shownKind() const;
    [[nodiscard]] QTreeWidget& listOf(InventoryKind kind) const;
    [[nodiscard]] std::optional<std::int64_t> selectedId(InventoryKind kind) const;
    void showStock(InventoryKind kind);
    void showPool();
    void setCount(std::optional<std::int64_t> id, std::int64_t quantity, bool fromPool);
    void setSelected();
    void addPicked();
    void removeSelected();

    PageContext context_;
    std::shared_ptr<const data::Catalog> catalog_;
    // By InventoryKind: the Hash as the save holds it, and as the player left it.
    std::array<std::optional<std::vector<WeaponStock>>, 3> loaded_;
    std::array<std::vector<WeaponStock>, 3> edited_;
};

}  // namespace korvanth
