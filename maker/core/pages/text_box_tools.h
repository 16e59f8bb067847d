// The tools shared by the magazine's text-box page and the text book's cover text page: the
// font name and size boxes, the six style buttons and the font colour panel. They change one
// attribute record and then the selected text box of the editor.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QWidget;

namespace platform {
class TQBKMakerCtl;
}

namespace maker {

class TColorPanel;
class TsuiImageButton;

// A style button by tag: 1 underline (toggles bit 4), 2 italic (toggles bit 2 and clears bold,
// bit 1), 3 bold (toggles bit 1); 4, 5 and 6 set the alignment left, centre and right.
void ApplyStyleButton(int tag, std::int32_t& style, std::int32_t& align);

// The six style buttons in a row of 24 × 24 buttons from (left, top): bold, italic, underline,
// left, centre, right; each carries its tag (1 to 6). prefix makes the component names unique.
std::array<TsuiImageButton*, 6> CreateStyleButtons(QWidget* parent, const QString& prefix, int left,
                                                   int top);

// The style buttons show the record: bold, italic and underline pressed while set, the
// alignment in force pressed.
void ShowStyleState(const std::array<TsuiImageButton*, 6>& buttons, std::int32_t style, std::int32_t align);

// The attributes the tools write: references into the attribute record.
struct TTextBoxToolTarget {
    QString* FontName;
    std::int32_t* FontSize;
    std::uint32_t* FontColor;
    std::int32_t* FontStyle;
    std::int32_t* FontAlign;
};

// The selected text box of the editor (when there is one) takes the record's font.
void SetCurTextboxFontOf(platform::TQBKMakerCtl* editor, const TTextBoxToolTarget& font);

// Connects the tools to a record: a chosen name or size, a style button or an accepted colour
// changes the record and then the selected text box of editor() takes the record's font.
// The colour dialog starts at the panel's colour; a cancelled dialog changes and calls nothing.
void ConnectTextBoxTools(QObject* context, QComboBox* name, QComboBox* size,
                         const std::array<TsuiImageButton*, 6>& styles, TColorPanel* color,
                         std::function<TTextBoxToolTarget()> target,
                         std::function<platform::TQBKMakerCtl*()> editor);

// The colour dialog for a panel: on OK the panel takes the colour and it is answered.
bool ChoosePanelColor(TColorPanel* panel, std::uint32_t* chosen);

}  // namespace maker
