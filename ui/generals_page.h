// Page 武将: the general list, one general's attributes, equipment and skills, and the
// save button that writes every general back.
#pragma once

// project
#include "ui/page_context.h"

// Qt
#include <QObject>

// std
#include <array>

class QSpinBox;

namespace korvanth {

class GeneralsPage final : public QObject {
    Q_OBJECT

public:
    explicit GeneralsPage(PageContext context);

    // Shows a save just read; unsaved edits are dropped.
    void show(const LoadedSave& save);

    // Once a save is open, its generals' attributes can be typed.
    void enableAttributeBoxes();

private:
    // The six attribute boxes, in the order 武 技 智 防 速 攻; not the level.
    [[nodiscard]] std::array<QSpinBox*, 6> attributeBoxes() const;

    PageContext context_;
};

}  // namespace korvanth
