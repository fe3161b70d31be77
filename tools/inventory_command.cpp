// korvanth-save inventory FILE KIND ID=QUANTITY... (and weapons FILE ID=QUANTITY...): one list
// of the inventory set whole, as page 背包 sets it.

#include "edit/rosters.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

Change inventoryChange(InventoryKind kind)
{
    switch (kind) {
    case InventoryKind::Items: return Change::Items;
    case InventoryKind::Armours: return Change::Armours;
    case InventoryKind::Weapons: break;
    }
    return Change::Weapons;
}

// Sets one Hash of the inventory to exactly the entries given; ID=0 leaves an entry out,
// as a count of 0 takes a row out in the window.
Ran setInventory(Output& output, const SaveArgument& file, const std::string& kindName,
                 const std::vector<std::string>& args)
{
    const auto kind = inventoryKindNamed(kindName);
    if (!kind) {
        return Stop{"背包只有 weapons、armours 和 items 三栏：" + kindName};
    }
    std::vector<WeaponStock> stock;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            return Stop{"背包参数的格式是 ID=数量：" + arg};
        const auto id = parseInteger("ID", arg.substr(0, eq), kIdBounds);
        if (!id) {
            return id.failure();
        }
        // A count outside 1..99 is the editing rules' to refuse, in their words; one the save
        // cannot hold is refused here.
        const auto quantity = parseInteger("数量", arg.substr(eq + 1), kIntegerBounds);
        if (!quantity) {
            return quantity.failure();
        }
        if (*quantity != 0) {
            stock.push_back({*id, *quantity});
        }
    }
    const auto save = open(file);
    if (!save) {
        return save.failure();
    }
    if (const auto& held = inventoryOf(save->rosters, *kind)) {
        if (const auto verdict = checkInventory(*save->catalog, *kind, held->weapons, stock); !verdict) {
            return stopFor(verdict.failure());
        }
    }
    return commitAndPrint(
        output, *save, inventoryChange(*kind),
        [&](SaveImage& image) { return writeInventory(image, save->rosters, *kind, stock); },
        [&](const LoadedSave& written) {
            return inventoryJson(*written.catalog, *kind, inventoryOf(written.rosters, *kind));
        });
}

class Inventory final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub = addSaveCommand(app, "inventory", "Set one list of the inventory as page 背包 does.", save_);
        sub->add_option("KIND", kind_, "weapons, armours or items")->required();
        sub->add_option("ENTRIES", entries_, "ID=QUANTITY ..., the whole list (QUANTITY 0 leaves ID out)");
        return sub;
    }

    Ran run(Output& output) override { return setInventory(output, save_, kind_, entries_); }

private:
    SaveArgument save_;
    std::string kind_;
    std::vector<std::string> entries_;
};

class Weapons final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub = addSaveCommand(app, "weapons", "The same as `inventory FILE weapons`.", save_);
        sub->add_option("WEAPONS", entries_, "ID=QUANTITY ...");
        return sub;
    }

    Ran run(Output& output) override { return setInventory(output, save_, "weapons", entries_); }

private:
    SaveArgument save_;
    std::vector<std::string> entries_;
};

}  // namespace

std::unique_ptr<Command> inventoryCommand()
{
    return std::make_unique<Inventory>();
}

std::unique_ptr<Command> weaponsCommand()
{
    return std::make_unique<Weapons>();
}

}  // namespace korvanth::tool
