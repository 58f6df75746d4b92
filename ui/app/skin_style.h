#pragma once

#include <QColor>
#include <QPixmap>
#include <QProxyStyle>

namespace varnick::ui {

// The parts of the skin's look that the palette does not hold: border colours by state, corner radii, and the
// combo box arrow's pictures.
struct SkinLook {
    QColor border;          // buttons, edit boxes, combo boxes, tool tips and lists at rest
    QColor hoverBorder;     // buttons and combo boxes under the mouse
    QColor focusBorder;     // a control with the keyboard focus
    QColor pressedBorder;   // a button held down
    QColor disabledBorder;  // a disabled control
    QColor frameBorder;     // group box frames
    QColor separator;       // the line between a combo box's field and its arrow
    QColor markBorder;      // an edit box, combo box or check box marked as holding a value with a problem
    int buttonRadius = 3;
    int editRadius = 2;
    int frameRadius = 4;
    QPixmap comboArrow;
    QPixmap comboArrowDisabled;

    // Returns the look drawn from palette alone: its Dark, Mid and Highlight colours, the radii above, no pictures, and
    // for the mark, which no palette role suits, an orange red.
    static SkinLook fromPalette(const QPalette& palette);
};

// Fusion made flat: button faces keep the palette's Button colour in every state and only their 1-px border
// follows hover, focus and press (a button that shows an on state is tinted with the accent and ticked); edit boxes,
// combo boxes and group boxes get 1-px borders with small radii. A marked control (ui/toolkit/controls.h) has the
// mark's border and a faint tint of it, a read-only one the window's face for a field. It sets no fonts and paints no
// window or label backgrounds; combo box lists open below the box.
class SkinStyle : public QProxyStyle {
public:
    // Takes ownership of base.
    SkinStyle(QStyle* base, const SkinLook& look);

    // Returns the look this style draws with.
    const SkinLook& look() const { return m_look; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    QColor borderFor(const QStyleOption* option, const QWidget* widget, bool hovers, bool presses) const;
    QBrush fieldFor(const QStyleOption* option, const QWidget* widget) const;

    SkinLook m_look;
};

}  // namespace varnick::ui
