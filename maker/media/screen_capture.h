// Still pictures of the screen for the video page's capture list: the whole screen saved as a
// JPEG file that the capture list shows and the editor takes as a picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace maker {

// Where screen pictures come from: the primary screen, unless a test installed its own source
// (an empty function puts the screen back). Answers the previous source.
using ScreenGrab = std::function<QImage()>;
ScreenGrab SetScreenGrab(ScreenGrab grab);

// The whole primary screen; a null picture when the screen cannot be read (no screen, or a
// session that does not hand out its pixels).
QImage GrabScreen();

// Saves a picture of the screen as "{GUID}.jpg" in folder (created when missing) and answers
// its path; empty when the screen cannot be read or the file cannot be written.
QString CaptureScreenTo(const QString& folder);

}  // namespace maker
