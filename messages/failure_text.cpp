/*
 * Makes the player's Chinese messages out of failure codes and the facts that come with them.
 * failureText picks a sentence by FailureKind and fills it from the smaller functions: displayName
 * for the file, systemErrorText for the system's reason, changeName and partName for what was
 * attempted and on what, bytePosition for the place. The texts about built-in names can append a
 * sentence to a failureText result, so each message must stand as a complete sentence. changeName,
 * partName and failureText end in a general wording for a value outside their cases.
 */
#include "messages/failure_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/utf8.h"
#include "edit/other_values.h"
#include "load/equipment_slots.h"
#include "load/load_save.h"

namespace korvanth {

namespace {

struct ErrorText {
    std::errc error;
    const char* text;
};

// The reasons a player meets when a save cannot be read or written.
constexpr std::array<ErrorText, 24> kErrorTexts{{
    {std::errc::no_such_file_or_directory, "没有这个文件或文件夹"},
    {std::errc::permission_denied, "没有权限"},
    {std::errc::operation_not_permitted, "不允许这样操作"},
    {std::errc::no_space_on_device, "磁盘空间不足"},
    {std::errc::read_only_file_system, "所在的磁盘是只读的"},
    {std::errc::io_error, "读写磁盘时出错"},
    {std::errc::is_a_directory, "这是一个文件夹"},
    {std::errc::not_a_directory, "路径中有一部分不是文件夹"},
    {std::errc::filename_too_long, "文件名太长"},
    {std::errc::too_many_symbolic_link_levels, "符号链接的层数太多"},
    {std::errc::too_many_files_open, "打开的文件太多"},
    {std::errc::too_many_files_open_in_system, "系统中打开的文件太多"},
    {std::errc::device_or_resource_busy, "文件正被占用"},
    {std::errc::text_file_busy, "文件正被占用"},
    {std::errc::file_exists, "文件已经存在"},
    {std::errc::cross_device_link, "不能跨磁盘移动文件"},
    {std::errc::file_too_large, "文件太大"},
    {std::errc::resource_unavailable_try_again, "文件暂时无法使用"},
    {std::errc::not_enough_memory, "内存不足"},
    {std::errc::invalid_argument, "参数无效"},
    {std::errc::broken_pipe, "输出已被关闭"},
    {std::errc::bad_file_descriptor, "输出未打开或已被关闭"},
    {std::errc::no_such_device, "没有这个设备"},
    {std::errc::operation_not_supported, "文件系统不支持这项操作"},
}};

// The byte at fault as the player counts: the file's first byte is byte 1 (the editor
// counts from 0). A failure without a position says 0.
std::string bytePosition(const Failure& failure)
{
    // An offset of 3195 gives 3196 and an offset of 0 gives 1, so the 0 for a missing position
    // cannot be confused with a real byte.
    return std::to_string(failure.position ? *failure.position + 1 : 0);
}

// What is wrong with a damaged save, and where: "在第 3196 字节处被截断".
std::string damageText(const Failure& failure)
{
    // failure.detail means something else in each case: a number of surplus bytes for
    // TrailingBytes, a description of the fault for Structure, and nothing that is used for
    // CutShort.
    switch (failure.damage) {
    case Damage::CutShort: return "在第 " + bytePosition(failure) + " 字节处被截断，数据不完整";
    case Damage::TrailingBytes:
        return "存档数据结束后，从第 " + bytePosition(failure) + " 字节起多出 " + failure.detail + " 个字节";
    case Damage::Structure: break;
    }
    return "第 " + bytePosition(failure) + " 字节处的数据结构有误（" + escapedText(failure.detail) + "）";
}

}  // namespace

std::string displayName(const std::filesystem::path& path)
{
    return "“" + utf8Of(path.filename()) + "”";
}

std::string systemErrorText(const std::error_code& error)
{
    // Comparing an error_code with an std::errc asks the error category whether they are
    // equivalent, so a system's own code can match even when its number differs. An unmatched code
    // falls through to its bare number.
    const auto* found = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                                     [&](const ErrorText& entry) { return error == entry.error; });
    if (found != kErrorTexts.end()) {
        return found->text;
    }
    return "系统错误 " + std::to_string(error.value());
}

std::string changeName(Change change)
{
    switch (change) {
    case Change::None: return "修改";
    case Change::OtherValues:
        // Reads exactly three rows of kOtherValueFields; a fourth field would go unnamed until it
        // is added here.
        return std::string(kOtherValueFields[0].name) + "、" + std::string(kOtherValueFields[1].name) + "和" +
               std::string(kOtherValueFields[2].name);
    case Change::Generals: return "武将属性";
    case Change::Party: return std::string(rosterEntry(RosterKind::Party).name);
    case Change::Office: return std::string(rosterEntry(RosterKind::Office).name);
    case Change::Unlock: return "剧情限定武将解锁";
    case Change::Weapons: return "武器栏";
    case Change::Items: return "道具栏";
    case Change::Armours: return "防具栏";
    case Change::Inventory: return "背包";
    case Change::Restore: return "恢复备份";
    }
    return "修改";
}

namespace {

// TooLargeToReopen shifts the limit right by 20 bits, which drops any remainder: a limit of 1.5 MB
// would be told as 1 MB.
static_assert(kMaxSaveFileSize % (1u << 20) == 0, "the size limit is told in whole MB");

// part must have a row in kOtherValueFields, since the result of the search is dereferenced
// directly. partName calls this for Gold, Training and TalentLimit alone, so each of them needs
// its row.
std::string otherValueName(SavePart part)
{
    const auto* field = std::ranges::find(kOtherValueFields, part, &OtherValueField::part);
    return std::string(field->name);
}

}  // namespace

std::string partName(SavePart part)
{
    switch (part) {
    case SavePart::None: return "数据";
    case SavePart::Gold:
    case SavePart::Training:
    case SavePart::TalentLimit: return otherValueName(part);
    case SavePart::Party:
    case SavePart::Office: return std::string(rosterOfPart(part)->name);
    case SavePart::BattleMembers: return "出战成员数据";
    case SavePart::StoryLocks: return "剧情锁定数据";
    case SavePart::Weapons: return "武器栏";
    case SavePart::Items: return "道具栏";
    case SavePart::Armours: return "防具栏";
    case SavePart::General: return "武将数据";
    }
    return "数据";
}

std::string unwritableValueText(SavePart part)
{
    return "存档中没有可写入的" + partName(part) + "（找不到它，或它不是整数），无法修改。";
}

std::string slotName(std::size_t slot)
{
    return slot < kEquipmentSlots ? std::string(equipmentSlot(slot).label) : "装备";
}

std::string attributeName(std::size_t attribute)
{
    static constexpr const char* kNames[] = {"武", "技", "智", "防", "速", "攻"};
    // The six names cover 0 to 5: attribute 3 gives 防, and 6 gives the general 属性.
    return attribute < std::size(kNames) ? kNames[attribute] : "属性";
}

namespace {

// A database file as the archive names it (Data\Skills.rvdata2), with the separator of
// the running system: Data/Skills.rvdata2 on Linux.
std::string entryName(std::string entry)
{
    // Both kinds of slash are replaced, so an entry name with either one, or with a mixture, comes
    // out uniform. The cast is needed because preferred_separator is a wide character on Windows.
    std::ranges::replace(entry, '\\', static_cast<char>(std::filesystem::path::preferred_separator));
    std::ranges::replace(entry, '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return entry;
}

std::string readOnlyReason(const Failure& failure)
{
    // No error code means that the file itself is marked read-only. With a code, a read-only disk
    // is named as such and any other code is put down to missing permission.
    if (!failure.error) {
        return "文件设为只读";
    }
    if (failure.error == std::errc::read_only_file_system) {
        return systemErrorText(failure.error);
    }
    return "当前用户没有写入它的权限";
}

}  // namespace

std::string failureText(const Failure& failure)
{
    // Both texts are made before the kind is looked at. Without a path or an error they come out
    // as “” and 系统错误 0, so a kind added below that uses them needs failure.path and failure.error
    // filled in.
    const std::string file = displayName(failure.path);
    const std::string reason = systemErrorText(failure.error);
    switch (failure.kind) {
    case FailureKind::CannotRead: return "无法读取存档" + file + "：" + reason + "。";
    case FailureKind::NotAFile:
        if (failure.error == std::errc::is_a_directory) {
            return "无法读取存档" + file + "：这是一个文件夹，不是存档文件。";
        }
        return "无法读取存档" + file + "：这不是普通文件（也许是管道或设备），不能作为存档打开。";
    case FailureKind::FileTooLarge: return "无法读取存档" + file + "：文件太大，不是本游戏的存档。";
    case FailureKind::EmptyFile: return "无法读取存档" + file + "：文件是空的。";
    case FailureKind::NotASave: return file + "不是本游戏的存档：其中找不到游戏读取的队伍数据。";
    case FailureKind::PartyNotAnObject:
        return "存档" + file + "中游戏读取的队伍数据不是队伍对象，无法识别其中的金钱、队伍和背包，不能打开。";
    case FailureKind::PartMissing: return "存档中找不到可识别的" + partName(failure.part) + "，未写入任何修改。";
    case FailureKind::PartTruncated: return "存档在" + partName(failure.part) + "处被截断，未写入任何修改。";
    case FailureKind::RecordIncomplete: return "武将“" + failure.detail + "”的数据无法完整识别，未写入任何修改。";
    case FailureKind::ValueNotWritable:
        return "存档中没有可写入的" + partName(failure.part) + "（找不到它，或它不是整数），未写入任何修改。";
    case FailureKind::Overlap:
        return "“" + changeName(failure.change) + "”要改的数据位置互相重叠，无法安全写入，存档未作修改。";
    case FailureKind::WouldBreakSave:
        return "“" + changeName(failure.change) + "”会使存档无法被游戏读取，已拒绝写入，存档保持原样。（第 " +
               bytePosition(failure) + " 字节处的数据结构有误）";
    case FailureKind::SaveBroken:
        return "存档" + file + "已损坏：" + damageText(failure) + "，游戏无法读取它" +
               (failure.change == Change::None ? std::string("。") : std::string("，未写入任何修改。"));
    case FailureKind::ChangedOnDisk:
        return "存档" + file +
               "在打开之后已被改动（也许游戏又存了档）。为免覆盖，未写入修改；请查看重新读取的存档后再修改。";
    case FailureKind::SavedMeanwhile:
        // Three outcomes share this kind. With an error the change stays in the save, and detail
        // names the file holding the other program's save. Without one the other program's save
        // stays in place: detail then names the file with the edited result, or is empty when the
        // change was simply not written.
        if (failure.error) {
            return "存档" + file + "在写入的最后一刻被另一个程序（也许是游戏）改动，且无法换回（" + reason +
                   "）：修改已写入，它保存的存档另存为“" + failure.detail + "”。";
        }
        return "存档" + file + "在写入的最后一刻被另一个程序（也许是游戏）改动。为免覆盖，已保留它保存的存档；" +
               (failure.detail.empty() ? std::string("修改未写入。")
                                       : "修改的结果另存为“" + failure.detail + "”，未替换存档。") +
               "请查看重新读取的存档后再修改。";
    case FailureKind::NotCheckedPutBack:
        return "存档" + file + "替换后无法读回被换下的文件来核对（" + reason +
               "），不知道游戏是否在最后一刻存了档。为免覆盖，已把它换回原处，存档保持原样；修改未写入，修改的结果另存"
               "为“" +
               failure.detail + "”。";
    // detail names the file taken out of the save's place, whereas for NotCheckedPutBack it names
    // the edited result. The swap could not be undone here, so the message must not say that the
    // save is unchanged.
    case FailureKind::NotCheckedKeptBeside:
        return "存档" + file + "替换后无法读回被换下的文件来核对（" + reason +
               "），也无法把它换回：修改已写入存档，被换下的文件留在存档旁，名为“" + failure.detail + "”。" +
               "它是修改前的存档，也可能是游戏在最后一刻保存的存档，请查看后再决定留下哪一个；修改前的存档另有备份。";
    case FailureKind::CannotWrite: return "无法写入存档" + file + "：" + reason + "。存档保持原样。";
    case FailureKind::CannotBackUp: return "无法备份存档" + file + "，未写入任何修改：" + reason + "。";
    case FailureKind::TooLargeToReopen:
        return "“" + changeName(failure.change) + "”会使存档" + file + "超过 " +
               std::to_string(kMaxSaveFileSize >> 20) + " MB，编辑器将无法再打开它，已拒绝写入，存档保持原样。";
    case FailureKind::ReadOnly: return "存档" + file + "是只读的（" + readOnlyReason(failure) + "），未写入任何修改。";
    case FailureKind::HardLinked:
        return "存档" + file + "有 " + failure.detail +
               " 个名字（硬链接）。替换它会让其他名字仍指向旧的存档，因此未写入任何修改。";
    case FailureKind::LockedByAnotherWriter:
        return "存档" + file + "正由另一个程序写入，等待后仍未结束，未写入任何修改。请稍后再试。";
    case FailureKind::HeldByAnotherProgram:
        return "存档" + file +
               "正被另一个程序（也许是游戏）打开占用，不能替换，未写入任何修改。请关闭它或在游戏中离开存档画面后再试。";
    case FailureKind::CannotKeepOwner:
        return "无法让新的存档" + file + "保留原来的所有者（" + reason + "），为免其所有者无法再写入，未写入任何修改。";
    case FailureKind::CannotKeepAttributes:
        // detail is the attribute's name; when it is empty the quotes are left out with it.
        return "无法让新的存档" + file + "保留扩展属性" +
               (failure.detail.empty() ? std::string() : "“" + failure.detail + "”") + "（" + reason +
               "），未写入任何修改。";
    // For this kind and the next two the change is already in the save, so the text has to open
    // with that and must not say 未写入.
    case FailureKind::WrittenNotReadBack: return "修改已写入存档" + file + "，但写入后无法再读取它：" + reason + "。";
    case FailureKind::WrittenNotSynced: return "修改已写入存档" + file + "，但无法确认已存到磁盘上：" + reason + "。";
    case FailureKind::ReplacedNotRemoved:
        return "修改已写入存档" + file + "，但被换下的旧存档“" + failure.detail + "”无法删除（" + reason +
               "）：它是修改前的存档，不再需要时可以自行删除。";
    case FailureKind::NoBackups: return "存档" + file + "还没有任何备份。";
    case FailureKind::NotABackup: return "“" + failure.detail + "”不是存档" + file + "的备份，未恢复任何内容。";
    case FailureKind::CannotWriteOutput: return "无法输出结果：" + reason + "。";
    case FailureKind::MarshalBroken: return "数据结构有误（第 " + bytePosition(failure) + " 字节处），无法读取。";
    case FailureKind::GameDataNotFound:
        return "在文件夹" + file + "中找不到游戏数据（Data 文件夹中的数据库文件或 Game.rgss3a）。";
    case FailureKind::GameDataUnreadable: return "无法读取游戏数据" + file + "：" + reason + "。";
    case FailureKind::GameArchiveBroken:
        return "游戏数据包" + file + "已损坏或不是本游戏的数据包（第 " + bytePosition(failure) + " 字节处）。";
    case FailureKind::GameDataBroken:
        // The position is left out when there is none, where bytePosition alone would print byte
        // 0.
        return "游戏数据“" + entryName(failure.entry) + "”已损坏或不是本游戏的数据" +
               (failure.position ? "（第 " + bytePosition(failure) + " 字节处）" : std::string()) + "。";
    case FailureKind::GameDataMissing:
        return "游戏数据“" + entryName(failure.entry) + "”缺失（" + file + "中没有它）。";
    }
    return "操作失败。";
}

std::string unwritableSaveText(const Failure& failure)
{
    const std::string file = displayName(failure.path);
    // Yields only the predicate, which is set between the file name and the closing clause, so a
    // new case must fit grammatically and bring no full stop.
    const std::string why = [&]() -> std::string {
        switch (failure.kind) {
        case FailureKind::ReadOnly: return "是只读的（" + readOnlyReason(failure) + "）";
        case FailureKind::HardLinked:
            return "有 " + failure.detail + " 个名字（硬链接），替换它会让其他名字仍指向旧的存档";
        default: return "无法写入（" + systemErrorText(failure.error) + "）";
        }
    }();
    return "存档" + file + why + "：可以查看，不能保存。";
}

std::string builtInNamesText(const Failure& reason)
{
    if (reason.kind == FailureKind::GameDataNotFound) {
        return "未找到游戏数据：使用内置名称表";
    }
    return failureText(reason) + "使用内置名称表。";
}

std::string builtInFileText(const GameFileProblem& problem)
{
    // What stands in for each file's names, in kGameDataFiles order.
    static constexpr std::array<const char*, kGameDataFiles.size()> kInstead{
        "武将名称改用内置名称表。", "技能名称改用内置名称表。", "兵器名称改用内置名称表。", "防具名称改用内置名称表。",
        "道具只显示编号（内置名称表中没有道具）。"};
    // problem.file is the index, so the texts must stay in step with kGameDataFiles. A file added
    // there without a text here still compiles and leaves a null pointer in the last place.
    return failureText(problem.reason) + kInstead[static_cast<std::size_t>(problem.file)];
}

std::string leftOutEntryText(const LeftOutEntry& entry)
{
    return "游戏数据“" + std::string(fileNameOf(entry.file)) + "”中 id " + std::to_string(entry.id) +
           " 的名称无法读取，已略去这一项，其余名称照常使用。";
}

std::string notWrittenText(const std::vector<std::string>& generals)
{
    // Repeats are dropped by searching the names kept so far, which preserves the order of first
    // appearance: A, B, A gives A、B.
    std::vector<std::string> names;
    for (const std::string& name : generals) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::string text = "以下武将的数据无法完整识别，未写入：";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : "、") + names[i];
    }
    return text;
}

}  // namespace korvanth
