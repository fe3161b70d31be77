#include "ui/paths.h"

// Qt
#include <QDir>
#include <QFile>

namespace korvanth {

// Windows paths are UTF-16; elsewhere a path is bytes in the locale's encoding, which
// QFile knows how to produce.
std::filesystem::path toPath(const QString& file)
{
#ifdef _WIN32
    return std::filesystem::path(file.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(file).toStdString());
#endif
}

QString toQString(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

QString displayPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(toQString(path));
}

}  // namespace korvanth
