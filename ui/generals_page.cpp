#include "ui/generals_page.h"

// project
#include "messages/failure_text.h"
#include "write/edit_rules.h"
#include "write/generals.h"
#include "write/limits.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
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

QString textOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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

// The index of the combo's item carrying the id; an id the catalog lacks gets an item of
// its own, named by its number, which stays for every general that has it.
int comboIndexFor(QComboBox& combo, std::int64_t id)
{
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemData(i).toLongLong() == id) {
            return i;
        }
    }
    combo.addItem(QString::number(id), QVariant::fromValue<qlonglong>(id));
    return combo.count() - 1;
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

}  // namespace

GeneralsPage::GeneralsPage(PageContext context) : context_(std::move(context))
{
    Ui::MainWindow& ui = context_.ui;
    const std::array<QSpinBox*, kAttributeCount> boxes = attributeBoxes();
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        QSpinBox* box = boxes[k];
        box->setRange(static_cast<int>(kAttributeBounds.low), kTypedAttributeCeiling);
        // An emptied box counts as 0 once the player leaves it.
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        connect(box, &QSpinBox::valueChanged, this, [this, k](int value) { storeAttribute(k, value); });
    }
    ui.等级属性_编辑框->setRange(0, static_cast<int>(kLevelBounds.high));

    const std::array<QComboBox*, kEquipmentSlots> combos = equipmentCombos();
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
        connect(combos[slot], &QComboBox::currentIndexChanged, this,
                [this, slot](int index) { storeEquipment(slot, index); });
    }

    connect(ui.武将属性_列表框, &QListWidget::currentRowChanged, this, &GeneralsPage::selectGeneral);
    connect(ui.武将技能替换_按钮, &QPushButton::clicked, this, &GeneralsPage::replaceSkill);
    connect(ui.武将技能增加_按钮, &QPushButton::clicked, this, &GeneralsPage::addSkill);
    connect(ui.技能池_列表框, &QListWidget::itemDoubleClicked, this, &GeneralsPage::pickSkillFromPool);
    connect(ui.武将属性保存_按钮, &QPushButton::clicked, this, &GeneralsPage::saveGenerals);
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

void GeneralsPage::show(const LoadedSave& save)
{
    generals_ = save.generals;
    edited_.clear();
    for (const GeneralRecord& general : generals_) {
        edited_.push_back(general.values);
    }

    Ui::MainWindow& ui = context_.ui;
    QListWidget& list = *ui.武将属性_列表框;
    {
        const QSignalBlocker quiet(list);
        list.clear();
        for (const GeneralRecord& general : generals_) {
            auto* row = new QListWidgetItem(textOf(general.name), &list);
            row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(general.position));
        }
        if (!generals_.empty()) {
            list.setCurrentRow(0);
        }
    }
    ui.属性武将数量_编辑框->setText(QString::number(list.count()));

    if (generals_.empty()) {
        clearView();
        return;
    }
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setEnabled(true);
    }
    for (QComboBox* combo : equipmentCombos()) {
        combo->setEnabled(true);
    }
    showGeneral(0);
}

void GeneralsPage::showGeneral(int row)
{
    shown_ = row;
    const GeneralValues& general = edited_[static_cast<std::size_t>(row)];
    const std::array<QSpinBox*, kAttributeCount> boxes = attributeBoxes();
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        showTruly(*boxes[k], general.attributes[k], kAttributeBounds.low, kTypedAttributeCeiling);
    }
    showTruly(*context_.ui.等级属性_编辑框, general.level, 0, kLevelBounds.high);

    const std::array<QComboBox*, kEquipmentSlots> combos = equipmentCombos();
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const QSignalBlocker quiet(combos[slot]);
        combos[slot]->setCurrentIndex(comboIndexFor(*combos[slot], general.equipment[slot]));
    }
    showSkills(general.skills);
}

void GeneralsPage::showSkills(const std::vector<std::int64_t>& skills)
{
    QListWidget& list = *context_.ui.武将技能_列表框;
    list.clear();
    for (const std::int64_t id : skills) {
        auto* item = new QListWidgetItem(textOf(skillName(id)), &list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
    }
    context_.ui.武将技能数量_编辑框->setText(QString::number(list.count()));
}

// A save without generals shows none: no values of an earlier save are left on screen.
void GeneralsPage::clearView()
{
    shown_ = -1;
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
}

void GeneralsPage::storeEquipment(std::size_t slot, int index)
{
    GeneralValues* general = shownGeneral();
    if (!general || index < 0) {
        return;
    }
    general->equipment[slot] = equipmentCombos()[slot]->itemData(index).toLongLong();
}

bool GeneralsPage::listsSkillNamed(const QString& name) const
{
    const QListWidget& skills = *context_.ui.武将技能_列表框;
    for (int i = 0; i < skills.count(); ++i) {
        if (skills.item(i)->text() == name) {
            return true;
        }
    }
    return false;
}

// 替: the selected skill becomes the selected pool skill. Skills below 65 stay where they
// are, and none comes in from the pool.
void GeneralsPage::replaceSkill()
{
    GeneralValues* general = shownGeneral();
    const QListWidgetItem* picked = selectedItem(*context_.ui.技能池_列表框);
    if (!general || !picked) {
        return;
    }
    if (listsSkillNamed(picked->text())) {
        context_.tell(QString::fromUtf8(kDuplicateSkillMessage));
        return;
    }
    QListWidgetItem* skill = selectedItem(*context_.ui.武将技能_列表框);
    if (skill && isMovableSkill(skillIdOf(*skill)) && isMovableSkill(skillIdOf(*picked))) {
        putSkillInPlace(*general, *skill, *picked);
    }
}

// 增: the selected pool skill joins the list while it holds fewer than 50.
void GeneralsPage::addSkill()
{
    GeneralValues* general = shownGeneral();
    const QListWidgetItem* picked = selectedItem(*context_.ui.技能池_列表框);
    if (!general || !picked || general->skills.size() >= static_cast<std::size_t>(kSkillListLimit)) {
        return;
    }
    if (!listsSkillNamed(picked->text()) && isMovableSkill(skillIdOf(*picked))) {
        appendSkill(*general, *picked);
    }
}

// A double-click in the pool replaces the selected skill when it may be replaced, and
// otherwise adds the skill. A name already in the list is never taken, however long the
// list is: a general does not get the same skill twice.
void GeneralsPage::pickSkillFromPool(QListWidgetItem* picked)
{
    GeneralValues* general = shownGeneral();
    if (!general || !picked || listsSkillNamed(picked->text()) || !isMovableSkill(skillIdOf(*picked))) {
        return;
    }
    QListWidgetItem* skill = selectedItem(*context_.ui.武将技能_列表框);
    if (skill && isMovableSkill(skillIdOf(*skill))) {
        putSkillInPlace(*general, *skill, *picked);
    } else if (general->skills.size() < static_cast<std::size_t>(kSkillListLimit)) {
        appendSkill(*general, *picked);
    }
}

void GeneralsPage::putSkillInPlace(GeneralValues& general, QListWidgetItem& skill, const QListWidgetItem& picked)
{
    const int index = skill.listWidget()->row(&skill);
    skill.setText(picked.text());
    skill.setData(Qt::UserRole, picked.data(Qt::UserRole));
    general.skills[static_cast<std::size_t>(index)] = skillIdOf(picked);
}

void GeneralsPage::appendSkill(GeneralValues& general, const QListWidgetItem& picked)
{
    QListWidget& skills = *context_.ui.武将技能_列表框;
    auto* item = new QListWidgetItem(picked.text(), &skills);
    item->setData(Qt::UserRole, picked.data(Qt::UserRole));
    general.skills.push_back(skillIdOf(picked));
    context_.ui.武将技能数量_编辑框->setText(QString::number(skills.count()));
}

// ---- Saving -------------------------------------------------------------------------

// Writes what the player changed of every general, then shows the save as it now is.
// Generals whose record could not be read whole keep their bytes; the player is told.
void GeneralsPage::saveGenerals()
{
    if (!context_.state.save) {
        return;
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
    if (context_.commit(write, Change::Generals) && !notWritten.empty()) {
        context_.tell(QString::fromStdString(notWrittenText(notWritten)));
    }
}

}  // namespace korvanth
