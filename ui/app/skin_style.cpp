/*
 * Wraps a base style and redraws push buttons, line and text edits, item views, non-editable combo
 * boxes, group boxes without a check box and tool tips with 1-px borders from m_look, handing
 * every other element to the base. The geometry overrides (subControlRect, subElementRect,
 * sizeFromContents, pixelMetric) are reached through proxy() from the drawing overrides, so the
 * rectangles a paint call uses are the ones computed here. borderFor and fieldFor turn the
 * option's state and the widget's kMarkedProperty and kReadOnlyProperty flags into colours. m_look
 * is only read after construction.
 */
#include "ui/app/skin_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QStyleOption>
#include <QTextEdit>
#include <algorithm>

#include "ui/toolkit/controls.h"

namespace varnick::ui {
namespace {

// Button padding inside the 1-px border; a pressed button moves its content one pixel right and down.
constexpr int kButtonPaddingX = 4;
// Padding for push buttons whose parent is a QDialogButtonBox; subElementRect and sizeFromContents
// must use the same values so the label fits exactly, e.g. 40 px of text gets the 64-px minimum
// and a width of 64 + 2 * (1 + 10) = 86.
constexpr int kDialogButtonPaddingX = 10;
constexpr int kDialogButtonPaddingY = 3;
constexpr int kDialogButtonMinimumWidth = 64;
// Edit boxes: the 1-px border and 1 px of padding, so that 16-px-tall boxes keep their text.
constexpr int kEditFrameWidth = 2;
// The combo box's text starts kComboPaddingX in from the left, and the arrow takes the last
// kComboArrowWidth pixels; visualRect mirrors both for right-to-left layouts.
constexpr int kComboPaddingX = 4;
constexpr int kComboArrowWidth = 16;
// A group box's frame starts this far down, its caption sits on the frame line this far from the left edge.
constexpr int kGroupBoxFrameTop = 8;
constexpr int kGroupBoxTitleLeft = 8;
constexpr int kGroupBoxTitlePadding = 3;
// Returned for PM_ToolTipLabelFrameWidth, keeping the tip's text clear of the 1-px border drawn
// for PE_PanelTipLabel.
constexpr int kToolTipFrameWidth = 2;

// A 1-px border inside rect, filled with fill; antialiased only when it has round corners.
void drawBox(QPainter* painter, const QRect& rect, const QColor& border, const QBrush& fill, int radius) {
    // save and restore keep the pen, brush and render hints the caller had set.
    painter->save();
    painter->setPen(QPen(border, 1));
    painter->setBrush(fill);
    if (radius > 0) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel inset puts the antialiased 1-px pen on pixel centres so the line covers
        // one pixel instead of blurring over two.
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A 1-px pen on drawRect reaches one pixel past the right and bottom edges, so the
        // rectangle is shrunk by one there to stay inside rect.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// A colour with an amount of another laid over it.
QColor blended(const QColor& under, const QColor& over, qreal amount) {
    // Per-channel linear mix: amount 0 gives under, 1 gives over, and the result is always opaque;
    // e.g. a red of 1.0 under 0.0 at 0.14 gives 0.86.
    return QColor::fromRgbF(under.redF() + (over.redF() - under.redF()) * amount,
                            under.greenF() + (over.greenF() - under.greenF()) * amount,
                            under.blueF() + (over.blueF() - under.blueF()) * amount);
}

// The face of a button that shows it is on: the accent, faint over the button colour.
QColor onFace(const QPalette& palette) {
    constexpr qreal kTint = 0.14;
    return blended(palette.color(QPalette::Button), palette.color(QPalette::Highlight), kTint);
}

// A tick in the accent colour at the left end of a button that shows it is on, inside its padding, so that the state
// does not rest on the tint alone.
void drawOnMark(QPainter* painter, const QStyleOptionButton* button) {
    const QRect face = button->rect;
    // The .5 offsets put the rounded 1.6-px stroke on pixel centres; the tick runs down 2.5 px
    // from the middle and then up to 3 px above it, 7 px to the right.
    const qreal left = face.left() + 4.5;
    const qreal middle = face.center().y() + 0.5;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(button->palette.color(QPalette::Highlight), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{left, middle}, {left + 2.5, middle + 2.5}, {left + 7, middle - 3}};
    painter->drawPolyline(tick, 3);
    painter->restore();
}

// How strongly a marked field is tinted with the mark's colour.
constexpr qreal kMarkTint = 0.10;

bool hasFlag(const QWidget* widget, const char* property) {
    // A null widget or an unset property gives false, as an invalid QVariant converts to false.
    return widget != nullptr && widget->property(property).toBool();
}

bool isTextEdit(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr;
}

bool isDialogButton(const QWidget* widget) {
    // Only a push button that is a direct child of a QDialogButtonBox counts; one nested deeper
    // gets the ordinary padding.
    return widget != nullptr && qobject_cast<const QPushButton*>(widget) != nullptr &&
           qobject_cast<const QDialogButtonBox*>(widget->parentWidget()) != nullptr;
}

}  // namespace

SkinLook SkinLook::fromPalette(const QPalette& palette) {
    // Only the Active group is read, so inactive and disabled palette colours never change
    // borders; the radii stay at their member defaults and the pictures stay null unless applyLook
    // sets them.
    SkinLook look;
    look.border = palette.color(QPalette::Active, QPalette::Dark);
    look.hoverBorder = palette.color(QPalette::Active, QPalette::Highlight).lighter(150);
    look.focusBorder = palette.color(QPalette::Active, QPalette::Highlight);
    look.pressedBorder = palette.color(QPalette::Active, QPalette::Highlight).darker(125);
    look.disabledBorder = palette.color(QPalette::Active, QPalette::Mid);
    look.frameBorder = palette.color(QPalette::Active, QPalette::Mid);
    look.separator = palette.color(QPalette::Active, QPalette::Mid);
    look.markBorder = QColor(0xd9, 0x48, 0x1c);
    return look;
}

SkinStyle::SkinStyle(QStyle* base, const SkinLook& look) : QProxyStyle(base), m_look(look) {}

// Later states win: hover, then focus, then press, then the mark, then disabled.
QColor SkinStyle::borderFor(const QStyleOption* option, const QWidget* widget, bool hovers, bool presses) const {
    // The checks run from the strongest state down and return the first that holds, so a disabled
    // marked control gets disabledBorder and a focused control under the mouse gets focusBorder;
    // hovers and presses let callers ignore State_MouseOver and State_Sunken.
    if (!(option->state & State_Enabled)) return m_look.disabledBorder;
    if (hasFlag(widget, kMarkedProperty)) return m_look.markBorder;
    if (presses && (option->state & State_Sunken)) return m_look.pressedBorder;
    if (option->state & State_HasFocus) return m_look.focusBorder;
    if (hovers && (option->state & State_MouseOver)) return m_look.hoverBorder;
    return m_look.border;
}

// Disabled fields stay white; a marked one is tinted with the mark, a read-only one has the window's face.
QBrush SkinStyle::fieldFor(const QStyleOption* option, const QWidget* widget) const {
    // Base is read from the Active group, so a disabled field keeps the enabled colour; the mark
    // tint needs the control to be enabled, the read-only face does not, and an enabled field that
    // is both gets the mark tint.
    const QColor base = option->palette.color(QPalette::Active, QPalette::Base);
    if ((option->state & State_Enabled) && hasFlag(widget, kMarkedProperty)) {
        return blended(base, m_look.markBorder, kMarkTint);
    }
    if (hasFlag(widget, kReadOnlyProperty)) return option->palette.brush(QPalette::Active, QPalette::Window);
    return base;
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    switch (element) {
        case PE_PanelButtonCommand:
            // The face is the palette's Button colour in every state, as picture buttons are blended over it; only a
            // button that shows it is on takes a tint of the accent.
            drawBox(painter, option->rect, borderFor(option, widget, true, true),
                    (option->state & State_On) ? QBrush(onFace(option->palette)) : option->palette.button(),
                    m_look.buttonRadius);
            return;
        // Handles only line edit panels; the border colour ignores hover and press, so only
        // disabled, mark and focus change it.
        case PE_PanelLineEdit: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            // A frameless line edit (lineWidth 0) gets its base fill and no border; an option that
            // is not a QStyleOptionFrame gets the bordered box.
            if (frame != nullptr && frame->lineWidth <= 0) {
                painter->fillRect(option->rect, option->palette.base());
                return;
            }
            drawBox(painter, option->rect, borderFor(option, widget, false, false), fieldFor(option, widget),
                    m_look.editRadius);
            return;
        }
        case PE_FrameLineEdit:
            // Border only, with no fill, so it never covers text already painted inside the box.
            drawBox(painter, option->rect, borderFor(option, widget, false, false), Qt::NoBrush, m_look.editRadius);
            return;
        case PE_IndicatorCheckBox:
            // The base style draws the indicator first, then a mark-coloured box one pixel outside
            // it goes over it, only while enabled, as in borderFor.
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            if ((option->state & State_Enabled) && hasFlag(widget, kMarkedProperty)) {
                drawBox(painter, option->rect.adjusted(-1, -1, 1, 1), m_look.markBorder, Qt::NoBrush, 0);
            }
            return;
        case PE_Frame:
            // Text edits and item views are framed like edit boxes; a combo box's popup container,
            // matched by class name, gets a square border in the resting colour; other frames go
            // to the base style.
            if (isTextEdit(widget) || qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
                drawBox(painter, option->rect, borderFor(option, widget, false, false), option->palette.base(),
                        m_look.editRadius);
                return;
            }
            if (widget != nullptr && widget->inherits("QComboBoxPrivateContainer")) {
                drawBox(painter, option->rect, m_look.border, option->palette.base(), 0);
                return;
            }
            break;
        case PE_PanelTipLabel:
            drawBox(painter, option->rect, m_look.border, option->palette.toolTipBase(), 0);
            return;
        case PE_FrameFocusRect:
            // A push button shows its focus by its border colour.
            if (qobject_cast<const QPushButton*>(widget) != nullptr) return;
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Push button options with a menu indicator go entirely to the base style. CE_PushButton is
    // split into bevel, tick and label so the label lands in the padded, press-shifted rectangle
    // from subElementRect.
    if (button != nullptr && !(button->features & QStyleOptionButton::HasMenu)) {
        if (element == CE_PushButton) {
            proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
            if (button->state & State_On) drawOnMark(painter, button);
            QStyleOptionButton label(*button);
            label.rect = proxy()->subElementRect(SE_PushButtonContents, button, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        if (element == CE_PushButtonBevel) {
            // A flat button paints no face or border unless pressed or on.
            if ((button->features & QStyleOptionButton::Flat) && !(button->state & (State_Sunken | State_On))) {
                return;
            }
            proxy()->drawPrimitive(PE_PanelButtonCommand, button, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (control == CC_ComboBox) {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // A non-editable combo box is drawn as a field box, a separator on the arrow's inner edge
        // (left in left-to-right, right when mirrored), then the arrow; editable ones go to the
        // base style.
        if (combo != nullptr && !combo->editable) {
            drawBox(painter, option->rect, borderFor(option, widget, true, false), fieldFor(option, widget),
                    m_look.editRadius);
            if (combo->subControls & SC_ComboBoxArrow) {
                const QRect arrow = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
                painter->save();
                painter->setPen(m_look.separator);
                const int line = combo->direction == Qt::RightToLeft ? arrow.right() : arrow.left();
                painter->drawLine(line, arrow.top(), line, arrow.bottom());
                painter->restore();
                const bool enabled = (option->state & State_Enabled) != 0;
                const QPixmap& picture =
                    enabled || m_look.comboArrowDisabled.isNull() ? m_look.comboArrow : m_look.comboArrowDisabled;
                if (picture.isNull()) {
                    QStyleOption indicator(*option);
                    indicator.rect = arrow.adjusted(3, 0, -2, 0);
                    proxy()->drawPrimitive(PE_IndicatorArrowDown, &indicator, painter, widget);
                } else {
                    // Centred right of the separator, over the field's right border as well.
                    proxy()->drawItemPixmap(painter, arrow.adjusted(1, 0, 1, 0), Qt::AlignCenter, picture);
                }
            }
            return;
        }
    } else if (control == CC_GroupBox) {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        // Checkable group boxes go to the base style here and in subControlRect, so drawing and
        // geometry always come from the same style.
        if (box != nullptr && !(box->subControls & SC_GroupBoxCheckBox)) {
            const QRect label = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
            if (box->subControls & SC_GroupBoxFrame) {
                painter->save();
                // The caption interrupts the frame line it sits on.
                QRegion outside(option->rect);
                if (!box->text.isEmpty()) outside -= label;
                // Intersecting keeps any clip the caller set; the frame is then drawn everywhere
                // except under the caption.
                painter->setClipRegion(outside, Qt::IntersectClip);
                drawBox(painter, proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget),
                        m_look.frameBorder, Qt::NoBrush, m_look.frameRadius);
                painter->restore();
            }
            if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
                // The padding is taken back off both sides, so the text is centred in the width of
                // text plus one space.
                proxy()->drawItemText(painter, label.adjusted(kGroupBoxTitlePadding, 0, -kGroupBoxTitlePadding, 0),
                                      Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                                      (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
            }
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect SkinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                const QWidget* widget) const {
    const QRect rect = option->rect;
    if (control == CC_ComboBox) {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (combo != nullptr && !combo->editable) {
            // The arrow is inset 1 px top and bottom; for a 100×20 box at the origin it spans x 83
            // to 98 and y 1 to 18, and the edit field spans x 4 to 82.
            const QRect arrow(rect.right() - kComboArrowWidth, rect.top() + 1, kComboArrowWidth, rect.height() - 2);
            switch (subControl) {
                case SC_ComboBoxFrame:
                    return rect;
                case SC_ComboBoxArrow:
                    return visualRect(option->direction, rect, arrow);
                case SC_ComboBoxEditField: {
                    const QRect field(rect.left() + kComboPaddingX, rect.top() + 1,
                                      arrow.left() - rect.left() - kComboPaddingX, rect.height() - 2);
                    return visualRect(option->direction, rect, field);
                }
                default:
                    break;
            }
        }
    } else if (control == CC_GroupBox) {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (box != nullptr && !(box->subControls & SC_GroupBoxCheckBox)) {
            const bool titled = !box->text.isEmpty();
            // The frame starts 8 px down only when there is a caption; the contents sit 1 px
            // inside the frame's border.
            const QRect frame = rect.adjusted(0, titled ? kGroupBoxFrameTop : 0, 0, 0);
            switch (subControl) {
                case SC_GroupBoxFrame:
                    return frame;
                case SC_GroupBoxContents:
                    return frame.adjusted(1, 1, -1, -1);
                case SC_GroupBoxLabel: {
                    if (!titled) return {};
                    // The caption's box is one space wider than its text, which is centred in it.
                    const QString spaced = box->text + QLatin1Char(' ');
                    const int textWidth =
                        proxy()->itemTextRect(box->fontMetrics, QRect(), Qt::TextShowMnemonic, true, spaced).width();
                    // For a spaced caption 44 px wide the label is 50 × the font height, 8 px from
                    // the left; an empty caption gives an empty rectangle.
                    const QRect label(rect.left() + kGroupBoxTitleLeft, rect.top(),
                                      textWidth + 2 * kGroupBoxTitlePadding, box->fontMetrics.height());
                    return visualRect(option->direction, rect, label);
                }
                default:
                    break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect SkinStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    if (element == SE_PushButtonContents) {
        const int paddingX = isDialogButton(widget) ? kDialogButtonPaddingX : kButtonPaddingX;
        const int paddingY = isDialogButton(widget) ? kDialogButtonPaddingY : 0;
        // Insets the border and padding on every side; e.g. an ordinary 80×22 button gives
        // contents from (5,1) to (74,20), and when pressed its top-left moves to (6,2) while the
        // bottom-right stays.
        QRect contents = option->rect.adjusted(1 + paddingX, 1 + paddingY, -1 - paddingX, -1 - paddingY);
        if (option->state & State_Sunken) contents.adjust(1, 1, 0, 0);
        return visualRect(option->direction, option->rect, contents);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize SkinStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    if (type == CT_PushButton) {
        if (isDialogButton(widget)) {
            // Adds back exactly the border and padding that subElementRect takes off, so the
            // contents rectangle equals the requested size; e.g. ordinary content of 50×16 gives
            // 60×18, and a dialog button's width is first raised to at least 64.
            return QSize(std::max(size.width(), kDialogButtonMinimumWidth) + 2 * (1 + kDialogButtonPaddingX),
                         size.height() + 2 * (1 + kDialogButtonPaddingY));
        }
        return size + QSize(2 * (1 + kButtonPaddingX), 2);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_DefaultFrameWidth:
            // Line and text edits get a 2-px frame so their text clears the 1-px border; other
            // widgets keep the base style's frame width.
            if (qobject_cast<const QLineEdit*>(widget) != nullptr || isTextEdit(widget)) return kEditFrameWidth;
            break;
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            // Returning 0 here keeps the label from being shifted twice.
            return 0;  // the pressed content rectangle already moves
        case PM_ToolTipLabelFrameWidth:
            return kToolTipFrameWidth;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int SkinStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    // A list that opens below the box, as a drop-down list does, rather than a menu over it.
    if (hint == SH_ComboBox_Popup) return 0;
    // Every other hint comes from the base style unchanged.
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace varnick::ui
