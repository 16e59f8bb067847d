#include "flash_archive.h"

namespace editor {

void CFlashArchive::Draw(QPainter&, const QRect&, DrawHost& host) {
    // Nothing is painted into the page: the player window shows the movie.
    if (!playerWindow) playerWindow = host.CreatePlayerWindow(Rect(), moviePath);
}

}  // namespace editor
