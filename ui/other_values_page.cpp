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
    const OtherValueField& field;
};

// The boxes, in the order of the value table.
std::array<ValueBox, kOtherValueFields.size()> valueBoxes(const Ui::MainWindow& ui)
{
    return {{
        {ui.GOLD_编辑框, kOtherValueFields[0]},
        {ui.练兵值_编辑框, kOtherValueFields[1]},
        {ui.天赋_编辑框, kOtherValueFields[2]},
    }};
}

}  // namespace

OtherValuesPage::OtherValuesPage(PageContext context) : context_(std::move(context))
{
    for (const ValueBox& value : valueBoxes(context_.ui)) {
        acceptDigitsOnly(*value.box);
        value.box->setToolTip(rangeTip(value.field.bounds));
        value.box->setEnabled(false);  // until a save is open
        connect(value.box, &QLineEdit::textChanged, this, [this, value](const QString& text) {
            const QString clamped = clampedText(text, value.field.bounds);
            if (clamped != text) {
                const QSignalBlocker quiet(value.box);
                value.box->setText(clamped);
            }
            context_.edited();
            if (clamped != text) {
                context_.status(clampNotice(
                    QString::fromUtf8(value.field.name.data(), static_cast<qsizetype>(value.field.name.size())), text,
                    clamped, value.field.bounds));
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
        const bool edited = boxValue(*value.box) != shown_.*value.field.loaded;
        const auto& held = summary.*value.field.loaded;
        if (reload != Reload::KeepEdits || !edited || !held) {
            showValue(*value.box, held);
        }
        value.box->setEnabled(held.has_value());
        value.box->setToolTip(held ? rangeTip(value.field.bounds)
                                   : QString::fromStdString(unwritableValueText(value.field.part)));
    }
    shown_ = summary;
    context_.ui.其他保存_按钮->setEnabled(true);
}

bool OtherValuesPage::hasEdits() const
{
    const auto& boxes = valueBoxes(context_.ui);
    return std::any_of(boxes.begin(), boxes.end(), [this](const ValueBox& value) {
        return value.box->isEnabled() && boxValue(*value.box) != shown_.*value.field.loaded;
    });
}

bool OtherValuesPage::save()
{
    if (!context_.state.save) {
        return false;
    }
    OtherValues values;
    for (const ValueBox& value : valueBoxes(context_.ui)) {
        values.*value.field.value = boxValue(*value.box);
    }
    // The index of the very image the commit edits: the save shown, which stays until the commit is done.
    const MarkerIndex& markers = context_.state.save->markers;
    const auto write = [values, &markers](SaveImage& image) { return writeOtherValues(image, markers, values); };
    return context_.commit(write, Change::OtherValues);
}

}  // namespace korvanth
