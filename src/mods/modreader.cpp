/*
 * Turns a picked file into a Mod: a patch is applied to the image and read back as its difference
 * from the image, and anything else goes to the mod-file reader.
 */
#include "mods/modreader.h"

#include "core/gameimage.h"
#include "files/patch.h"

#include <QFileInfo>

namespace ModReader {

bool read(const QString& path, const QByteArray& image, Release release, Mod* mod, QVector<ModFile::Problem>* problems)
{
    problems->clear();
    QByteArray bytes;
    QString error;
    if (!GameImage::readFile(path, &bytes, &error)) {
        problems->append(ModFile::Problem{path, 0, 0, error});
        return false;
    }
    if (!Patch::detect(bytes))
        return ModFile::read(bytes, path, mod, problems);
    QByteArray target;
    if (!Patch::apply(bytes, image, &target, &error)) {
        problems->append(ModFile::Problem{path, 0, 0, error});
        return false;
    }
    *mod = Mod::between(release, image, target);
    mod->path = path;
    return true;
}

} // namespace ModReader
