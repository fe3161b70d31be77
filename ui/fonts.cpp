#include "ui/fonts.h"

// Qt
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace korvanth {

namespace {

// Fonts with simplified Chinese glyphs: Song (serif) faces, as 新宋体 is one, then sans.
const QStringList kSongFamilies{
    QStringLiteral("NSimSun"),
    QStringLiteral("SimSun"),
    QStringLiteral("Noto Serif CJK SC"),
    QStringLiteral("Source Han Serif SC"),
};
const QStringList kSansFamilies{
    QStringLiteral("Microsoft YaHei"),     QStringLiteral("Noto Sans CJK SC"),  QStringLiteral("Source Han Sans SC"),
    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
};

QStringList installedOf(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            found << family;
        }
    }
    return found;
}

}  // namespace

void installChineseFonts()
{
    const QStringList song = installedOf(kSongFamilies);
    const QStringList sans = installedOf(kSansFamilies);
    QFont::insertSubstitutions(QStringLiteral("新宋体"), song + sans);
    if (sans.isEmpty() && song.isEmpty()) {
        return;
    }
    // The default font first for Latin text; Chinese glyphs come from the next family
    // that has them.
    QFont font = QApplication::font();
    font.setFamilies(QStringList{font.family()} + sans + song);
    QApplication::setFont(font);
}

}  // namespace korvanth
