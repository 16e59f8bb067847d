// SaveProject and OpenProject: the control's whole book in a document file and back.
#include <QFileInfo>
#include <utility>

#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/document_file.h"
#include "document/flash_archive.h"
#include "document/text_box_archive.h"

namespace editor {

std::int32_t CQBKMakerCtlCtrl::SaveProject(const QString& path) {
    projectError_.clear();
    try {
        DocumentFileExtras extras;
        extras.bookType = bookType_;
        if (libraryModule_) extras.libraryPath = QFileInfo(libraryModule_->fileName()).absoluteFilePath();
        for (int i = 0; i < document_.PageCount() && flashBookMovie_ != nullptr; ++i) {
            const int at = document_.pages[static_cast<std::size_t>(i)]->IndexOf(flashBookMovie_);
            if (at >= 0) {
                extras.bookMoviePage = i;
                extras.bookMovieObject = at;
            }
        }
        // What is being typed goes into the file as it stands; the editor stays open (an
        // autosave in the middle of a sentence must not interrupt it).
        CTextBoxArchive* typing =
            editor_ != nullptr && !editor_->isHidden() ? editor_->Box() : nullptr;
        QString kept;
        if (typing != nullptr) {
            kept = typing->textPart.text;
            typing->textPart.text = editor_->CommittedText();
        }
        const bool written = WriteDocumentFile(path, document_, extras, &projectError_);
        if (typing != nullptr) typing->textPart.text = std::move(kept);
        return written ? 1 : 0;
    } catch (...) {
        projectError_ = QStringLiteral("the book could not be written");
        return 0;
    }
}

std::int32_t CQBKMakerCtlCtrl::OpenProject(const QString& path) {
    projectError_.clear();
    try {
        BookDocument read;
        DocumentFileExtras extras;
        if (!ReadDocumentFile(path, read, extras, &projectError_)) return 0;

        // The book in hand goes, as at MakeQBK, but the scratch files of other calls stay.
        ClearHistory();
        DeleteAllPages();
        previewPage_.reset();
        document_ = std::move(read);
        bookType_ = extras.bookType;
        if (!HasLibrary() && !extras.libraryPath.isEmpty()) {
            auto library = std::make_unique<QLibrary>(extras.libraryPath);
            if (library->load()) libraryModule_ = std::move(library);
        }
        if (extras.bookMoviePage >= 0) {
            flashBookMovie_ = static_cast<CFlashArchive*>(
                document_.pages[static_cast<std::size_t>(extras.bookMoviePage)]
                    ->objects[static_cast<std::size_t>(extras.bookMovieObject)]
                    .get());
        }
        // The page the book was saved on is shown again (page 0 for a book saved while a
        // preview was shown); showing it makes its player windows.
        const int current = document_.currentIndex >= 0 ? document_.currentIndex : 0;
        document_.currentIndex = -1;
        if (GotoPage(current) != current) {
            RebuildBackground();
            RepaintAll();
        }
        ClearHistory();
        return 1;
    } catch (...) {
        projectError_ = QStringLiteral("the book could not be read");
        return 0;
    }
}

}  // namespace editor
