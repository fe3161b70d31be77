#include "ui/main_window.h"

// project
#include "data/item_catalog.h"
#include "data/name_tables.h"
#include "data/weapon_pool.h"
#include "ui/paths.h"
#include "ui/user_dialogs.h"
#include "ui/value_box.h"
#include "write/limits.h"
#include "write/other_values.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QSignalBlocker>

// std
#include <array>
#include <span>

namespace korvanth {

namespace {

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Each item shows a name and carries the game's number for it as its data.
void addNamedItems(QComboBox& combo, std::span<const data::NamedId> rows)
{
    for (const data::NamedId& row : rows) {
        combo.addItem(textOf(row.name), row.id);
    }
}

void addNamedItems(QListWidget& list, std::span<const data::NamedId> rows)
{
    for (const data::NamedId& row : rows) {
        auto* item = new QListWidgetItem(textOf(row.name), &list);
        item->setData(Qt::UserRole, row.id);
    }
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), dialogs_(dialogs)
{
    ui_->setupUi(this);
    move(50, 50);
    setFixedSize(size());

    fillCatalogLists();
    fillPools();
    setUpGeneralsPage();
    setUpOtherPage();
    setUpWeaponPanel();

    connect(ui_->打开存档_按钮, &QPushButton::clicked, this, &MainWindow::openSave);
    connect(ui_->选择夹1, &QTabWidget::currentChanged, this, &MainWindow::reloadSave);
}

MainWindow::~MainWindow() = default;

// ---- Startup -------------------------------------------------------------------------

void MainWindow::fillCatalogLists()
{
    using data::CatalogColumn;
    addNamedItems(*ui_->兵器_组合框, data::catalogColumn(CatalogColumn::Weapon));
    addNamedItems(*ui_->盾牌_组合框, data::catalogColumn(CatalogColumn::Shield));
    addNamedItems(*ui_->头盔_组合框, data::catalogColumn(CatalogColumn::Helmet));
    addNamedItems(*ui_->盔甲_组合框, data::catalogColumn(CatalogColumn::Armour));
    addNamedItems(*ui_->饰品_组合框, data::catalogColumn(CatalogColumn::Accessory));
    addNamedItems(*ui_->技能池_列表框, data::catalogColumn(CatalogColumn::Skill));
}

void MainWindow::fillPools()
{
    addNamedItems(*ui_->队伍武将池_列表框, data::generalPool());
    addNamedItems(*ui_->编成所武将池_列表框, data::generalPool());
    addNamedItems(*ui_->武器池_列表框, data::weaponPool());
}

// ---- Opening and reloading -----------------------------------------------------------

void MainWindow::openSave()
{
    const auto file = dialogs_.chooseSaveFile(this);
    if (!file) {
        return;
    }
    auto loaded = loadSave(*file);
    if (!loaded) {
        reportFailure(loaded.failure());
        return;
    }
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setEnabled(true);
    }
    showSave(std::move(loaded).value());
}

// Every page change shows the file as it now is on disk; edits not saved are dropped.
// When the file can no longer be read, the last save read stays on show.
void MainWindow::reloadSave()
{
    if (!state_.save) {
        return;
    }
    auto reloaded = loadSave(state_.save->path);
    if (!reloaded) {
        reportFailure(reloaded.failure());
        return;
    }
    showSave(std::move(reloaded).value());
}

// Writes a change to the open save and shows what the file then holds. On failure the
// file is as it was and the boxes keep what the player typed, unless the file changed
// behind the editor's back: then what it now holds is shown, to be edited afresh.
void MainWindow::commitEdit(const ImageChange& change, std::string_view what)
{
    auto written = applyEdit(*state_.save, change, what);
    if (!written) {
        reportFailure(written.failure());
        if (written.failure().saveChangedOnDisk) {
            reloadSave();
        }
        return;
    }
    showSave(std::move(written).value());
}

void MainWindow::showSave(LoadedSave save)
{
    state_.save = std::move(save);
    const LoadedSave& shown = *state_.save;
    ui_->存档路径编辑框->setText(toQString(shown.path));
    showRosterCounts(shown.summary);
    showOtherValues(shown.summary);
}

void MainWindow::reportFailure(const Failure& failure)
{
    dialogs_.showMessage(this, QString::fromStdString(failure.message));
}

// ---- Page 武将 -----------------------------------------------------------------------

void MainWindow::setUpGeneralsPage()
{
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setRange(static_cast<int>(kAttributeBounds.low), static_cast<int>(kAttributeBounds.high));
    }
    // A level of 0 in a save can be shown; the box is never typed into.
    ui_->等级属性_编辑框->setRange(0, static_cast<int>(kLevelBounds.high));
}

// The six attribute boxes, in the order 武 技 智 防 速 攻; not the level.
std::array<QSpinBox*, 6> MainWindow::attributeBoxes() const
{
    return {ui_->武属性_编辑框, ui_->技属性_编辑框, ui_->智属性_编辑框,
            ui_->防属性_编辑框, ui_->速属性_编辑框, ui_->攻属性_编辑框};
}

// ---- Pages 队伍 and 编成所 -------------------------------------------------------------

void MainWindow::showRosterCounts(const SaveSummary& summary)
{
    showValue(*ui_->队伍武将数量_编辑框, summary.partyCount);
    showValue(*ui_->编成所武将数量_编辑框, summary.officeCount);
}

// ---- Page 其他 -----------------------------------------------------------------------

void MainWindow::setUpOtherPage()
{
    const std::array<std::pair<QLineEdit*, Bounds>, 3> boxes{{
        {ui_->GOLD_编辑框, kGoldBounds},
        {ui_->练兵值_编辑框, kTrainingBounds},
        {ui_->天赋_编辑框, kTalentBounds},
    }};
    for (const auto& [box, bounds] : boxes) {
        acceptDigitsOnly(*box);
        connect(box, &QLineEdit::textChanged, this, [box, bounds](const QString& text) {
            const QString clamped = clampedText(text, bounds);
            if (clamped != text) {
                const QSignalBlocker quiet(box);
                box->setText(clamped);
            }
        });
    }
    connect(ui_->其他保存_按钮, &QPushButton::clicked, this, &MainWindow::saveOtherValues);
}

// A value the save lacks shows an empty box that cannot be typed into: there is nothing
// to write it to.
void MainWindow::showOtherValues(const SaveSummary& summary)
{
    const std::array<std::pair<QLineEdit*, std::optional<std::int64_t>>, 3> values{{
        {ui_->GOLD_编辑框, summary.gold},
        {ui_->练兵值_编辑框, summary.training},
        {ui_->天赋_编辑框, summary.talentLimit},
    }};
    for (const auto& [box, value] : values) {
        showValue(*box, value);
        box->setEnabled(value.has_value());
    }
}

void MainWindow::saveOtherValues()
{
    if (!state_.save) {
        return;
    }
    const OtherValues values{
        .gold = boxValue(*ui_->GOLD_编辑框),
        .training = boxValue(*ui_->练兵值_编辑框),
        .talentLimit = boxValue(*ui_->天赋_编辑框),
    };
    const auto write = [values](SaveImage& image) { return writeOtherValues(image, values); };
    commitEdit(write, "金钱、练兵值和天赋数上限");
}

// ---- Weapon panel (below the window's lower edge) ------------------------------------

void MainWindow::setUpWeaponPanel()
{
    ui_->武器栏_列表框->setColumnWidth(0, 80);  // 名称
    ui_->武器栏_列表框->setColumnWidth(1, 40);  // 数量
}

}  // namespace korvanth
