// korvanth-save party FILE CODE... and office FILE CODE...: a roster set whole, as pages 队伍
// and 编成所 set it.

#include "edit/rosters.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// One class serves both subcommands: party_, fixed at construction, picks the name, the roster
// read, the checks and the write. Every choice on it must stay in step, or one roster would be
// checked and the other written.
class Roster final : public SaveCommand {
public:
    explicit Roster(bool party) : party_(party) {}

    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub = party_ ? addSaveCommand(app, "party", "Set the party as page 队伍 does.", save_)
                           : addSaveCommand(app, "office", "Set the formation office as page 编成所 does.", save_);
        // Codes are kept as text so that parseInteger words the refusal. The option is not
        // required, so a command without codes reaches runOn with an empty list.
        sub->add_option("CODES", codes_, "the members' codes, in order");
        return sub;
    }

private:
    Ran runOn(Output& output, const LoadedSave& save) override
    {
        const auto& roster = party_ ? save.rosters.party : save.rosters.office;
        std::vector<int> parsed;
        for (const auto& code : codes_) {
            const auto value = parseInteger("武将代码", code, kIdBounds);
            if (!value) {
                // One bad code ends the command here, before commitAndPrint is reached, so a list
                // is never applied in part.
                return value.failure();
            }
            parsed.push_back(static_cast<int>(*value));  // within kIdBounds: an int holds it
        }
        // The new members are built from the codes together with the present ones; a roster that
        // was not read counts as having none.
        const auto members = membersForCodes(parsed, roster ? roster->values : Members{});
        // checkRoster compares the present members with the new ones, so it runs only when the
        // roster was read. Otherwise control goes straight on to the write.
        if (roster) {
            const auto part = party_ ? SavePart::Party : SavePart::Office;
            if (const auto verdict = checkRoster(*save.catalog, part, roster->values, members); !verdict) {
                return stopFor(verdict.failure());
            }
        }
        return commitAndPrint(
            output, save, party_ ? Change::Party : Change::Office,
            [&](SaveImage& image) {
                return party_ ? writeParty(image, save.rosters, members) : writeOffice(image, save.rosters, members);
            },
            [&](const LoadedSave& written) {
                // The JSON is built from the save handed back after the commit, not from members,
                // so it shows what that save holds.
                return membersJson(*written.catalog, party_ ? written.rosters.party : written.rosters.office);
            });
    }

    bool party_;
    std::vector<std::string> codes_;
};

}  // namespace

std::unique_ptr<Command> partyCommand()
{
    return std::make_unique<Roster>(true);
}

std::unique_ptr<Command> officeCommand()
{
    return std::make_unique<Roster>(false);
}

}  // namespace korvanth::tool
