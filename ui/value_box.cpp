/*
 * Keeps integer edit boxes and the save's numbers in step. Typed text goes through clampedText,
 * which gives the text to keep, and clampNotice words the change from the typed and kept texts.
 * showValue and boxValue move numbers in and out of a box without clamping them.
 */
#include "ui/value_box.h"

// Qt
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace korvanth {

void acceptDigitsOnly(QLineEdit& box)
{
    box.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &box));
}

QString clampedText(const QString& text, Bounds bounds)
{
    const QString low = QString::number(bounds.low);
    const QString high = QString::number(bounds.high);
    if (text.isEmpty()) {
        return low;
    }
    bool isNumber = false;
    const qlonglong value = text.toLongLong(&isNumber);
    if (!isNumber) {
        // Conversion fails on overflow as well as on stray characters. With bounds 0 to 999999,
        // twenty nines are digits only and give "999999", while a lone "-" gives "0".
        const bool digitsOnly = !text.contains(QRegularExpression(QStringLiteral("[^0-9]")));
        return digitsOnly ? high : low;
    }
    if (value < bounds.low) {
        return low;
    }
    if (value > bounds.high) {
        return high;
    }
    return text;
}

void showValue(QLineEdit& box, std::optional<std::int64_t> value)
{
    const QSignalBlocker quiet(box);
    box.setText(value ? QString::number(*value) : QString());
}

std::optional<std::int64_t> boxValue(const QLineEdit& box)
{
    bool isNumber = false;
    const qlonglong value = box.text().toLongLong(&isNumber);
    return isNumber ? std::optional<std::int64_t>(value) : std::nullopt;
}

QString rangeTip(Bounds bounds)
{
    return QStringLiteral("范围 %1 到 %2").arg(bounds.low).arg(bounds.high);
}

QString clampNotice(const QString& what, const QString& typed, const QString& kept, Bounds bounds)
{
    constexpr qsizetype kLongestShown = 16;
    if (typed.isEmpty()) {
        return QStringLiteral("%1不能为空，已改为 %2").arg(what, kept);
    }
    const QString shown = typed.size() > kLongestShown ? typed.left(kLongestShown) + QStringLiteral("…") : typed;
    const bool high = kept == QString::number(bounds.high);
    // The multi-argument arg fills its places in one pass, so a % in the typed text is not taken
    // for a place marker.
    return QStringLiteral("%1%2为 %3：输入的 %4 已改为 %5")
        .arg(what, high ? QStringLiteral("最多") : QStringLiteral("最少"),
             QString::number(high ? bounds.high : bounds.low), shown, kept);
}

}  // namespace korvanth
