// korvanth-save catalog [FILE] [--game FOLDER]: the names a save is shown and edited with.

#include "data/name_tables.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// Every column of the catalog, rows of id and name as the window lists them; generals
// with the code the party and office commands take.
ordered_json catalogJson(const data::Catalog& catalog)
{
    using data::CatalogColumn;
    ordered_json out = {{"names", namesJson(catalog)}};
    for (std::size_t c = 0; c < data::kCatalogColumnCount; ++c) {
        const auto column = static_cast<CatalogColumn>(c);
        ordered_json rows = ordered_json::array();
        for (const auto& row : catalog.column(column)) {
            ordered_json entry = {{"id", row.id}, {"name", catalog.label(column, row)}};
            if (column == CatalogColumn::General)
                entry["code"] = data::codeForGameId(row.id);
            rows.push_back(std::move(entry));
        }
        out[std::string(columnKey(column))] = std::move(rows);
    }
    return out;
}

class Catalog final : public SaveCommand {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub =
            addGame(app.add_subcommand(
                        "catalog",
                        "Print the names FILE is shown and edited with (or the game folder's, or the built-in ones)."),
                    save_);
        sub->add_option("FILE", save_.file, "the save");
        return sub;
    }

    // Without a save, the game folder's names, or the built-in ones.
    Ran run(Output& output) override
    {
        if (save_.file.empty()) {
            return output.print(catalogJson(*chooseCatalog(save_)));
        }
        return SaveCommand::run(output);
    }

private:
    Ran runOn(Output& output, const LoadedSave& save) override { return output.print(catalogJson(*save.catalog)); }
};

}  // namespace

std::unique_ptr<Command> catalogCommand()
{
    return std::make_unique<Catalog>();
}

}  // namespace korvanth::tool
