// The window's pages, in the order of their tabs: the tab that holds each, and the button
// that writes its edits (none for 说明, which has nothing to save).
#pragma once

// std
#include <array>
#include <cstdint>
#include <string_view>

namespace korvanth {

enum class WindowPage : std::uint8_t { Generals, Party, Office, Other, Inventory, Notes };

struct PageEntry {
    WindowPage page;
    std::string_view tab;         // the objectName of the tab's widget
    std::string_view saveButton;  // the objectName of its 保存 button; empty: nothing to save

    [[nodiscard]] constexpr bool editable() const noexcept { return !saveButton.empty(); }
};

inline constexpr std::array<PageEntry, 6> kPages{{
    {WindowPage::Generals, "武将页", "武将属性保存_按钮"},
    {WindowPage::Party, "队伍页", "队伍保存_按钮"},
    {WindowPage::Office, "编成所页", "编成所武将保存_按钮"},
    {WindowPage::Other, "其他页", "其他保存_按钮"},
    {WindowPage::Inventory, "背包页", "背包保存_按钮"},
    {WindowPage::Notes, "说明页", ""},
}};

[[nodiscard]] constexpr const PageEntry& pageEntry(WindowPage page) noexcept
{
    return kPages[static_cast<std::size_t>(page)];
}

}  // namespace korvanth
