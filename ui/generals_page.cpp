#include "ui/generals_page.h"

// project
#include "edit/generals.h"
#include "edit/limits.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"
#include "ui/list_filter.h"
#include "ui/value_box.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>

// std
#include <algorithm>
#include <limits>
#include <string>

namespace korvanth {

namespace {

// The attribute boxes take any three digits, so that a number typed past 100 is brought
// back to 100 instead of losing its last key.
constexpr int kTypedAttributeCeiling = 999;

// The attributes as the player knows them, in the order of attributeBoxes().

QString textOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QVariant idData(std::int64_t id)
{
    return QVariant::fromValue<qlonglong>(id);
}

int toInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Shows a value as the save holds it: the box's range reaches out to the value when it
// lies outside [low, high]. Change handlers do not run.
void showTruly(QSpinBox& box, std::int64_t value, std::int64_t low, std::int64_t high)
{
    const QSignalBlocker quiet(box);
    box.setRange(toInt(std::min(low, value)), toInt(std::max(high, value)));
    box.setValue(toInt(value));
}

std::int64_t skillIdOf(const QListWidgetItem& item)
{
    return item.data(Qt::UserRole).toLongLong();
}

// The item the player has selected; a current item that is not highlighted does not count.
QListWidgetItem* selectedItem(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The drop-down of a combo, and the list of names that match what is typed into it, are
// as wide as its longest name, never eliding one.
void fitDropDown(QComboBox& combo)
{
    QAbstractItemView& view = *combo.view();
    view.setTextElideMode(Qt::ElideNone);
    const int scrollBar = view.verticalScrollBar()->sizeHint().width();
    const int width = view.sizeHintForColumn(0) + 2 * view.frameWidth() + scrollBar;
    view.setMinimumWidth(width);
    if (QCompleter* completer = combo.completer()) {
        completer->popup()->setTextElideMode(Qt::ElideNone);
        completer->popup()->setMinimumWidth(width);
    }
}

// The rows' names, the second and later record of a name numbered: 刘备, 刘备 (2).
std::vector<QString> rowLabels(const std::vector<GeneralRecord>& generals)
{
    std::vector<QString> labels;
    for (std::size_t row = 0; row < generals.size(); ++row) {
        const auto before = std::count_if(generals.begin(), generals.begin() + static_cast<std::ptrdiff_t>(row),
                                          [&](const GeneralRecord& g) { return g.name == generals[row].name; });
        const QString name = textOf(generals[row].name);
        labels.push_back(before == 0 ? name : QStringLiteral("%1 (%2)").arg(name).arg(before + 1));
    }
    return labels;
}

// The same records under the same names, in the same order: what one general's edits
// were made to is still that row.
bool sameRows(const std::vector<GeneralRecord>& a, const std::vector<GeneralRecord>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const GeneralRecord& x, const GeneralRecord& y) { return x.name == y.name; });
}

}  // namespace

GeneralsPage::GeneralsPage(PageContext context) : context_(std::move(context))
{
    Ui::MainWindow& ui = context_.ui;
    showCatalog(*data::Catalog::builtIn());
    const std::array<QSpinBox*, kAttributeCount> boxes = attributeBoxes();
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        QSpinBox* box = boxes[k];
        box->setRange(static_cast<int>(kAttributeBounds.low), kTypedAttributeCeiling);
        // An emptied box counts as 0 once the player leaves it.
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        box->setToolTip(rangeTip(kAttributeBounds));
        connect(box, &QSpinBox::valueChanged, this, [this, k](int value) { storeAttribute(k, value); });
    }
    ui.等级属性_编辑框->setRange(0, static_cast<int>(kLevelBounds.high));
    ui.等级属性_编辑框->setToolTip(QStringLiteral("等级只能查看，不能在这里修改。"));

    const std::array<QComboBox*, kEquipmentSlots> combos = equipmentCombos();
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
        connect(combos[slot], &QComboBox::currentIndexChanged, this, [this, slot](int index) {
            storeEquipment(slot, index);
            if (QLineEdit* shown = equipmentCombos()[slot]->lineEdit()) {
                shown->setCursorPosition(0);  // a long name shows its start
            }
        });
    }

    for (QComboBox* combo : combos) {
        searchAnywhere(*combo);
        combo->setEnabled(false);  // until a save with generals is open
    }
    connectFilter(*ui.武将筛选_编辑框, *ui.武将属性_列表框);
    connectFilter(*ui.技能池筛选_编辑框, *ui.技能池_列表框);
    ui.武将筛选_编辑框->setToolTip(QStringLiteral("只列出名字含有所输入文字的武将；输入 * 列出有未保存修改的武将。"));
    ui.技能池筛选_编辑框->setToolTip(QStringLiteral("只列出名字含有所输入文字的技能。"));
    ui.武将属性保存_按钮->setEnabled(false);  // until a save is open

    // Skill names are shown whole: a name wider than its list goes on to a second line.
    for (QListWidget* list : {ui.武将技能_列表框, ui.技能池_列表框}) {
        list->setWordWrap(true);
        list->setTextElideMode(Qt::ElideNone);
    }
    const QString limit = QString::number(kSkillListLimit);
    ui.武将技能替换_按钮->setToolTip(QStringLiteral(
        "把技能池中选中的技能换到武将技能中选中的位置。剧情技能不能换下，也不能选用；同名的技能不能有两个。"));
    ui.武将技能增加_按钮->setToolTip(
        QStringLiteral("把技能池中选中的技能加到武将技能的末尾，最多 %1 个。剧情技能不能选用；同名的技能不能有两个。")
            .arg(limit));
    ui.武将技能删除_按钮->setToolTip(
        QStringLiteral("把武将技能中选中的技能删去（也可按 Delete 键）。剧情技能不能删除。"));
    ui.技能池_列表框->setToolTip(
        QStringLiteral("双击技能：武将技能中选中的技能可以换下时换成它，否则把它加到末尾（最多 %1 个）。").arg(limit));
    updateButtons();
    connect(ui.技能池_列表框, &QListWidget::itemSelectionChanged, this, &GeneralsPage::updateButtons);
    connect(ui.武将技能_列表框, &QListWidget::itemSelectionChanged, this, &GeneralsPage::updateButtons);

    connect(ui.武将属性_列表框, &QListWidget::currentRowChanged, this, &GeneralsPage::selectGeneral);
    connect(ui.武将技能替换_按钮, &QPushButton::clicked, this, &GeneralsPage::replaceSkill);
    connect(ui.武将技能增加_按钮, &QPushButton::clicked, this, &GeneralsPage::addSkill);
    connect(ui.武将技能删除_按钮, &QPushButton::clicked, this, &GeneralsPage::removeSkill);
    auto* del = new QShortcut(QKeySequence::Delete, ui.武将技能_列表框, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &GeneralsPage::removeSkill);
    connect(ui.技能池_列表框, &QListWidget::itemDoubleClicked, this, &GeneralsPage::pickSkillFromPool);
    connect(ui.武将属性保存_按钮, &QPushButton::clicked, this, &GeneralsPage::save);
}

void GeneralsPage::enableAttributeBoxes()
{
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setEnabled(true);
    }
}

std::array<QSpinBox*, kAttributeCount> GeneralsPage::attributeBoxes() const
{
    const Ui::MainWindow& ui = context_.ui;
    return {ui.武属性_编辑框, ui.技属性_编辑框, ui.智属性_编辑框, ui.防属性_编辑框, ui.速属性_编辑框, ui.攻属性_编辑框};
}

std::array<QComboBox*, kEquipmentSlots> GeneralsPage::equipmentCombos() const
{
    const Ui::MainWindow& ui = context_.ui;
    return {ui.兵器_组合框, ui.盾牌_组合框, ui.头盔_组合框, ui.盔甲_组合框, ui.饰品_组合框};
}

GeneralValues* GeneralsPage::shownGeneral()
{
    if (!context_.state.save || shown_ < 0 || static_cast<std::size_t>(shown_) >= edited_.size()) {
        return nullptr;
    }
    return &edited_[static_cast<std::size_t>(shown_)];
}

// ---- Showing ------------------------------------------------------------------------

const data::Catalog& GeneralsPage::catalog() const
{
    return context_.state.save ? *context_.state.save->catalog : *data::Catalog::builtIn();
}

void GeneralsPage::showCatalog(const data::Catalog& catalog)
{
    const std::array<QComboBox*, kEquipmentSlots> combos = equipmentCombos();
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const QSignalBlocker quiet(combos[slot]);
        combos[slot]->clear();
        const data::CatalogColumn column = equipmentColumn(slot);
        for (const data::CatalogRow& row : catalog.column(column)) {
            combos[slot]->addItem(textOf(catalog.label(column, row)), idData(row.id));
        }
        catalogItems_[slot] = combos[slot]->count();
        fitDropDown(*combos[slot]);
    }
    QListWidget& pool = *context_.ui.技能池_列表框;
    pool.clear();
    for (const data::CatalogRow& row : catalog.column(data::CatalogColumn::Skill)) {
        auto* item = new QListWidgetItem(textOf(catalog.label(data::CatalogColumn::Skill, row)), &pool);
        item->setData(Qt::UserRole, idData(row.id));
    }
    filterList(pool, context_.ui.技能池筛选_编辑框->text());
}

void GeneralsPage::show(const LoadedSave& save, Reload reload)
{
    if (save.catalog != catalog_) {
        catalog_ = save.catalog;
        showCatalog(*catalog_);
    }
    std::vector<GeneralValues> edited;
    for (const GeneralRecord& general : save.generals) {
        edited.push_back(general.values);
    }
    if (reload == Reload::KeepEdits && sameRows(generals_, save.generals)) {
        for (std::size_t row = 0; row < edited.size(); ++row) {
            if (isEdited(row)) {
                edited[row] = edited_[row];
            }
        }
    }
    const int selected = reload == Reload::Opened ? 0 : std::max(shown_, 0);
    generals_ = save.generals;
    edited_ = std::move(edited);
    labels_ = rowLabels(generals_);

    context_.ui.武将属性保存_按钮->setEnabled(true);
    if (generals_.empty()) {
        fillList(-1);
        clearView();
        return;
    }
    const int row = std::min(selected, static_cast<int>(generals_.size()) - 1);
    fillList(row);
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setEnabled(true);
    }
    for (QComboBox* combo : equipmentCombos()) {
        combo->setEnabled(true);
    }
    showGeneral(row);
}

void GeneralsPage::fillList(int selected)
{
    QListWidget& list = *context_.ui.武将属性_列表框;
    const QSignalBlocker quiet(list);
    list.clear();
    for (std::size_t row = 0; row < generals_.size(); ++row) {
        auto* item = new QListWidgetItem(&list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(generals_[row].position));
        markRow(static_cast<int>(row));
    }
    // A row the filter hides is not selected: the general stays on show, named by the title.
    if (selected >= 0 && !list.item(selected)->isHidden()) {
        list.setCurrentRow(selected);
    }
    context_.ui.属性武将数量_编辑框->setText(QString::number(list.count()));
}

void GeneralsPage::markRow(int row)
{
    QListWidgetItem* item = context_.ui.武将属性_列表框->item(row);
    if (!item) {
        return;
    }
    const auto r = static_cast<std::size_t>(row);
    item->setText(isEdited(r) ? QStringLiteral("*") + labels_[r] : labels_[r]);
    filterItem(*item, context_.ui.武将筛选_编辑框->text());
}

bool GeneralsPage::isEdited(std::size_t row) const
{
    return row < edited_.size() && row < generals_.size() && edited_[row] != generals_[row].values;
}

bool GeneralsPage::hasEdits() const
{
    for (std::size_t row = 0; row < edited_.size(); ++row) {
        if (isEdited(row)) {
            return true;
        }
    }
    return false;
}

// The detail pane's title names the general on show, whether or not the list shows it.
void GeneralsPage::showGeneral(int row)
{
    shown_ = row;
    context_.ui.分组框5->setTitle(labels_[static_cast<std::size_t>(row)]);
    const GeneralValues& general = edited_[static_cast<std::size_t>(row)];
    const std::array<QSpinBox*, kAttributeCount> boxes = attributeBoxes();
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        showTruly(*boxes[k], general.attributes[k], kAttributeBounds.low, kTypedAttributeCeiling);
    }
    showTruly(*context_.ui.等级属性_编辑框, general.level, 0, kLevelBounds.high);

    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
        showEquipment(slot, generals_[static_cast<std::size_t>(row)].values.equipment[slot], general.equipment[slot]);
    }
    showSkills(general.skills);
}

// A combo offers the slot's catalog items and, when the catalog lacks it, the general's own
// id as loaded, named by its number: never ids of other generals or other saves.
void GeneralsPage::showEquipment(std::size_t slot, std::int64_t loaded, std::int64_t edited)
{
    QComboBox& combo = *equipmentCombos()[slot];
    const QSignalBlocker quiet(combo);
    while (combo.count() > catalogItems_[slot]) {
        combo.removeItem(combo.count() - 1);
    }
    const std::vector<data::CatalogRow> choices = equipmentChoices(catalog(), slot, loaded);
    for (std::size_t i = static_cast<std::size_t>(catalogItems_[slot]); i < choices.size(); ++i) {
        combo.addItem(textOf(choices[i].name), idData(choices[i].id));
    }
    combo.setCurrentIndex(combo.findData(idData(edited)));
    combo.lineEdit()->setCursorPosition(0);  // a name too long for the box shows its start
    fitDropDown(combo);
}

void GeneralsPage::showSkills(const std::vector<std::int64_t>& skills)
{
    QListWidget& list = *context_.ui.武将技能_列表框;
    list.clear();
    for (const std::int64_t id : skills) {
        auto* item = new QListWidgetItem(textOf(catalog().labelOf(data::CatalogColumn::Skill, id)), &list);
        item->setData(Qt::UserRole, idData(id));
    }
    context_.ui.武将技能数量_编辑框->setText(QString::number(list.count()));
    updateButtons();
}

// A save without generals shows none: no values of an earlier save are left on screen.
void GeneralsPage::clearView()
{
    shown_ = -1;
    context_.ui.分组框5->setTitle(QString());
    for (QSpinBox* box : attributeBoxes()) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->setEnabled(false);
    }
    {
        const QSignalBlocker quiet(context_.ui.等级属性_编辑框);
        context_.ui.等级属性_编辑框->clear();
    }
    for (QComboBox* combo : equipmentCombos()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(-1);
        combo->setEnabled(false);
    }
    showSkills({});
}

// ---- Editing ------------------------------------------------------------------------

// The general on show was changed: its row is marked, and the window learns of it.
void GeneralsPage::noteEdit()
{
    markRow(shown_);
    context_.edited();
}

void GeneralsPage::selectGeneral(int row)
{
    if (!context_.state.save || row < 0 || static_cast<std::size_t>(row) >= edited_.size()) {
        return;
    }
    showGeneral(row);
}

// A typed number outside 0..100 becomes the nearer bound at once.
void GeneralsPage::storeAttribute(std::size_t k, int typed)
{
    GeneralValues* general = shownGeneral();
    if (!general) {
        return;
    }
    const auto value = static_cast<int>(kAttributeBounds.clamp(typed));
    if (value != typed) {
        QSpinBox* box = attributeBoxes()[k];
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
    general->attributes[k] = value;
    noteEdit();
    if (value != typed) {
        context_.status(clampNotice(QString::fromStdString(attributeName(k)), QString::number(typed),
                                    QString::number(value), kAttributeBounds));
    }
}

void GeneralsPage::storeEquipment(std::size_t slot, int index)
{
    GeneralValues* general = shownGeneral();
    if (!general || index < 0) {
        return;
    }
    const std::int64_t loaded = generals_[static_cast<std::size_t>(shown_)].values.equipment[slot];
    const auto chosen = chooseEquipment(catalog(), slot, loaded, equipmentCombos()[slot]->itemData(index).toLongLong());
    if (!chosen) {
        context_.refuse(chosen.failure(), PageContext::Voice::Quiet);
        showEquipment(slot, loaded, general->equipment[slot]);
        return;
    }
    general->equipment[slot] = *chosen;
    noteEdit();
}

// 替 needs a skill of the general and one of the pool, 增 one of the pool, each selected
// where the player can see it (a filter that hides the selection clears it).
void GeneralsPage::updateButtons()
{
    Ui::MainWindow& ui = context_.ui;
    const bool general = context_.state.save && shown_ >= 0;
    const bool pool = poolSkill().has_value();
    ui.武将技能替换_按钮->setEnabled(general && pool && selectedSkill().has_value());
    ui.武将技能增加_按钮->setEnabled(general && pool);
    ui.武将技能删除_按钮->setEnabled(general && selectedSkill().has_value());
}

std::optional<std::int64_t> GeneralsPage::poolSkill() const
{
    const QListWidgetItem* picked = selectedItem(*context_.ui.技能池_列表框);
    return picked ? std::optional(skillIdOf(*picked)) : std::nullopt;
}

std::optional<std::size_t> GeneralsPage::selectedSkill() const
{
    const QListWidget& skills = *context_.ui.武将技能_列表框;
    const QListWidgetItem* skill = selectedItem(skills);
    return skill ? std::optional(static_cast<std::size_t>(skills.row(skill))) : std::nullopt;
}

// Shows what an editing operation made of the skills, or why it refused; the selected
// skill stays selected.
void GeneralsPage::takeSkills(GeneralValues& general, const Edited<SkillList>& edited, PageContext::Voice voice)
{
    if (!edited) {
        context_.refuse(edited.failure(), voice);
        return;
    }
    const std::optional<std::size_t> selected = selectedSkill();
    general.skills = *edited;
    noteEdit();
    showSkills(general.skills);
    QListWidget& list = *context_.ui.武将技能_列表框;
    if (selected) {
        list.setCurrentRow(static_cast<int>(*selected));
    }
    list.scrollToBottom();
    if (list.currentItem()) {
        list.scrollToItem(list.currentItem());
    }
}

// 替: the selected skill becomes the selected pool skill.
void GeneralsPage::replaceSkill()
{
    if (GeneralValues* general = shownGeneral()) {
        takeSkills(*general, korvanth::replaceSkill(catalog(), general->skills, selectedSkill(), poolSkill()),
                   PageContext::Voice::Aloud);
    }
}

// 增: the selected pool skill joins the list.
void GeneralsPage::addSkill()
{
    if (GeneralValues* general = shownGeneral()) {
        takeSkills(*general, appendSkill(catalog(), general->skills, poolSkill()), PageContext::Voice::Quiet);
    }
}

// 删: the selected skill leaves the list, unless it is a story skill.
void GeneralsPage::removeSkill()
{
    GeneralValues* general = shownGeneral();
    if (!general) {
        return;
    }
    const std::optional<std::size_t> selected = selectedSkill();
    const Edited<SkillList> shorter = korvanth::removeSkill(catalog(), general->skills, selected);
    takeSkills(*general, shorter, PageContext::Voice::Aloud);
    // The skill that took the removed one's place is selected, so Del goes on down the list.
    if (shorter && selected && !shorter->empty()) {
        context_.ui.武将技能_列表框->setCurrentRow(static_cast<int>(std::min(*selected, shorter->size() - 1)));
    }
}

// A double-click in the pool replaces the selected skill when it may be replaced, and
// otherwise adds the skill.
void GeneralsPage::pickSkillFromPool(QListWidgetItem* picked)
{
    GeneralValues* general = shownGeneral();
    if (general && picked) {
        takeSkills(*general,
                   korvanth::pickSkillFromPool(catalog(), general->skills, selectedSkill(), skillIdOf(*picked)),
                   PageContext::Voice::Quiet);
    }
}

// ---- Saving -------------------------------------------------------------------------

// Generals whose record could not be read whole keep their bytes; the player is told.
bool GeneralsPage::save()
{
    if (!context_.state.save) {
        return false;
    }
    // The reload after the write replaces the page's state, so the writer gets copies.
    const std::vector<GeneralRecord> generals = generals_;
    const std::vector<GeneralValues> edited = edited_;
    std::vector<std::string> notWritten;
    const auto write = [&](SaveImage& image) -> Status {
        auto written = writeGenerals(image, generals, edited);
        if (!written) {
            return written.failure();
        }
        notWritten = std::move(written->notWritten);
        return success();
    };
    if (!context_.commit(write, Change::Generals)) {
        return false;
    }
    if (!notWritten.empty()) {
        context_.tell(QString::fromStdString(notWrittenText(notWritten)));
    }
    return true;
}

}  // namespace korvanth
