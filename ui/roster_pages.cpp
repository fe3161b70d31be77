#include "ui/roster_pages.h"

// project
#include "data/name_tables.h"
#include "edit/edit_operations.h"
#include "edit/limits.h"
#include "edit/rosters.h"
#include "ui/list_filter.h"
#include "ui/value_box.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QShortcut>

// std
#include <algorithm>
#include <vector>

namespace korvanth {

namespace {

// Roster and pool items carry the general's code, which the player knows them by, and
// the game id the save holds: codes do not tell every id apart (ids 118..122 and
// 123..127 share codes).
constexpr int kCodeRole = Qt::UserRole;
constexpr int kGameIdRole = Qt::UserRole + 1;

QListWidgetItem* selectedItem(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

std::int64_t gameIdOf(const QListWidgetItem& item)
{
    return item.data(kGameIdRole).toLongLong();
}

QListWidgetItem* addGeneralItem(QListWidget& list, const std::string& name, std::int64_t gameId)
{
    auto* item = new QListWidgetItem(QString::fromStdString(name), &list);
    item->setData(kCodeRole, data::codeForGameId(gameId));
    item->setData(kGameIdRole, QVariant::fromValue<qlonglong>(gameId));
    return item;
}

std::optional<std::size_t> selectedRow(const QListWidget& list)
{
    const QListWidgetItem* item = selectedItem(list);
    return item ? std::optional(static_cast<std::size_t>(list.row(item))) : std::nullopt;
}

}  // namespace

RosterPages::RosterPages(PageContext context) : context_(std::move(context))
{
    Ui::MainWindow& ui = context_.ui;
    showCatalog(*data::Catalog::builtIn());

    for (const RosterEntry& entry : kRosterKinds) {
        const Roster roster = entry.kind;
        const RosterControls c = controls(roster);
        connectFilter(*c.filter, *c.pool);
        c.filter->setToolTip(QStringLiteral("只列出名字含有所输入文字的武将。"));
        const QString limit = QString::number(rosterLimit(c.part));
        c.add->setToolTip(
            QStringLiteral("把武将池中选中的武将加到名单末尾，最多 %1 名；同名的武将不能有两个。").arg(limit));
        c.replace->setToolTip(QStringLiteral("把武将池中选中的武将换到名单中选中的位置；同名的武将不能有两个。"));
        c.remove->setToolTip(roster == Roster::Party
                                 ? QStringLiteral("把名单中选中的武将删去（也可按 Delete 键）；队伍至少要有 1 名武将。")
                                 : QStringLiteral("把名单中选中的武将删去（也可按 Delete 键）。"));
        c.save->setEnabled(false);  // until a save is open
        updateButtons(roster);
        for (QListWidget* list : {c.list, c.pool}) {
            connect(list, &QListWidget::itemSelectionChanged, this, [this, roster] { updateButtons(roster); });
        }
        connect(c.add, &QPushButton::clicked, this, [this, roster] { addMember(roster); });
        connect(c.replace, &QPushButton::clicked, this, [this, roster] { replaceMember(roster); });
        connect(c.remove, &QPushButton::clicked, this, [this, roster] { removeMember(roster); });
        auto* del = new QShortcut(QKeySequence::Delete, c.list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(del, &QShortcut::activated, this, [this, roster] { removeMember(roster); });
        connect(c.save, &QPushButton::clicked, this, [this, roster] { save(roster); });
    }
    ui.解除武将锁定_按钮->setEnabled(false);
    connect(ui.解除武将锁定_按钮, &QPushButton::clicked, this, &RosterPages::liftStoryLocks);
}

void RosterPages::showCatalog(const data::Catalog& catalog)
{
    for (const RosterEntry& entry : kRosterKinds) {
        const Roster roster = entry.kind;
        QListWidget& pool = *controls(roster).pool;
        pool.clear();
        for (const data::CatalogRow& general : catalog.column(data::CatalogColumn::General)) {
            addGeneralItem(pool, catalog.label(data::CatalogColumn::General, general), general.id);
        }
        filterList(pool, controls(roster).filter->text());
    }
}

void RosterPages::show(const LoadedSave& save, Reload party, Reload office)
{
    if (save.catalog != catalog_) {
        catalog_ = save.catalog;
        showCatalog(*catalog_);
    }
    for (const RosterEntry& entry : kRosterKinds) {
        const Roster roster = entry.kind;
        const RosterControls c = controls(roster);
        const Reload reload = roster == Roster::Party ? party : office;
        const bool keep = reload == Reload::KeepEdits && hasEdits(roster);
        const Members listed = listedMembers(roster);
        const std::optional<std::size_t> selected = selectedRow(*c.list);
        loaded_[static_cast<std::size_t>(roster)] = save.rosters.*rosterEntry(roster).members;
        const std::optional<IntegerArray>& members = loadedRoster(roster);
        Members shown = members ? members->values : Members{};
        if (keep && members) {
            shown = listed;
        }
        showMembers(roster, shown);
        // The same save read again (after a write, say) keeps the member selected.
        if (reload != Reload::Opened && selected && *selected < static_cast<std::size_t>(c.list->count())) {
            c.list->setCurrentRow(static_cast<int>(*selected));
        }
        // A roster that cannot be listed shows no count either: there is nothing to edit.
        if (!members) {
            showValue(*c.count, std::nullopt);
        }
        c.save->setEnabled(true);
        updateButtons(roster);
    }
    context_.ui.解除武将锁定_按钮->setEnabled(true);
}

bool RosterPages::hasEdits(Roster roster) const
{
    const std::optional<IntegerArray>& members = loadedRoster(roster);
    return members && listedMembers(roster) != members->values;
}

RosterPages::RosterControls RosterPages::controls(Roster roster) const
{
    const Ui::MainWindow& ui = context_.ui;
    if (roster == Roster::Party) {
        return {ui.队伍武将_列表框,     ui.队伍武将池_列表框, ui.队伍武将池筛选_编辑框,
                ui.队伍武将数量_编辑框, ui.队伍武将增加_按钮, ui.队伍武将替换_按钮,
                ui.队伍武将删除_按钮,   ui.队伍保存_按钮,     SavePart::Party};
    }
    return {ui.编成所武将_列表框,     ui.编成所武将池_列表框, ui.编成所武将池筛选_编辑框,
            ui.编成所武将数量_编辑框, ui.编成所武将增加_按钮, ui.编成所武将替换_按钮,
            ui.编成所武将删除_按钮,   ui.编成所武将保存_按钮, SavePart::Office};
}

const std::optional<IntegerArray>& RosterPages::loadedRoster(Roster roster) const
{
    return loaded_[static_cast<std::size_t>(roster)];
}

// ---- Rosters -------------------------------------------------------------------------

void RosterPages::showMembers(Roster roster, const Members& members)
{
    const RosterControls c = controls(roster);
    c.list->clear();
    const data::Catalog& catalog = *context_.state.save->catalog;
    for (const std::int64_t id : members) {
        addGeneralItem(*c.list, catalog.memberLabel(id), id);
    }
    showValue(*c.count, c.list->count());
}

Members RosterPages::listedMembers(Roster roster) const
{
    const QListWidget& list = *controls(roster).list;
    Members members;
    for (int row = 0; row < list.count(); ++row) {
        members.push_back(gameIdOf(*list.item(row)));
    }
    return members;
}

// 增  加 needs a general of the pool, 替  换 a member too, each selected where the player
// can see it (a filter that hides the selection clears it).
void RosterPages::updateButtons(Roster roster)
{
    const RosterControls c = controls(roster);
    const bool open = context_.state.save.has_value();
    const bool pool = selectedItem(*c.pool) != nullptr;
    c.add->setEnabled(open && pool);
    c.replace->setEnabled(open && pool && selectedItem(*c.list) != nullptr);
    c.remove->setEnabled(open && selectedItem(*c.list) != nullptr);
}

bool RosterPages::canEdit(Roster roster)
{
    if (loadedRoster(roster)) {
        return true;
    }
    context_.refuse(Refusal{.kind = RefusalKind::RosterMissing, .part = controls(roster).part},
                    PageContext::Voice::Aloud);
    return false;
}

// Shows what an editing operation made of the roster, or why it refused; the selected
// member stays selected.
void RosterPages::takeMembers(Roster roster, const Edited<Members>& edited)
{
    if (!edited) {
        context_.refuse(edited.failure(), PageContext::Voice::Aloud);
        return;
    }
    const RosterControls c = controls(roster);
    const std::optional<std::size_t> selected = selectedRow(*c.list);
    const bool grew = edited->size() > static_cast<std::size_t>(c.list->count());
    showMembers(roster, *edited);
    if (selected) {
        c.list->setCurrentRow(static_cast<int>(*selected));
    }
    if (grew) {
        c.list->scrollToBottom();
    }
    context_.edited();
}

// Appends the pool's selected general.
void RosterPages::addMember(Roster roster)
{
    if (!context_.state.save || !canEdit(roster)) {
        return;
    }
    const RosterControls c = controls(roster);
    const QListWidgetItem* picked = selectedItem(*c.pool);
    takeMembers(roster, korvanth::addMember(*context_.state.save->catalog, c.part, listedMembers(roster),
                                            picked ? std::optional(gameIdOf(*picked)) : std::nullopt));
}

// Puts the pool's selected general in place of the list's selected member.
void RosterPages::replaceMember(Roster roster)
{
    if (!context_.state.save || !canEdit(roster)) {
        return;
    }
    const RosterControls c = controls(roster);
    const QListWidgetItem* picked = selectedItem(*c.pool);
    takeMembers(roster, korvanth::replaceMember(*context_.state.save->catalog, c.part, listedMembers(roster),
                                                selectedRow(*c.list),
                                                picked ? std::optional(gameIdOf(*picked)) : std::nullopt));
}

// Takes the list's selected member out of the roster.
void RosterPages::removeMember(Roster roster)
{
    if (!context_.state.save || !canEdit(roster)) {
        return;
    }
    const RosterControls c = controls(roster);
    const std::optional<std::size_t> selected = selectedRow(*c.list);
    const Edited<Members> shorter = korvanth::removeMember(c.part, listedMembers(roster), selected);
    takeMembers(roster, shorter);
    // The row that took the removed one's place is selected, so Del goes on down the list.
    if (shorter && selected && !shorter->empty()) {
        c.list->setCurrentRow(static_cast<int>(std::min(*selected, shorter->size() - 1)));
    }
}

// Writes the list as it stands; the party writer also keeps the battle members in step.
// A roster the save lacks is refused by the writer, with its reason.
bool RosterPages::save(Roster roster)
{
    if (!context_.state.save) {
        return false;
    }
    const Members members = listedMembers(roster);
    const Rosters loaded = context_.state.save->rosters;
    const auto write = [roster, loaded, members](SaveImage& image) {
        return roster == Roster::Party ? writeParty(image, loaded, members) : writeOffice(image, loaded, members);
    };
    return context_.commit(write, rosterEntry(roster).change);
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

}  // namespace korvanth
