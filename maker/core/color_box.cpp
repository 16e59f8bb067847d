/*
 * Fills a combo box with a fixed table of colours and lets callers read and set the choice as a
 * number. The constructor stores each colour's value as item data, and Selected and Select work on
 * that data alone. The names are mere labels, so ApplyLanguage can replace them without changing
 * the choice.
 */
#include "color_box.h"

#include <QPixmap>

#include "lang_text.h"
#include "widgets.h"

namespace maker {

namespace {
// The English name is also the end of the language key, so renaming an entry changes which
// translation is looked up.
const struct {
    const char* name;
    QColor color;
    const char* chinese;
} kColors[] = {{"Black", Qt::black, "黑色"},
               {"Maroon", QColor(128, 0, 0), "栗色"},
               {"Green", QColor(0, 128, 0), "绿色"},
               {"Olive", QColor(128, 128, 0), "橄榄色"},
               {"Navy", QColor(0, 0, 128), "藏青色"},
               {"Purple", QColor(128, 0, 128), "紫色"},
               {"Teal", QColor(0, 128, 128), "蓝绿色"},
               {"Gray", QColor(128, 128, 128), "灰色"},
               {"Silver", QColor(192, 192, 192), "银色"},
               {"Red", Qt::red, "红色"},
               {"Lime", Qt::green, "亮绿色"},
               {"Yellow", Qt::yellow, "黄色"},
               {"Blue", Qt::blue, "蓝色"},
               {"Fuchsia", Qt::magenta, "紫红色"},
               {"Aqua", Qt::cyan, "青色"},
               {"White", Qt::white, "白色"}};
}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    for (const auto& entry : kColors) {
        QPixmap swatch(14, 14);
        swatch.fill(entry.color);
        addItem(QIcon(swatch), QString::fromLatin1(entry.name), ColorRefOf(entry.color));
    }
    setCurrentIndex(0);
}

void TColorBox::ApplyLanguage() {
    // Relies on the table's rows coming first and in table order; colours added by Select follow
    // them and keep their names.
    int i = 0;
    for (const auto& entry : kColors)
        setItemText(i++, LangText(QStringLiteral("Color_") + QLatin1String(entry.name), QString::fromUtf8(entry.chinese)));
}

std::uint32_t TColorBox::Selected() const {
    return currentIndex() < 0 ? 0 : currentData().toUInt();
}

void TColorBox::Select(std::uint32_t colorRef) {
    // Clears the high byte so that it cannot cause a mismatch: 0xFF0000FF finds the same entry as
    // 0x000000FF, red.
    colorRef &= 0x00FFFFFF;
    int index = findData(colorRef);
    if (index < 0) {
        QPixmap swatch(14, 14);
        swatch.fill(ColorOfRef(colorRef));
        addItem(QIcon(swatch), ColorOfRef(colorRef).name(), colorRef);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace maker
