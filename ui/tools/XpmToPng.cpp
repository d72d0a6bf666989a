// Build-time helper: writes the program icon as PNG files for the desktop's
// icon theme. Usage: XpmToPng icon.xpm SIZE out.png [SIZE out.png ...]
// Sizes are whole multiples of the icon's own size, scaled pixel for pixel so
// that the pixel font stays crisp.
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s icon.xpm SIZE out.png [SIZE out.png ...]\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size % icon.width() != 0) {
            std::fprintf(stderr, "size %s is no whole multiple of %d\n", argv[i], icon.width());
            return 2;
        }
        const QImage scaled =
            icon.convertToFormat(QImage::Format_ARGB32)
                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
