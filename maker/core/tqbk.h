// The book project: everything about the book being made that the page editor does not hold,
// its description file and its draft archive.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace maker {

// One picture collected for the book.
struct TTagInfo {
    QString PicName;         // full path
    std::int32_t Rotate = 0;  // degrees, 0–359
};

class TQBK {
public:
    // Book kinds.
    static constexpr std::uint8_t kMagazine = 0;
    static constexpr std::uint8_t kTextBook = 1;
    static constexpr std::uint8_t kFlashBook = 2;
    static constexpr std::uint8_t kPictureBook = 3;

    // Results of SaveDescription.
    static constexpr int kNoPictures = 0;
    static constexpr int kWritten = 1;
    static constexpr int kNoPictureLeft = 2;
    static constexpr int kRefusedExisting = 3;
    static constexpr int kWriteFailed = 7;

    // workDir is the program's Tmp1Dir (ending in '/'): deleted with everything in it when it
    // exists, then created again empty.
    TQBK(std::uint8_t kind, const QString& workDir);

    const QString& BookName() const { return bookName_; }
    const QString& AuthorName() const { return authorName_; }
    std::int32_t SortOne() const { return sortOne_; }
    std::int32_t SortTwo() const { return sortTwo_; }
    const QString& Memo() const { return memo_; }
    std::uint8_t Kind() const { return kind_; }
    std::uint8_t Step() const { return step_; }
    const std::vector<TTagInfo>& Pictures() const { return pictures_; }
    const QString& Background() const { return background_; }
    const QString& Cover() const { return cover_; }
    const QString& BackCover() const { return backCover_; }  // never set, written empty
    const QString& Music() const { return music_; }
    std::uint8_t Style() const { return style_; }  // always 0
    const QString& WorkDir() const { return workDir_; }
    const QString& FlashMovie() const { return flashMovie_; }

    void SetBookName(const QString& value) { bookName_ = value; }
    void SetAuthorName(const QString& value) { authorName_ = value; }
    void SetSortOne(std::int32_t value) { sortOne_ = value; }
    void SetSortTwo(std::int32_t value) { sortTwo_ = value; }
    void SetMemo(const QString& value) { memo_ = value; }
    void SetBackground(const QString& value) { background_ = value; }
    void SetCover(const QString& value) { cover_ = value; }
    void SetMusic(const QString& value) { music_ = value; }
    void SetFlashMovie(const QString& value) { flashMovie_ = value; }
    void SetStep(std::uint8_t step) { step_ = step; }

    // Music when that file exists, else the empty text.
    QString GetMusic() const;

    // Appends the picture with rotation 0; its index, or −1 when the file does not exist.
    int AddPicture(const QString& path);
    // False when index is outside the list.
    bool DeletePicture(int index);
    // Adds degrees (negative turns the other way) to the entry's rotation and returns the new
    // angle in 0–359; −1 when the index is outside the list, the file no longer exists or it is
    // not a picture by its extension.
    int RotatePicture(int index, int degrees);
    // Swap with the entry before / after; false at the ends, with one entry, or out of range.
    bool MovePictureUp(int index);
    bool MovePictureDown(int index);
    // A copy of the entry; nothing for an index outside the list.
    std::optional<TTagInfo> GetPictureInfo(int index) const;

    // Writes the description XML (encoding by the system's default language: "big5", "gb2312",
    // else "UTF-8"; characters the encoding cannot hold as character references) listing the
    // pictures whose files still exist. kNoPictures when the list is empty; kRefusedExisting when
    // refuseExisting is set and path exists; kNoPictureLeft when no listed file exists;
    // kWritten; kWriteFailed on any failure (an old file at path is then left as it was).
    int SaveDescription(const QString& path, bool refuseExisting) const;

    // Writes the description into WorkDir as the target's file name with ".XML" for extension
    // (whatever that gives), then zips every file of WorkDir into target. True when the archive
    // was written.
    bool PackDraft(const QString& target) const;

private:
    bool ValidIndex(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < pictures_.size();
    }

    QString bookName_;
    QString authorName_;
    std::int32_t sortOne_ = 0;
    std::int32_t sortTwo_ = 0;
    QString memo_;
    std::uint8_t kind_ = 0;
    std::uint8_t step_ = 0;
    std::vector<TTagInfo> pictures_;
    QString background_;
    QString cover_;
    QString backCover_;
    QString music_;
    std::uint8_t style_ = 0;
    QString workDir_;
    QString flashMovie_;
};

}  // namespace maker
