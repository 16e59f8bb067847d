// Text-box templates: a frame picture and the text area inside it, read from "inputbox.ini".
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace maker {

struct TInputBox {
    QString file;  // full path of the frame picture
    std::int32_t Left = 20;
    std::int32_t Top = 20;
    std::int32_t Width = 60;
    std::int32_t Height = 20;
};

// The templates of folder + "inputbox.ini" in section order: each section names its picture
// ("file", relative to folder) and its text area ("Left", "Top", "Width", "Height"; 20, 20, 60
// and 20 when missing). Sections whose picture does not exist are left out; no file, no templates.
std::vector<TInputBox> ReadInputBoxTemplates(const QString& folder);

// The template of a dropped thumbnail's 1-based index; an index outside the list gives the text
// area 20, 10, 40, 20 without a picture.
TInputBox TemplateOf(const std::vector<TInputBox>& templates, int index);

}  // namespace maker
