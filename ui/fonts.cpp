#include "ui/fonts.h"

// Qt
#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace korvanth {

namespace {

// Faces with simplified Chinese glyphs, each list in the order of preference. The first
// sans face is the platform's own interface face.
#ifdef Q_OS_WIN
const QStringList kSansFamilies{QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
                                QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")};
#else
const QStringList kSansFamilies{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
#endif
// Song (serif) faces, as 新宋体 is one.
const QStringList kSongFamilies{QStringLiteral("NSimSun"), QStringLiteral("SimSun"),
                                QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC")};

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

QFont windowFont()
{
    // Every face of the list, installed or not: a missing one is skipped when glyphs are
    // looked up, and the system's default stands in when none is there.
    QFont font;
    font.setFamilies(kSansFamilies + kSongFamilies);
    font.setPointSize(kWindowPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useWindowFonts()
{
    QFont::removeSubstitutions(QStringLiteral("新宋体"));
    QFont::insertSubstitutions(QStringLiteral("新宋体"), installedOf(kSongFamilies) + installedOf(kSansFamilies));
    QApplication::setFont(windowFont());
}

}  // namespace korvanth
