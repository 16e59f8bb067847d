/* ombrevix.h -- the container library's one public header: write, read and edit .qbk books.
 *
 * Strings are NUL-terminated UTF-16 (char16_t) owned by the caller for the duration of the
 * call. Results are ints: 1 success, 0 failure, unless a line below says otherwise. File errors
 * are reported by the library itself through its message presenter (caption "Tolvo QBK").
 *
 * Paths are file names as bytes: well-formed UTF-8 as usual, and each byte of a name that is
 * not UTF-8 as the lone surrogate U+DC00 + byte (the surrogate-escape form), so any name the file
 * system gives reaches the same file. Every file the library writes (books, copies, unpacked
 * files and pictures) is written beside its target and put in place only when whole: a failed
 * call leaves a file that was there byte for byte, and nothing beside it. A target that is a
 * symbolic link is written through (the file it names is replaced, with its permissions); a
 * target that is a folder is refused.
 */
#ifndef OMBREVIX_H
#define OMBREVIX_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(OMBREVIX_BUILDING)
#define OMBREVIX_API __attribute__((visibility("default")))
#else
#define OMBREVIX_API
#endif

/* Material types of the header. */
#define OMBREVIX_MATERIAL_PICTURES 2
#define OMBREVIX_MATERIAL_TEXT 3
#define OMBREVIX_MATERIAL_SINGLE_FILE 4

/* Message-box type bits passed to a presenter (Windows values). */
#define OMBREVIX_MB_OK 0x00000000u
#define OMBREVIX_MB_ICONWARNING 0x00000030u

/* Shows one message box for the library; returns the button pressed (1 = OK). */
typedef int (*OmbrevixMessagePresenter)(void* context, const char16_t* caption,
                                        const char16_t* text, unsigned type);

/* Installs the host's presenter for the library's messages; null restores the default, which
 * writes "caption: text" to stderr. */
OMBREVIX_API void OmbrevixSetMessagePresenter(OmbrevixMessagePresenter presenter, void* context);

/* --- Single-file books --- */

/* Wraps sourcePath into the book bookPath (replaced). Low bytes of bookType and materialType go
 * to the header; author and bookName may be null. Material type 4 enciphers the first 2048
 * bytes and needs a source of at least 2048 bytes. 1 written; 0 on failure. */
OMBREVIX_API int TarSingleFile(const char16_t* sourcePath, const char16_t* bookPath, int bookType,
                               const char16_t* author, const char16_t* bookName, int materialType);

/* Writes the file embedded in bookPath to outputPath (replaced). 1 written; 0 on failure or a
 * wrong signature (then no output file is created). */
OMBREVIX_API int UnTarSingleFile(const char16_t* bookPath, const char16_t* outputPath);

/* --- Picture books (one book is assembled at a time, from one thread) --- */

/* Empties the pending picture list. Always 1 (callers ignore the result). */
OMBREVIX_API int StartTarJpg(void);
/* Appends a picture (at least 1024 bytes, checked by TarJpg) to the pending list. 1; 0 when it
 * cannot be opened. */
OMBREVIX_API int AddJpgFile(const char16_t* picturePath);
/* Writes bookPath (replaced) from the pending list, which stays; cover, back cover and music
 * (when musicType is nonzero) that do not open are left out. 1; 0 for an empty list, a picture
 * that is missing or shorter than 1024 bytes, or a write failure (then a book that was there
 * stays as it was). */
OMBREVIX_API int TarJpg(const char16_t* bookPath, const char16_t* author, const char16_t* bookName,
                        const char16_t* coverPath, const char16_t* backCoverPath, int bookType,
                        int readDirection, int musicType, const char16_t* musicPath);
/* Picture book: pictures first .. first + count - 1 go to "~TolvoSwap<n>.swp" in the folder
 * output, 1; text book: count bytes of the stored text from byte offset first go to the file
 * output in the reader's Chinese code page, the bytes read. 0 on failure or a damaged book. */
OMBREVIX_API int GetData(const char16_t* bookPath, const char16_t* output, int first, int count);
/* As GetData, but a text book's text is written as UTF-16LE after FF FE. */
OMBREVIX_API int NewGetData(const char16_t* bookPath, const char16_t* output, int first,
                            int count);

/* --- Text books --- */

/* Writes bookPath (replaced) from a UTF-16 (FF FE), UTF-8 (EF BB BF) or GBK/Big5 text file with
 * its attributes; pictures and music that do not open are left out (a failing half drops its
 * partner). 1; 0 when the text or the book cannot be opened or written (then a book that was
 * there stays as it was). */
OMBREVIX_API int TarTxtFile(const char16_t* textPath, const char16_t* bookPath,
                            const char16_t* bookName, const char16_t* author,
                            const char16_t* fontName, int bookType, int readDirection,
                            int displayMode, int fontSize, int traditionalFlag, int lineSpace,
                            int characterSpace, const char16_t* coverPath,
                            const char16_t* backCoverPath, const char16_t* backgroundLeftPath,
                            const char16_t* backgroundRightPath, int musicType,
                            const char16_t* musicPath);
/* As TarTxtFile, but the text keeps its byte-order mark and only bit 0 of displayMode is kept. */
OMBREVIX_API int TareBOOKTxtFile(const char16_t* textPath, const char16_t* bookPath,
                                 const char16_t* bookName, const char16_t* author,
                                 const char16_t* fontName, int bookType, int readDirection,
                                 int displayMode, int fontSize, int traditionalFlag,
                                 int lineSpace, int characterSpace, const char16_t* coverPath,
                                 const char16_t* backCoverPath,
                                 const char16_t* backgroundLeftPath,
                                 const char16_t* backgroundRightPath, int musicType,
                                 const char16_t* musicPath);
/* Copies the font name and its NUL into fontName (at least 50 characters). 1; 0 when the book
 * is unreadable, damaged or no text book (as every text attribute below). */
OMBREVIX_API int GetFontName(const char16_t* bookPath, char16_t* fontName);
/* Stores the font size. 1; 0 on failure. */
OMBREVIX_API int GetFontSize(const char16_t* bookPath, int* fontSize);
/* Stores the line spacing. 1; 0 on failure. */
OMBREVIX_API int GetLineSpace(const char16_t* bookPath, int* lineSpace);
/* Stores the character spacing. 1; 0 on failure. */
OMBREVIX_API int GetCharacterSpace(const char16_t* bookPath, int* characterSpace);
/* The display mode of a version 104 or 105 book; 0 for older books and on failure. */
OMBREVIX_API int GetDispMode(const char16_t* bookPath);
/* Replaces the book name (at most 99 characters), category, font size, display mode and both
 * spacings in place. 1; 0 when the file is no readable text book (then nothing is written). */
OMBREVIX_API int SetTxtParamter(const char16_t* bookPath, const char16_t* bookName, int fontSize,
                                int displayMode, int characterSpace, int lineSpace,
                                int bookType);
/* Replaces both spacings in place. 1; 0 when the file is no readable text book. */
OMBREVIX_API int ChangeSpace(const char16_t* bookPath, int characterSpace, int lineSpace);

/* The text colour, a Windows colour value (0x00BBGGRR), in the text parameter block's field that
 * books are written with as -1: -1 means no colour was chosen (readers use their own ink).
 * SetTextColor stores colorRef (a negative value: none) in place; 1, 0 when the file is no
 * readable text book. GetTextColor stores it; 1, 0 on failure. */
OMBREVIX_API int GetTextColor(const char16_t* bookPath, int* colorRef);
OMBREVIX_API int SetTextColor(const char16_t* bookPath, int colorRef);

/* --- Copies for the reading device --- */

/* Copies a book to newPath (replaced); a text book gets the page index of the device's font
 * sizes 24, 26 and 38 before its text (an indexed book is copied unchanged, and a text book is
 * never copied onto its own path, compared without regard to case). 1 copied or nothing to
 * do; 0 when the book cannot be read, is damaged, or the copy fails (then a file that was there
 * stays as it was). */
OMBREVIX_API int CopyQBKFile(const char16_t* existingPath, const char16_t* newPath);

/* --- Header queries and edits (every query reads the header anew; "fail" = unreadable) --- */

/* Copies the book name and its NUL into name (at least 100 characters). 1; fail 0. */
OMBREVIX_API int GetBookName(const char16_t* bookPath, char16_t* name);
/* Copies the author and its NUL into author (at least 40 characters). 1; fail 0. */
OMBREVIX_API int GetAutorName(const char16_t* bookPath, char16_t* author);
/* The reading direction flag (0 or 1); fail 0. */
OMBREVIX_API int GetReadDirection(const char16_t* bookPath);
/* The last page a reader showed; fail 0. */
OMBREVIX_API int GetLastPageRead(const char16_t* bookPath);
/* Stores the material type (2 pictures, 3 text, 4 single file). 1; fail 0. */
OMBREVIX_API int GetMatType(const char16_t* bookPath, int* materialType);
/* Stores the category code. 1; fail 0. */
OMBREVIX_API int GetBookType(const char16_t* bookPath, int* bookType);
/* The format version (105, 104, 103) of a book; -1 when it is not a book or cannot be read. */
OMBREVIX_API int GetQBKVersion(const char16_t* bookPath);
/* The header's content length: embedded file bytes, enciphered text bytes, or picture count;
 * fail 0. */
OMBREVIX_API int GetFileStatic(const char16_t* bookPath);
/* Stores the last page read in the header. 1; 0 when the book cannot be read or is no book. */
OMBREVIX_API int SetLastPageRead(const char16_t* bookPath, int page);
/* Replaces the book name (at most 99 characters are kept). Always 0. */
OMBREVIX_API int SetBookName(const char16_t* bookPath, const char16_t* name);

/* --- Music and pictures (outputs are replaced, and created only when there is something) --- */

/* The music type of a book with music; 0 without music or on failure. */
OMBREVIX_API int GetMusicType(const char16_t* bookPath);
/* The music length in bytes; 0 without music or on failure. */
OMBREVIX_API int GetMusicLen(const char16_t* bookPath);
/* Writes the music to outputPath. 1; 0 without music or on failure. */
OMBREVIX_API int GetMusic(const char16_t* bookPath, const char16_t* outputPath);
/* Writes the cover. Picture book 1 (also without cover); text book 1 when written, 0 without
 * cover; 0 for version 103 and below, other kinds and failures. */
OMBREVIX_API int GetCoverImage(const char16_t* bookPath, const char16_t* outputPath);
/* Writes the back cover (version 105). Picture book 1 (also without one); text book 1 when
 * written; 0 otherwise. */
OMBREVIX_API int GetBackCoverImage(const char16_t* bookPath, const char16_t* outputPath);
/* Writes both background halves of a version 105 text book. 1 when both are stored and
 * written; 0 otherwise. */
OMBREVIX_API int GetBackgroundImage(const char16_t* bookPath, const char16_t* leftPath,
                                    const char16_t* rightPath);

/* --- Delivery to the reading device (two USB disks: main storage and storage card) --- */

/* Fills four buffers (260, 1024, 260, 1024 bytes): each disk's root path (code page 936) and
 * identification text. Returns the number of the device's disks found; 0 when the enumeration
 * library libEnumUSB.so (beside this library) cannot be loaded. */
OMBREVIX_API int GeteBookDriver(char* firstRoot, char* firstId, char* secondRoot, char* secondId);
/* Copies bookPath onto the device as nameOnDevice (a plain file name): kind 1 into "book/" on
 * the main storage, kind 2 onto the storage card's root. 1 delivered; 0 when the device is not
 * attached (no message), for another kind, or on a copy failure. unused may be null. */
OMBREVIX_API int DownQBKFile(const char16_t* bookPath, const char16_t* nameOnDevice, void* unused,
                             int kind);

#ifdef __cplusplus
}
#endif

#endif /* OMBREVIX_H */
