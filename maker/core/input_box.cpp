/*
 * Loads text-box templates from an ini file in a folder and picks one by a thumbnail's position.
 * Both functions rely on the vector's order, which is the link between a thumbnail and its text
 * area.
 */
#include "input_box.h"

#include <QFileInfo>

#include "platform/profile.h"
#include "media/file_names.h"

namespace maker {

std::vector<TInputBox> ReadInputBoxTemplates(const QString& folder) {
    std::vector<TInputBox> templates;
    const QString path = folder + QStringLiteral("inputbox.ini");
    if (!ExistsAt(path)) return templates;
    const platform::ProfileFile ini(std::filesystem::path(path.toStdString()));
    for (const std::u16string& section : ini.Sections()) {
        const QString file = QString::fromStdU16String(ini.ReadString(section, u"file"));
        // A skipped section leaves no gap: if the second of three has no picture, the third
        // becomes index 2.
        if (file.isEmpty() || !IsFileAt(folder + file)) continue;
        templates.push_back(TInputBox{folder + file, ini.ReadInteger(section, u"Left", 20),
                                      ini.ReadInteger(section, u"Top", 20),
                                      ini.ReadInteger(section, u"Width", 60),
                                      ini.ReadInteger(section, u"Height", 20)});
    }
    return templates;
}

TInputBox TemplateOf(const std::vector<TInputBox>& templates, int index) {
    // Index 1 reads element 0; zero, negatives and size + 1 fall through.
    if (index >= 1 && index <= static_cast<int>(templates.size())) return templates[index - 1];
    return TInputBox{QString(), 20, 10, 40, 20};
}

}  // namespace maker
