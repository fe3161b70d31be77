// The values of page 其他: gold, training value and talent limit, and the save button that
// writes them.
#pragma once

// project
#include "load/summary.h"
#include "ui/page_context.h"

// Qt
#include <QObject>

namespace korvanth {

class OtherValuesPage final : public QObject {
    Q_OBJECT

public:
    explicit OtherValuesPage(PageContext context);

    // Shows the values of a save just read; with Reload::KeepEdits a box the player changed
    // keeps what was typed.
    void show(const SaveSummary& summary, Reload reload);

    // True when a box holds other than what the save holds.
    [[nodiscard]] bool hasEdits() const;

    // Writes the three values; false when nothing could be written (the player was told).
    bool save();

private:
    PageContext context_;
    SaveSummary shown_;  // the values of the save on show, as read
};

}  // namespace korvanth
