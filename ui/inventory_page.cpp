/*
 * Shows the stock of each inventory kind in its own list and lets the player set, add or remove
 * entries. It holds two copies per kind: loaded_ as the save has it and edited_ as the player left
 * it; the lists are drawn from edited_. Setting, adding and removing all end in setCount(), which
 * replaces edited_ only once setStock() has accepted the change. show() must have supplied a
 * catalog before any of this works. save() writes just the kinds whose two copies differ.
 */
#include "ui/inventory_page.h"

// project
#include "edit/limits.h"
#include "edit/rosters.h"
#include "ui/list_filter.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QShortcut>

// std
#include <algorithm>

namespace korvanth {

namespace {

constexpr int kNameColumn = 0;
constexpr int kCountColumn = 1;
constexpr int kIdRole = Qt::UserRole;

// The enumerator's value is the index into loaded_ and edited_, so a new kind needs room in both.
std::size_t slot(InventoryKind kind)
{
    return static_cast<std::size_t>(kind);
}

// The tabs of 背包种类_选项卡, in their order.
constexpr InventoryKind kTabs[] = {InventoryKind::Weapons, InventoryKind::Armours, InventoryKind::Items};

QString rowName(const data::Catalog& catalog, InventoryKind kind, std::int64_t id)
{
    const std::string name = inventoryName(catalog, kind, id);
    return QString::fromStdString(name.empty() ? data::Catalog::unnamedLabel(id) : name);
}

}  // namespace

InventoryPage::InventoryPage(PageContext context) : context_(std::move(context))
{
    Ui::MainWindow& ui = context_.ui;
    connectFilter(*ui.背包池筛选_编辑框, *ui.背包池_列表框);
    for (QPushButton* button : {ui.背包设定_按钮, ui.背包增加_按钮, ui.背包删除_按钮, ui.背包保存_按钮}) {
        button->setEnabled(false);  // until a save is open
    }
    // The pool offers entries of one kind only, so it is refilled whenever another tab comes to
    // the front.
    connect(ui.背包种类_选项卡, &QTabWidget::currentChanged, this, [this] { showPool(); });
    connect(ui.背包设定_按钮, &QPushButton::clicked, this, &InventoryPage::setSelected);
    connect(ui.背包增加_按钮, &QPushButton::clicked, this, &InventoryPage::addPicked);
    connect(ui.背包删除_按钮, &QPushButton::clicked, this, &InventoryPage::removeSelected);
    connect(ui.背包保存_按钮, &QPushButton::clicked, this, &InventoryPage::save);
    connect(ui.背包池_列表框, &QListWidget::itemDoubleClicked, this, &InventoryPage::addPicked);
    for (const InventoryKind kind : kTabs) {
        QTreeWidget& list = listOf(kind);
        list.setColumnWidth(kNameColumn, 160);
        // WidgetShortcut limits Delete to the list that has the focus, so the key still erases
        // text in the filter and count boxes.
        auto* del = new QShortcut(QKeySequence::Delete, &list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(del, &QShortcut::activated, this, &InventoryPage::removeSelected);
        // The count of the row picked is the box's, ready to be changed.
        connect(&list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
            // Null when no row is current; the box then keeps its number.
            if (row) {
                context_.ui.背包数量_数字框->setValue(row->text(kCountColumn).toInt());
            }
        });
    }
}

QTreeWidget& InventoryPage::listOf(InventoryKind kind) const
{
    const Ui::MainWindow& ui = context_.ui;
    switch (kind) {
    case InventoryKind::Items: return *ui.背包道具_列表框;
    case InventoryKind::Armours: return *ui.背包防具_列表框;
    case InventoryKind::Weapons: break;
    }
    return *ui.背包武器_列表框;
}

InventoryKind InventoryPage::shownKind() const
{
    // currentIndex() is -1 for a tab widget without a current page, which falls back to Weapons.
    // Index 1 gives Armours.
    const int tab = context_.ui.背包种类_选项卡->currentIndex();
    return tab >= 0 && tab < static_cast<int>(std::size(kTabs)) ? kTabs[tab] : InventoryKind::Weapons;
}

void InventoryPage::show(const LoadedSave& save, Reload reload)
{
    // Must be decided before the loop: hasEdits() compares against loaded_, which the loop
    // overwrites.
    const bool keep = reload == Reload::KeepEdits && hasEdits();
    catalog_ = save.catalog;
    for (const InventoryKind kind : kInventoryKinds) {
        const auto& held = inventoryOf(save.rosters, kind);
        // nullopt means the save has no such Hash; an empty vector means it has one without
        // entries. hasEdits(), setCount() and save() rely on the difference.
        loaded_[slot(kind)] = held ? std::optional(held->weapons) : std::nullopt;
        if (!keep) {
            edited_[slot(kind)] = held ? held->weapons : std::vector<WeaponStock>{};
        }
        showStock(kind);
    }
    for (QPushButton* button :
         {context_.ui.背包设定_按钮, context_.ui.背包增加_按钮, context_.ui.背包删除_按钮, context_.ui.背包保存_按钮}) {
        button->setEnabled(true);
    }
    // Comes after catalog_ is replaced, as the pool takes its names from it.
    showPool();
}

bool InventoryPage::hasEdits() const
{
    for (const InventoryKind kind : kInventoryKinds) {
        const auto& loaded = loaded_[slot(kind)];
        if (loaded && *loaded != edited_[slot(kind)]) {
            return true;
        }
    }
    return false;
}

// The rows of one Hash; a Hash the save lacks shows none, and says so in its tooltip.
void InventoryPage::showStock(InventoryKind kind)
{
    QTreeWidget& list = listOf(kind);
    // Read before clear(), which deletes the rows. The id, not the row number, is kept, because an
    // entry may have moved or gone.
    const std::optional<std::int64_t> selected = selectedId(kind);
    list.clear();
    list.setEnabled(loaded_[slot(kind)].has_value());
    for (const WeaponStock& entry : edited_[slot(kind)]) {
        auto* row = new QTreeWidgetItem(&list);
        row->setText(kNameColumn, rowName(*catalog_, kind, entry.id));
        row->setToolTip(kNameColumn, row->text(kNameColumn));
        row->setData(kNameColumn, kIdRole, QVariant::fromValue<qlonglong>(entry.id));
        // Set before the row is made current: that signal copies this text into the count box.
        row->setText(kCountColumn, QString::number(entry.quantity));
        if (selected == entry.id) {
            list.setCurrentItem(row);
        }
    }
}

// The catalog's entries of the kind on show.
void InventoryPage::showPool()
{
    QListWidget& pool = *context_.ui.背包池_列表框;
    pool.clear();
    // No catalog exists until the first show(), yet a tab change can already lead here.
    if (!catalog_) {
        return;
    }
    for (const data::CatalogRow& row : inventoryChoices(*catalog_, shownKind())) {
        auto* item = new QListWidgetItem(rowName(*catalog_, shownKind(), row.id), &pool);
        item->setData(kIdRole, QVariant::fromValue<qlonglong>(row.id));
    }
    // New rows start out visible, so the text in the filter box has to be applied again.
    filterList(pool, context_.ui.背包池筛选_编辑框->text());
}

std::optional<std::int64_t> InventoryPage::selectedId(InventoryKind kind) const
{
    const QList<QTreeWidgetItem*> selected = listOf(kind).selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first()->data(kNameColumn, kIdRole).toLongLong();
}

// Every change goes through the editing operations: what they refuse is said, and the
// list stays as it was.
void InventoryPage::setCount(std::optional<std::int64_t> id, std::int64_t quantity, bool fromPool)
{
    if (!context_.state.save || !catalog_) {
        return;
    }
    const InventoryKind kind = shownKind();
    // Tested before the id, so a missing Hash is what the player hears about even when nothing is
    // picked.
    if (!loaded_[slot(kind)]) {
        context_.refuse(Refusal{.kind = RefusalKind::RosterMissing, .part = inventoryPart(kind)},
                        PageContext::Voice::Aloud);
        return;
    }
    // Only a missing pool pick is refused here; a missing list selection goes on to setStock() as
    // an empty id.
    if (fromPool && !id) {
        context_.refuse(Refusal{.kind = RefusalKind::NoPoolWeapon, .part = inventoryPart(kind)},
                        PageContext::Voice::Quiet);
        return;
    }
    const auto changed = setStock(*catalog_, kind, edited_[slot(kind)], id, quantity);
    if (!changed) {
        context_.refuse(changed.failure(), PageContext::Voice::Quiet);
        return;
    }
    edited_[slot(kind)] = *changed;
    showStock(kind);
    QTreeWidget& list = listOf(kind);
    // showStock() brought back the earlier selection; this moves it to the entry just changed,
    // such as one newly added from the pool. A removed entry matches no row, and without an id the
    // loop does not run.
    for (int i = 0; id && i < list.topLevelItemCount(); ++i) {
        if (list.topLevelItem(i)->data(kNameColumn, kIdRole).toLongLong() == *id) {
            list.setCurrentItem(list.topLevelItem(i));
            list.scrollToItem(list.topLevelItem(i));
        }
    }
    // Called last, so that hasEdits() already answers for the new stock.
    context_.edited();
}

void InventoryPage::setSelected()
{
    setCount(selectedId(shownKind()), context_.ui.背包数量_数字框->value(), false);
}

void InventoryPage::addPicked()
{
    const QList<QListWidgetItem*> picked = context_.ui.背包池_列表框->selectedItems();
    const auto id = picked.isEmpty() ? std::nullopt : std::optional(picked.first()->data(kIdRole).toLongLong());
    // At least 1, since 0 is the count that removes: a box at 0 passes 1, a box at 5 passes 5.
    setCount(id, std::max(context_.ui.背包数量_数字框->value(), 1), true);
}

void InventoryPage::removeSelected()
{
    setCount(selectedId(shownKind()), 0, false);
}

// The Hashes lie one after another in the file (@items, @weapons, @armors): written from
// the last, each write leaves the places of those before it as they were read.
bool InventoryPage::save()
{
    if (!context_.state.save) {
        return false;
    }
    // The writer works on copies, because the page's own state is replaced when the save is shown
    // again after a write.
    const Rosters loaded = context_.state.save->rosters;
    const auto edited = edited_;
    const auto loadedStock = loaded_;
    const auto write = [loaded, edited, loadedStock](SaveImage& image) -> Status {
        for (const InventoryKind kind : {InventoryKind::Armours, InventoryKind::Weapons, InventoryKind::Items}) {
            const auto& held = loadedStock[slot(kind)];
            // Unchanged kinds are passed over, so a save with only its items edited has just that
            // Hash written.
            if (!held || *held == edited[slot(kind)]) {
                continue;
            }
            // The first failure ends the writing and becomes the result handed to commit; the
            // kinds after it are not tried.
            if (auto written = writeInventory(image, loaded, kind, edited[slot(kind)]); !written) {
                return written;
            }
        }
        return success();
    };
    return context_.commit(write, Change::Inventory);
}

}  // namespace korvanth
