#include "ui/roster_pages.h"

// project
#include "data/name_tables.h"
#include "ui/value_box.h"
#include "write/edit_rules.h"
#include "write/limits.h"
#include "write/rosters.h"

// generated from main_window.ui
#include "ui_main_window.h"

// std
#include <limits>
#include <vector>

namespace korvanth {

namespace {

// Roster items carry the general's code, as the pools do. A member read from the save
// also keeps its game id: codes do not tell every id apart (ids 118..122 and 123..127
// share codes), so a member the player did not touch is written back as it was read.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kGameIdRole = Qt::UserRole + 1;

// Weapon rows carry the weapon id on the name column and the quantity on the other.
constexpr int kNameColumn = 0;
constexpr int kQuantityColumn = 1;
constexpr int kWeaponRole = Qt::UserRole;

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QListWidgetItem* selectedItem(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

std::int64_t gameIdOf(const QListWidgetItem& item)
{
    const QVariant id = item.data(kGameIdRole);
    return id.isValid() ? id.toLongLong() : gameIdForCode(item.data(kCodeRole).toInt());
}

bool listHoldsName(const QListWidget& list, const QString& name)
{
    return !list.findItems(name, Qt::MatchExactly).isEmpty();
}

QString weaponName(std::int64_t id)
{
    if (id < 0 || id > std::numeric_limits<int>::max()) {
        return {};
    }
    return textOf(data::weaponNameForId(static_cast<int>(id)));
}

std::int64_t quantityOf(const QTreeWidgetItem& row)
{
    return row.data(kQuantityColumn, kWeaponRole).toLongLong();
}

void setQuantity(QTreeWidgetItem& row, std::int64_t quantity)
{
    row.setText(kQuantityColumn, QString::number(quantity));
    row.setData(kQuantityColumn, kWeaponRole, QVariant::fromValue<qlonglong>(quantity));
}

}  // namespace

RosterPages::RosterPages(PageContext context) : context_(std::move(context))
{
    Ui::MainWindow& ui = context_.ui;
    ui.武器栏_列表框->setColumnWidth(kNameColumn, 80);      // 名称
    ui.武器栏_列表框->setColumnWidth(kQuantityColumn, 40);  // 数量

    for (const Roster roster : {Roster::Party, Roster::Office}) {
        const RosterControls c = controls(roster);
        connect(c.add, &QPushButton::clicked, this, [this, roster] { addMember(roster); });
        connect(c.replace, &QPushButton::clicked, this, [this, roster] { replaceMember(roster); });
        connect(c.save, &QPushButton::clicked, this, [this, roster] { saveRoster(roster); });
    }
    connect(ui.解除武将锁定_按钮, &QPushButton::clicked, this, &RosterPages::liftStoryLocks);
    connect(ui.武器增加_按钮, &QPushButton::clicked, this, [this] { stockSelectedWeapon(Stock::OneMore); });
    connect(ui.武器数量最大_按钮, &QPushButton::clicked, this, [this] { stockSelectedWeapon(Stock::Most); });
    connect(ui.武器保存_按钮, &QPushButton::clicked, this, &RosterPages::saveWeapons);
}

void RosterPages::show(const LoadedSave& save)
{
    showRoster(Roster::Party, save.rosters.party);
    showRoster(Roster::Office, save.rosters.office);
    showWeapons(save.rosters.weapons);
}

RosterPages::RosterControls RosterPages::controls(Roster roster) const
{
    const Ui::MainWindow& ui = context_.ui;
    if (roster == Roster::Party) {
        return {ui.队伍武将_列表框,
                ui.队伍武将池_列表框,
                ui.队伍武将数量_编辑框,
                ui.队伍武将增加_按钮,
                ui.队伍武将替换_按钮,
                ui.队伍保存_按钮,
                kPartyLimit,
                "队伍"};
    }
    return {ui.编成所武将_列表框,
            ui.编成所武将池_列表框,
            ui.编成所武将数量_编辑框,
            ui.编成所武将增加_按钮,
            ui.编成所武将替换_按钮,
            ui.编成所武将保存_按钮,
            kOfficeLimit,
            "编成所"};
}

const std::optional<IntegerArray>& RosterPages::loadedRoster(Roster roster) const
{
    const Rosters& rosters = context_.state.save->rosters;
    return roster == Roster::Party ? rosters.party : rosters.office;
}

// ---- Rosters -------------------------------------------------------------------------

void RosterPages::showRoster(Roster roster, const std::optional<IntegerArray>& members)
{
    const RosterControls c = controls(roster);
    c.list->clear();
    // A roster that cannot be listed shows no count either: there is nothing to edit.
    if (!members) {
        showValue(*c.count, std::nullopt);
        return;
    }
    for (const std::int64_t id : members->values) {
        auto* item = new QListWidgetItem(QString::fromStdString(memberName(id)), c.list);
        item->setData(kCodeRole, codeForGameId(id));
        item->setData(kGameIdRole, QVariant::fromValue<qlonglong>(id));
    }
    showValue(*c.count, c.list->count());
}

bool RosterPages::canEdit(Roster roster)
{
    if (loadedRoster(roster)) {
        return true;
    }
    context_.tell(
        QStringLiteral("存档中找不到可识别的%1，无法增加或替换武将。").arg(QString::fromUtf8(controls(roster).name)));
    return false;
}

// Appends the pool's selected general while the roster is below its limit; a general
// already listed is refused by name.
void RosterPages::addMember(Roster roster)
{
    if (!context_.state.save || !canEdit(roster)) {
        return;
    }
    const RosterControls c = controls(roster);
    const QListWidgetItem* picked = selectedItem(*c.pool);
    if (!picked || c.list->count() >= c.limit) {
        return;
    }
    if (listHoldsName(*c.list, picked->text())) {
        context_.tell(QString::fromUtf8(kDuplicateGeneralMessage));
        return;
    }
    auto* added = new QListWidgetItem(picked->text(), c.list);
    added->setData(kCodeRole, picked->data(kCodeRole));
    c.list->scrollToItem(added);
    showValue(*c.count, c.list->count());
}

// Puts the pool's selected general in place of the list's selected member.
void RosterPages::replaceMember(Roster roster)
{
    if (!context_.state.save || !canEdit(roster)) {
        return;
    }
    const RosterControls c = controls(roster);
    const QListWidgetItem* picked = selectedItem(*c.pool);
    QListWidgetItem* member = selectedItem(*c.list);
    if (!picked || !member) {
        return;
    }
    if (listHoldsName(*c.list, picked->text())) {
        context_.tell(QString::fromUtf8(kDuplicateGeneralMessage));
        return;
    }
    member->setText(picked->text());
    member->setData(kCodeRole, picked->data(kCodeRole));
    member->setData(kGameIdRole, QVariant());
}

// Writes the list as it stands; the party writer also keeps the battle members in step.
// A roster the save lacks is refused by the writer, with its reason.
void RosterPages::saveRoster(Roster roster)
{
    if (!context_.state.save) {
        return;
    }
    const RosterControls c = controls(roster);
    std::vector<std::int64_t> members;
    for (int row = 0; row < c.list->count(); ++row) {
        members.push_back(gameIdOf(*c.list->item(row)));
    }
    const Rosters loaded = context_.state.save->rosters;
    const auto write = [roster, loaded, members](SaveImage& image) {
        return roster == Roster::Party ? writeParty(image, loaded, members) : writeOffice(image, loaded, members);
    };
    context_.commit(write, roster == Roster::Party ? Change::Party : Change::Office);
}

// ---- Page 其他: story locks ----------------------------------------------------------

void RosterPages::liftStoryLocks()
{
    if (!context_.state.save) {
        return;
    }
    const Rosters loaded = context_.state.save->rosters;
    const auto write = [loaded](SaveImage& image) { return unlockStoryGenerals(image, loaded); };
    context_.commit(write, Change::Unlock);
}

// ---- Weapon panel --------------------------------------------------------------------

void RosterPages::showWeapons(const std::optional<WeaponInventory>& inventory)
{
    context_.ui.武器栏_列表框->clear();
    if (!inventory) {
        showValue(*context_.ui.武器种类_编辑框, std::nullopt);
        return;
    }
    for (const WeaponStock& stock : inventory->weapons) {
        appendWeaponRow(weaponName(stock.id), stock.id, stock.quantity);
    }
    showValue(*context_.ui.武器种类_编辑框, context_.ui.武器栏_列表框->topLevelItemCount());
}

// Rows are matched by id: the pool's names are its own, and two inventory ids can share a
// name, so a name would find the wrong row or none and give an id twice.
QTreeWidgetItem* RosterPages::weaponRow(std::int64_t id) const
{
    const QTreeWidget& rows = *context_.ui.武器栏_列表框;
    for (int row = 0; row < rows.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = rows.topLevelItem(row);
        if (item->data(kNameColumn, kWeaponRole).toLongLong() == id) {
            return item;
        }
    }
    return nullptr;
}

void RosterPages::appendWeaponRow(const QString& name, std::int64_t id, std::int64_t quantity)
{
    auto* row = new QTreeWidgetItem(context_.ui.武器栏_列表框);
    row->setText(kNameColumn, name);
    row->setData(kNameColumn, kWeaponRole, QVariant::fromValue<qlonglong>(id));
    setQuantity(*row, quantity);
}

// One more of the pool's selected weapon, or as many as the panel gives; a stock already
// at or above that is left as it is.
void RosterPages::stockSelectedWeapon(Stock stock)
{
    if (!context_.state.save) {
        return;
    }
    if (!context_.state.save->rosters.weapons) {
        context_.tell(QStringLiteral("存档中找不到可识别的武器栏，无法增加武器。"));
        return;
    }
    const QListWidgetItem* picked = selectedItem(*context_.ui.武器池_列表框);
    if (!picked) {
        return;
    }
    const std::int64_t id = picked->data(kWeaponRole).toLongLong();
    if (QTreeWidgetItem* row = weaponRow(id)) {
        const std::int64_t held = quantityOf(*row);
        if (held < kWeaponQuantityMax) {
            setQuantity(*row, stock == Stock::OneMore ? held + 1 : kWeaponQuantityMax);
        }
        context_.ui.武器栏_列表框->scrollToItem(row);
        return;
    }
    appendWeaponRow(picked->text(), id, stock == Stock::OneMore ? 1 : kWeaponQuantityMax);
    QTreeWidget& rows = *context_.ui.武器栏_列表框;
    rows.scrollToItem(rows.topLevelItem(rows.topLevelItemCount() - 1));
    showValue(*context_.ui.武器种类_编辑框, rows.topLevelItemCount());
}

// Writes every row in order; the kind count is the number of rows.
void RosterPages::saveWeapons()
{
    if (!context_.state.save) {
        return;
    }
    const QTreeWidget& rows = *context_.ui.武器栏_列表框;
    std::vector<WeaponStock> weapons;
    for (int row = 0; row < rows.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *rows.topLevelItem(row);
        weapons.push_back({item.data(kNameColumn, kWeaponRole).toLongLong(), quantityOf(item)});
    }
    const Rosters loaded = context_.state.save->rosters;
    const auto write = [loaded, weapons](SaveImage& image) { return writeWeapons(image, loaded, weapons); };
    context_.commit(write, Change::Weapons);
}

}  // namespace korvanth
