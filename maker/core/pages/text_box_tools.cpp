/*
 * Builds and wires the font controls of a text box: name, size, six style buttons and a colour. A
 * user's change is first written through the pointers of a target, then that target's whole font
 * is sent to the editor. Style bits and alignment live in the target; the buttons only mirror them
 * and are set again after each style click.
 */
#include "text_box_tools.h"

#include <QComboBox>

#include "dialogs.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "widgets.h"

namespace maker {

// Bold is bit 1, italic 2, underline 4. The italic button also clears bold, so style 5 (bold,
// underlined) becomes 6, while the bold button leaves italic alone. An unknown tag changes
// nothing.
void ApplyStyleButton(int tag, std::int32_t& style, std::int32_t& align) {
    switch (tag) {
    case 1: style ^= 4; break;
    case 2: style = (style ^ 2) & ~1; break;
    case 3: style ^= 1; break;
    case 4: align = 0; break;
    case 5: align = 1; break;
    case 6: align = 2; break;
    default: break;
    }
}

// Buttons are placed in display order but returned by tag - 1, the order ShowStyleState reads:
// bold stands leftmost yet is buttons[2].
std::array<TsuiImageButton*, 6> CreateStyleButtons(QWidget* parent, const QString& prefix, int left,
                                                   int top) {
    struct Style {
        int tag;
        const char* keyword;
        const char* hint;
    };
    // Left to right: bold, italic, underline, then the three alignments.
    static constexpr Style kStyles[] = {{3, "chuti", "粗体"}, {2, "xtz", "斜体"},   {1, "xhx", "下划线"},
                                        {4, "rdq", "左对齐"}, {5, "zzdq", "居中"}, {6, "ydq", "右对齐"}};
    std::array<TsuiImageButton*, 6> buttons{};
    for (int i = 0; i < 6; ++i) {
        auto* button = new TsuiImageButton(parent);
        button->setObjectName(prefix + QLatin1String(kStyles[i].keyword));
        SetHelpKeyword(button, QLatin1String(kStyles[i].keyword));
        button->SetHint(QString::fromUtf8(kStyles[i].hint));
        // A step of 23 for a width of 24 makes neighbours overlap by one pixel.
        button->setGeometry(left + 23 * i, top, 24, 24);
        button->setCheckable(true);
        SetTag(button, kStyles[i].tag);
        buttons[kStyles[i].tag - 1] = button;
    }
    return buttons;
}

// Overrides the toggle a checkable button makes by itself, so clicking the active alignment keeps
// it down. An alignment outside 0 to 2 leaves all three up.
void ShowStyleState(const std::array<TsuiImageButton*, 6>& buttons, std::int32_t style, std::int32_t align) {
    // Indexed by tag - 1: underline, italic, bold, left, centre, right.
    const bool on[] = {(style & 4) != 0, (style & 2) != 0, (style & 1) != 0, align == 0, align == 1, align == 2};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] != nullptr) buttons[i]->setChecked(on[i]);
}

bool ChoosePanelColor(TColorPanel* panel, std::uint32_t* chosen) {
    const std::optional<std::uint32_t> color = ChooseColorDialog(panel, panel->Color());
    // Cancelling leaves both the panel and *chosen as they were.
    if (!color) return false;
    panel->SetColor(*color);
    *chosen = panel->Color();
    return true;
}

void SetCurTextboxFontOf(platform::TQBKMakerCtl* editor, const TTextBoxToolTarget& font) {
    if (editor == nullptr) return;
    editor->SetCurTextboxFont(*font.FontName, static_cast<std::int16_t>(*font.FontSize),
                              static_cast<std::int32_t>(*font.FontColor),
                              static_cast<std::int16_t>(*font.FontStyle),
                              static_cast<std::int16_t>(*font.FontAlign));
}

// Both callbacks run again at every event, so the controls follow whichever target and editor are
// current then.
void ConnectTextBoxTools(QObject* context, QComboBox* name, QComboBox* size,
                         const std::array<TsuiImageButton*, 6>& styles, TColorPanel* color,
                         std::function<TTextBoxToolTarget()> target,
                         std::function<platform::TQBKMakerCtl*()> editor) {
    const auto changed = [target, editor] { SetCurTextboxFontOf(editor(), target()); };
    // activated fires only on a user's choice; filling the box from code does not write back.
    QObject::connect(name, &QComboBox::activated, context, [name, target, changed](int) {
        *target().FontName = name->currentText();
        changed();
    });
    QObject::connect(size, &QComboBox::activated, context, [size, target, changed](int) {
        *target().FontSize = size->currentText().toInt();
        changed();
    });
    for (TsuiImageButton* button : styles)
        QObject::connect(button, &QAbstractButton::clicked, context, [button, styles, target, changed] {
            const TTextBoxToolTarget t = target();
            ApplyStyleButton(TagOf(button), *t.FontStyle, *t.FontAlign);
            ShowStyleState(styles, *t.FontStyle, *t.FontAlign);
            changed();
        });
    QObject::connect(color, &TColorPanel::Clicked, context, [color, target, changed] {
        if (ChoosePanelColor(color, target().FontColor)) changed();
    });
}

}  // namespace maker
