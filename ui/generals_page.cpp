#include "ui/generals_page.h"

// project
#include "write/limits.h"

// generated from main_window.ui
#include "ui_main_window.h"

namespace korvanth {

GeneralsPage::GeneralsPage(PageContext context) : context_(std::move(context))
{
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setRange(static_cast<int>(kAttributeBounds.low), static_cast<int>(kAttributeBounds.high));
    }
    // A level of 0 in a save can be shown; the box is never typed into.
    context_.ui.等级属性_编辑框->setRange(0, static_cast<int>(kLevelBounds.high));
}

void GeneralsPage::show(const LoadedSave& /*save*/)
{
}

void GeneralsPage::enableAttributeBoxes()
{
    for (QSpinBox* attribute : attributeBoxes()) {
        attribute->setEnabled(true);
    }
}

std::array<QSpinBox*, 6> GeneralsPage::attributeBoxes() const
{
    const Ui::MainWindow& ui = context_.ui;
    return {ui.武属性_编辑框, ui.技属性_编辑框, ui.智属性_编辑框, ui.防属性_编辑框, ui.速属性_编辑框, ui.攻属性_编辑框};
}

}  // namespace korvanth
