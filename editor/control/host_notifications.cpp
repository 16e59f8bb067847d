/*
 * Tells the parent widget about fonts, links and output progress by posted messages. Font and link
 * data are copied into a zeroed malloc block whose address travels as the first parameter, so the
 * receiver can read it after the control has moved on. Progress carries two plain numbers and then
 * lets waiting events run.
 */
#include "host_notifications.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/text_box_archive.h"

namespace editor {
namespace {

// Copies at most capacity - 1 units of text into a NUL-padded field, never cutting a surrogate
// pair in two.
template <std::size_t capacity>
void CopyPadded(char16_t (&field)[capacity], const QString& text) {
    // One unit is kept for the ending NUL: a 20-unit name in a 16-unit field keeps 15, or 14 if
    // the 15th is the first half of a surrogate pair.
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.size()), capacity - 1);
    if (count > 0 && count < static_cast<std::size_t>(text.size()) &&
        text.at(static_cast<qsizetype>(count - 1)).isHighSurrogate())
        --count;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.utf16(), count * sizeof(char16_t));
}

template <typename Block>
Block* NewZeroedBlock() {
    void* memory = std::malloc(sizeof(Block));
    if (memory == nullptr) return nullptr;
    // Zeroing also sets the reserved fields, which are not assigned later.
    std::memset(memory, 0, sizeof(Block));
    return static_cast<Block*>(memory);
}

}  // namespace

TextBoxFontBlock* NewTextBoxFontBlock(const CTextBoxArchive& box) {
    auto* block = NewZeroedBlock<TextBoxFontBlock>();
    if (block == nullptr) return nullptr;
    const CTextArchive& text = box.textPart;
    CopyPadded(block->fontFace, text.fontFace);
    block->fontColor = text.fontColor;
    block->fontSize = text.fontSize;
    block->fontStyle = text.fontStyle;
    block->alignment = text.alignment;
    block->frameColor = box.frameColor;
    block->backColor = box.backColor;
    return block;
}

TagLinkBlock* NewTagLinkBlock(const QString& url) {
    auto* block = NewZeroedBlock<TagLinkBlock>();
    if (block == nullptr) return nullptr;
    block->linkKind = kLinkExternal;
    CopyPadded(block->linkUrl, url);
    return block;
}

void PostTextBoxFont(QWidget* host, const CTextBoxArchive& box) {
    if (host == nullptr) return;
    TextBoxFontBlock* block = NewTextBoxFontBlock(box);
    if (block == nullptr) return;
    platform::PostWindowMessage(host, WM_TEXTBOX_FONT, reinterpret_cast<std::uintptr_t>(block), 0);
}

void PostTagLink(QWidget* host, const CQBKObject* object) {
    if (host == nullptr) return;
    // Stays null for an object without an external link, and the message is still posted so the
    // host hears of the press.
    TagLinkBlock* block = nullptr;
    if (object != nullptr && object->GetLinkKind() == kLinkExternal) {
        QString url;
        std::int16_t page = 0;
        object->GetLink(url, page);
        block = NewTagLinkBlock(url);
    }
    platform::PostWindowMessage(host, WM_TAG_LINK, reinterpret_cast<std::uintptr_t>(block), 0);
}

void PostOutputProgress(QWidget* host, int done, int total) {
    if (host != nullptr)
        platform::PostWindowMessage(host, WM_OUTPUT_PROGRESS, static_cast<std::uintptr_t>(done),
                                    static_cast<std::intptr_t>(total));
    // User input is held back, not lost: it stays queued until events are next processed without
    // this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace editor
