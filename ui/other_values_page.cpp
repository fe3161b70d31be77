#include "ui/other_values_page.h"

// project
#include "edit/limits.h"
#include "edit/other_values.h"
#include "messages/failure_text.h"
#include "ui/value_box.h"

// generated from main_window.ui
#include "ui_main_window.h"

// Qt
#include <QSignalBlocker>

// std
#include <algorithm>
#include <array>

namespace korvanth {

namespace {

struct ValueBox {
    QLineEdit* box;
    Bounds bounds;
    const char* what;                              // as the status line names it
    std::optional<std::int64_t> SaveSummary::*in;  // the value of the save it shows
    SavePart part;
};

std::array<ValueBox, 3> valueBoxes(const Ui::MainWindow& ui)
{
    return {{
        {ui.GOLD_编辑框, kGoldBounds, "金钱", &SaveSummary::gold, SavePart::Gold},
        {ui.练兵值_编辑框, kTrainingBounds, "练兵值", &SaveSummary::training, SavePart::Training},
        {ui.天赋_编辑框, kTalentBounds, "天赋数上限", &SaveSummary::talentLimit, SavePart::TalentLimit},
    }};
}

}  // namespace

OtherValuesPage::OtherValuesPage(PageContext context) : context_(std::move(context))
{
    for (const ValueBox& value : valueBoxes(context_.ui)) {
        acceptDigitsOnly(*value.box);
        value.box->setToolTip(rangeTip(value.bounds));
        value.box->setEnabled(false);  // until a save is open
        connect(value.box, &QLineEdit::textChanged, this, [this, value](const QString& text) {
            const QString clamped = clampedText(text, value.bounds);
            if (clamped != text) {
                const QSignalBlocker quiet(value.box);
                value.box->setText(clamped);
            }
            context_.edited();
            if (clamped != text) {
                context_.status(clampNotice(QString::fromUtf8(value.what), text, clamped, value.bounds));
            }
        });
    }
    context_.ui.其他保存_按钮->setEnabled(false);
    connect(context_.ui.其他保存_按钮, &QPushButton::clicked, this, &OtherValuesPage::save);
}

// A value the save lacks (or holds as anything but an integer) shows an empty box that
// cannot be typed into: there is nothing to write it to, and its tooltip says so.
void OtherValuesPage::show(const SaveSummary& summary, Reload reload)
{
    for (const ValueBox& value : valueBoxes(context_.ui)) {
        const bool edited = boxValue(*value.box) != shown_.*value.in;
        const auto& held = summary.*value.in;
        if (reload != Reload::KeepEdits || !edited || !held) {
            showValue(*value.box, held);
        }
        value.box->setEnabled(held.has_value());
        value.box->setToolTip(held ? rangeTip(value.bounds) : QString::fromStdString(unwritableValueText(value.part)));
    }
    shown_ = summary;
    context_.ui.其他保存_按钮->setEnabled(true);
}

bool OtherValuesPage::hasEdits() const
{
    const auto& boxes = valueBoxes(context_.ui);
    return std::any_of(boxes.begin(), boxes.end(), [this](const ValueBox& value) {
        return value.box->isEnabled() && boxValue(*value.box) != shown_.*value.in;
    });
}

bool OtherValuesPage::save()
{
    if (!context_.state.save) {
        return false;
    }
    const Ui::MainWindow& ui = context_.ui;
    const OtherValues values{
        .gold = boxValue(*ui.GOLD_编辑框),
        .training = boxValue(*ui.练兵值_编辑框),
        .talentLimit = boxValue(*ui.天赋_编辑框),
    };
    const auto write = [values](SaveImage& image) { return writeOtherValues(image, values); };
    return context_.commit(write, Change::OtherValues);
}

}  // namespace korvanth
