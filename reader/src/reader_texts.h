// The reader's own texts in simplified Chinese, traditional Chinese and English, chosen by the
// system's default language.
#pragma once

#include <QString>

namespace reader {

enum class Text {
    WindowTitle,
    Library,
    Open,
    OpenTitle,
    OpenFilter,
    Previous,
    Next,
    GoToPage,
    Find,
    FindNext,
    FontSize,
    FontSizeLabel,
    BookFontSize,
    DevicePages,
    DevicePagesTip,
    ZoomIn,
    ZoomOut,
    ZoomFit,
    PauseMusic,
    Mute,
    FullScreen,
    KindText,
    KindPictures,
    KindMagazine,
    KindFlash,
    KindDamaged,
    FileMissing,
    NameAmbiguous,
    NotABook,
    Damaged,
    UnknownKind,
    NoScratch,
    LibraryMissing,
    NotFound,
    PageOf,
    CoverPage,
    BackCoverPage,
    EmptyLibrary,
    NoAuthor,
    ActionOpen,
    ActionShowInFolder,
    ActionExport,
    ActionSend,
    ExportTitle,
    Exported,
    ExportFailed,
    Sent,
    NoDevice,
    SendFailed,
};

// The text in the language of the system (read anew at every call).
QString Tr(Text text);

}  // namespace reader
