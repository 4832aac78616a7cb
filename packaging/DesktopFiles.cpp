// kmr-desktop-files: writes the desktop's files of an installed program into
// a folder: the desktop entry that starts the launcher "kelmora", the
// shared-mime-info package of project files and the program's icon as PNG,
// made from the same texts and picture the editor registers for its user.
//
//   kmr-desktop-files OUTPUT_DIR ICON.pic
#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "Fileass.h"
#include "PicText.h"
#include "Pictures.h"
#include "Resource.h"

namespace {

bool Write(const std::string &path, const std::string &bytes) {
    if (kmr::WriteFileAtomically(path, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())) return true;
    std::fprintf(stderr, "kmr-desktop-files: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kmr-desktop-files OUTPUT_DIR ICON.pic\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<uint8_t> text;
    kmr::Picture icon;
    std::string why;
    if (!kmr::ReadWholeFile(argv[2], text, size_t(1) << 20) ||
        !kmr::ParsePicText(std::string_view(reinterpret_cast<const char *>(text.data()), text.size()), icon, &why)) {
        std::fprintf(stderr, "kmr-desktop-files: cannot read the icon %s %s\n", argv[2], why.c_str());
        return 1;
    }
    const QImage image = kmr::ToImage(icon);
    const std::string png = out + "/" + kmr::kIconName + ".png";
    if (image.isNull() || !image.save(QString::fromStdString(png), "PNG")) {
        std::fprintf(stderr, "kmr-desktop-files: cannot write %s\n", png.c_str());
        return 1;
    }
    const bool ok = Write(out + "/" + kmr::kDesktopEntryName, kmr::DesktopEntryText("kelmora %f")) &&
                    Write(out + "/" + kmr::kMimePackageName, kmr::MimePackageText());
    return ok ? 0 : 1;
}
