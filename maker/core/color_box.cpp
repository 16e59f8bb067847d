#include "color_box.h"

#include <QPixmap>

#include "widgets.h"

namespace maker {

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    static const struct {
        const char* name;
        QColor color;
    } kColors[] = {{"Black", Qt::black},      {"Maroon", QColor(128, 0, 0)},
                   {"Green", QColor(0, 128, 0)}, {"Olive", QColor(128, 128, 0)},
                   {"Navy", QColor(0, 0, 128)},  {"Purple", QColor(128, 0, 128)},
                   {"Teal", QColor(0, 128, 128)}, {"Gray", QColor(128, 128, 128)},
                   {"Silver", QColor(192, 192, 192)}, {"Red", Qt::red},
                   {"Lime", Qt::green},        {"Yellow", Qt::yellow},
                   {"Blue", Qt::blue},         {"Fuchsia", Qt::magenta},
                   {"Aqua", Qt::cyan},         {"White", Qt::white}};
    for (const auto& entry : kColors) {
        QPixmap swatch(14, 14);
        swatch.fill(entry.color);
        addItem(QIcon(swatch), QString::fromLatin1(entry.name), ColorRefOf(entry.color));
    }
    setCurrentIndex(0);
}

std::uint32_t TColorBox::Selected() const {
    return currentIndex() < 0 ? 0 : currentData().toUInt();
}

void TColorBox::Select(std::uint32_t colorRef) {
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
