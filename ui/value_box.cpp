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

}  // namespace korvanth
