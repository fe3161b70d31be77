#include "ui/main_window.h"

// project
#include "core/version.h"
#include "data/item_catalog.h"
#include "data/name_tables.h"
#include "data/weapon_pool.h"
#include "messages/failure_text.h"
#include "ui/generals_page.h"
#include "ui/paths.h"
#include "ui/roster_pages.h"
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
    setWindowTitle(QStringLiteral("Korvanth-存档修改器") + textOf(kVersion));
    move(50, 50);
    setFixedSize(size());

    fillCatalogLists();
    fillPools();
    generals_ = std::make_unique<GeneralsPage>(pageContext());
    rosters_ = std::make_unique<RosterPages>(pageContext());
    setUpOtherPage();

    connect(ui_->打开存档_按钮, &QPushButton::clicked, this, &MainWindow::openSave);
    connect(ui_->选择夹1, &QTabWidget::currentChanged, this, &MainWindow::reloadSave);
}

MainWindow::~MainWindow() = default;

PageContext MainWindow::pageContext()
{
    return PageContext{
        .ui = *ui_,
        .state = state_,
        .window = *this,
        .commit = [this](const ImageChange& change, Change what) { return commitEdit(change, what); },
        .tell = [this](const QString& message) { dialogs_.showMessage(this, message); },
    };
}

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
    generals_->enableAttributeBoxes();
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
bool MainWindow::commitEdit(const ImageChange& change, Change what)
{
    auto written = applyEdit(*state_.save, change, what);
    if (!written) {
        reportFailure(written.failure());
        if (written.failure().saveChangedOnDisk()) {
            reloadSave();
        }
        return false;
    }
    showSave(std::move(written).value());
    return true;
}

void MainWindow::showSave(LoadedSave save)
{
    state_.save = std::move(save);
    const LoadedSave& shown = *state_.save;
    ui_->存档路径编辑框->setText(toQString(shown.path));
    generals_->show(shown);
    rosters_->show(shown);
    showOtherValues(shown.summary);
}

void MainWindow::reportFailure(const Failure& failure)
{
    dialogs_.showMessage(this, QString::fromStdString(failureText(failure)));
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
    commitEdit(write, Change::OtherValues);
}

}  // namespace korvanth
