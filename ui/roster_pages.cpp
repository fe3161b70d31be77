#include "ui/roster_pages.h"

// project
#include "ui/value_box.h"

// generated from main_window.ui
#include "ui_main_window.h"

namespace korvanth {

RosterPages::RosterPages(PageContext context) : context_(std::move(context))
{
    context_.ui.武器栏_列表框->setColumnWidth(0, 80);  // 名称
    context_.ui.武器栏_列表框->setColumnWidth(1, 40);  // 数量
}

void RosterPages::show(const LoadedSave& save)
{
    showValue(*context_.ui.队伍武将数量_编辑框, save.summary.partyCount);
    showValue(*context_.ui.编成所武将数量_编辑框, save.summary.officeCount);
}

}  // namespace korvanth
