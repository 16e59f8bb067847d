// TColorBox: a drop-down list of colours (the font colour box), each with its swatch.
#pragma once

#include <QComboBox>
#include <cstdint>

namespace maker {

class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(QWidget* parent = nullptr);
    // The selected colour as a Windows colour value (red in the low byte); black without one.
    std::uint32_t Selected() const;
    // Selects the colour, adding it when the list does not hold it.
    void Select(std::uint32_t colorRef);
    // Names the colours in the interface language ("Color_Black", ...); the window calls it once
    // the language is chosen.
    void ApplyLanguage();
};

}  // namespace maker
