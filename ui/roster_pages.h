// Pages 队伍 and 编成所 (the rosters), the unlock button of page 其他, and the weapon
// panel kept below the window's lower edge.
#pragma once

// project
#include "ui/page_context.h"

// Qt
#include <QObject>

namespace korvanth {

class RosterPages final : public QObject {
    Q_OBJECT

public:
    explicit RosterPages(PageContext context);

    // Shows a save just read; unsaved edits are dropped.
    void show(const LoadedSave& save);

private:
    PageContext context_;
};

}  // namespace korvanth
