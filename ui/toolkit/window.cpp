/*
 * Builds and runs windows from a WindowDef. Window creates one Qt widget per control record,
 * indexes it by name, and routes its Qt events through an EventRouter filter to the definition's
 * bindings; a WindowWidget is the top-level widget and owns the Window. openWindow either brings
 * forward a live window opened from the same definition, or creates one, fires the window's
 * creation event (an empty control name), shows it and, for a modal window, runs a nested event
 * loop until forget quits it. Every live Window sits in a static list that liveWindow searches by
 * definition address; after forget removes it, fire delivers nothing. The accessors that take a
 * control name look it up and warn through missing when it is unknown or of the wrong kind.
 */
#include "ui/toolkit/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QtDebug>
#include <algorithm>
#include <optional>

#include "ui/toolkit/controls.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/picture.h"
#include "ui/toolkit/text.h"

namespace varnick::ui {
namespace {

// Twice this edge width plus one line of the font is the least height of a single-line edit box.
constexpr int kEdgeWidth = 2;

// The open list of a combo box reaches this far below the box's top.
constexpr int kComboListReach = 160;

// CustomizeWindowHint turns off the default title-bar buttons, so only the hints listed here apply
// and the frame has no maximise button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// A default colour gives an invalid QColor, which callers test with isValid to leave the style's
// own drawing in place.
QColor toQColor(const Colour& colour) {
    return colour.isDefault ? QColor() : QColor(colour.red, colour.green, colour.blue);
}

// A function-local static exists before the first Window is built; each Window adds itself in its
// constructor and forget removes it.
std::vector<Window*>& liveWindows() {
    static std::vector<Window*> windows;
    return windows;
}

// Maps the Qt modifiers to the kKey bits: Ctrl with Shift held gives kKeyCtrl | kKeyShift; any
// other modifier is dropped.
int keyState(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ControlModifier) ? kKeyCtrl : 0) | ((modifiers & Qt::ShiftModifier) ? kKeyShift : 0) |
           ((modifiers & Qt::AltModifier) ? kKeyAlt : 0);
}

// Returns the event index of a mouse event, or 0 for one that maps to none.
int mouseEventIndex(const QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            // The middle and other buttons map to 0, so routeMouse lets them through untouched.
            return button == Qt::LeftButton ? kEventLeftDown : button == Qt::RightButton ? kEventRightDown : 0;
        case QEvent::MouseButtonDblClick:
            // Qt reports the second press of a double click as this event and never as a press.
            return button == Qt::LeftButton ? kEventDoubleClick : button == Qt::RightButton ? kEventRightDown : 0;
        case QEvent::MouseButtonRelease:
            return button == Qt::LeftButton ? kEventLeftUp : button == Qt::RightButton ? kEventRightUp : 0;
        // Without mouse tracking a widget gets moves only while a button is held; bindControl
        // turns tracking on just for controls bound to kEventMouseMove.
        case QEvent::MouseMove:
            return kEventMouseMove;
        default:
            return 0;
    }
}

// Adds the definition's extra height to every row's size hint and keeps the width the style gives.
class ComboRowDelegate : public QStyledItemDelegate {
public:
    ComboRowDelegate(int extraHeight, QObject* parent) : QStyledItemDelegate(parent), m_extraHeight(extraHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, m_extraHeight);
    }

private:
    int m_extraHeight;
};

// A combo box whose list has rows taller by the definition's extra height and reaches kComboListReach below the
// box's top. Both only matter in the pop-up, and asking for its view builds the view and its container, which costs
// more than the rest of the combo box; so the list is set up when it first opens.
class DefinitionComboBox : public QComboBox {
public:
    DefinitionComboBox(int extraRowHeight, QWidget* parent) : QComboBox(parent), m_extraRowHeight(extraRowHeight) {}

    void showPopup() override {
        if (!m_listSetUp) {
            setItemDelegate(new ComboRowDelegate(m_extraRowHeight, this));
            // The row height is measured after the delegate is set, so it includes the extra
            // height; the floor of 1 keeps a zero or negative hint from dividing by zero.
            const int rowHeight = std::max(1, view()->sizeHintForRow(0));
            // A box 24 pixels tall with rows 20 pixels tall shows (160 - 24) / 20 = 6 items; a box
            // taller than the reach still shows 1.
            setMaxVisibleItems(std::max(1, (kComboListReach - height()) / rowHeight));
            m_listSetUp = true;
        }
        QComboBox::showPopup();
    }

    // Shows a text that none of the items holds, with no item current, until an item becomes current.
    void setOutsideText(const QString& text) {
        m_outsideText = text;
        m_showsOutsideText = true;
        {
            // The blocker keeps the move to no item from emitting currentIndexChanged, which
            // bindControl may connect to the main event, so setting an outside text fires no
            // handler.
            const QSignalBlocker quiet(this);
            setCurrentIndex(-1);
        }
        update();
    }

    void clearOutsideText() {
        // Nothing is shown, so there is nothing to repaint.
        if (!m_showsOutsideText) return;
        m_showsOutsideText = false;
        m_outsideText.clear();
        update();
    }

    // Returns the text outside the items that the box shows, or nothing. An item made current ends it, before any
    // handler of the change runs.
    std::optional<QString> outsideText() const {
        return showsOutsideText() ? std::optional<QString>(m_outsideText) : std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!showsOutsideText()) {
            QComboBox::paintEvent(event);
            return;
        }
        // Draws the frame and arrow from the style, then the label with the outside text in place
        // of the current item's text.
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText = m_outsideText;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    // The text shows only while no item is current, so an item made current hides it at once,
    // before clearOutsideText runs; that is why outsideText ends before any handler of the change
    // sees it.
    bool showsOutsideText() const { return m_showsOutsideText && currentIndex() < 0; }

    int m_extraRowHeight;
    bool m_listSetUp = false;
    bool m_showsOutsideText = false;
    QString m_outsideText;
};

// The index of the combo box's first item of the definition: 1 behind a none item, else 0.
int firstItem(const ControlDef& control) {
    return control.noneItem.empty() ? 0 : 1;
}

QWidget* createComboBox(const ControlDef& control, QWidget* parent) {
    auto* combo = new DefinitionComboBox(control.extraRowHeight, parent);
    combo->setEditable(false);
    if (!control.noneItem.empty()) {
        combo->addItem(toQString(control.noneItem));
    }
    for (std::string_view item : control.items) {
        combo->addItem(toQString(item));
    }
    // Clamps the stored index to the items: with 3 items and currentIndex 5 the box opens on item
    // 2. With a none item, currentIndex -1 gives -1 + 1 = 0, the none item; without one it leaves
    // no item current.
    const int last = static_cast<int>(control.items.size()) - 1;
    const int current = control.currentIndex < 0 ? -1 : std::min(control.currentIndex, last);
    combo->setCurrentIndex(current < 0 && control.noneItem.empty() ? -1 : current + firstItem(control));
    return combo;
}

CaptionButton* createPictureButton(const ControlDef& control, QWidget* parent) {
    const QImage picture(toQString(control.picture));
    // A picture that fails to load leaves the button with its caption and no pixmap, after a
    // warning naming the file and the button.
    if (picture.isNull()) {
        qWarning() << "picture" << toQString(control.picture) << "of button" << toQString(control.name)
                   << "could not be loaded";
    }
    const QColor face = parent->palette().color(QPalette::Button);
    const QPixmap blended = picture.isNull() ? QPixmap() : QPixmap::fromImage(blendOverFace(picture, face));
    return new CaptionButton(toQString(control.text), blended, parent);
}

}  // namespace

namespace detail {

// Delivers the Qt events of a window's controls to its bound handlers.
class EventRouter : public QObject {
public:
    // The Window owns the router through m_router, so the reference never outlives it.
    explicit EventRouter(Window& window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Read-only combo and check boxes lose clicks, wheel turns and keys here, before any
        // handler or the control itself sees them.
        if (m_window.swallowsInput(watched, *event)) {
            return true;
        }
        switch (event->type()) {
            case QEvent::KeyPress:
                // Escape closes the window from any of its controls, and returning true keeps the
                // control from handling it too.
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    m_window.close();
                    return true;
                }
                return m_window.passKeyToList(watched, *static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return routeMouse(watched, *static_cast<QMouseEvent*>(event));
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                routeFocus(watched, *static_cast<QFocusEvent*>(event));
                // Focus changes are only reported to handlers and always passed on to the control.
                return false;
            default:
                return false;
        }
    }

private:
    bool routeMouse(QObject* watched, const QMouseEvent& event) {
        const int index = mouseEventIndex(event);
        const int control = m_window.controlIndexOf(watched);
        // A button that maps to no event, or an object that belongs to no control, goes on
        // untouched.
        if (index == 0 || control < 0) {
            return false;
        }
        const Window::Control& target = m_window.m_controls[static_cast<std::size_t>(control)];
        // A disabled control fires no mouse handlers.
        if (!target.widget->isEnabled()) {
            return false;
        }
        QPoint at = event.position().toPoint();
        // An event on a scroll area's viewport carries viewport coordinates; mapping them adds the
        // viewport's offset inside the control, such as a list's header height, so handlers always
        // get control coordinates.
        if (watched != target.widget) {
            at = static_cast<QWidget*>(watched)->mapTo(target.widget, at);
        }
        const Event delivered{index, at.x(), at.y(), keyState(event.modifiers())};
        // A handler's false keeps the press from the control's own handling.
        return !m_window.fire(target.definition->name, delivered);
    }

    void routeFocus(QObject* watched, const QFocusEvent& event) {
        const int control = m_window.controlIndexOf(watched);
        // Focus moved by a pop-up, such as a combo box opening its list, is not reported, so
        // opening the list does not count as leaving the box.
        if (control < 0 || event.reason() == Qt::PopupFocusReason) {
            return;
        }
        const Window::Control& target = m_window.m_controls[static_cast<std::size_t>(control)];
        // Only the control's own widget reports focus, not its viewport, so a list box fires each
        // focus change once.
        if (watched == target.widget) {
            m_window.fire(target.definition->name,
                          Event{event.type() == QEvent::FocusIn ? kEventFocusIn : kEventFocusOut, 0, 0, 0});
        }
    }

    Window& m_window;
};

// The top-level widget of a live window; it owns the Window that handlers see.
class WindowWidget : public QWidget {
public:
    // With the owner as parent, Qt keeps the window with its owner and deletes it along with the
    // owner.
    WindowWidget(const WindowDef& definition, QWidget* owner) : QWidget(owner, kWindowFlags) {
        // Closing deletes the widget, and with it the Window that handlers were given.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(toQString(definition.caption));
        m_window.reset(new Window(definition, this));
    }

    // The Window, and its forget, goes before the QWidget base deletes the child controls.
    ~WindowWidget() override { m_window.reset(); }

    Window& window() { return *m_window; }

protected:
    // With a default background nothing is filled, so the style's window background shows.
    void paintEvent(QPaintEvent*) override {
        const QColor background = toQColor(m_window->definition().background);
        if (background.isValid()) {
            QPainter painter(this);
            painter.fillRect(rect(), background);
        }
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // forget marks the Window closed and quits a modal loop before the widget is deleted.
        m_window->forget();
    }

    // Tab and Backtab follow the records through moveFocus rather than Qt's focus chain; false,
    // when no control can take the focus, leaves it where it is.
    bool focusNextPrevChild(bool next) override { return m_window->moveFocus(next); }

private:
    std::unique_ptr<Window> m_window;
};

}  // namespace detail

Window::Window(const WindowDef& definition, detail::WindowWidget* top)
    : m_definition(definition), m_top(top), m_router(std::make_unique<detail::EventRouter>(*this)) {
    liveWindows().push_back(this);
    // Filtering the top widget too lets Escape on the window itself close it.
    top->installEventFilter(m_router.get());
    createControls();
    // Runs last because it measures the created widgets.
    fitClientArea();
}

Window::~Window() {
    // A widget destroyed without closing, such as with its owner, still leaves the live list;
    // after a close a second call finds nothing to remove and no loop to quit.
    forget();
}

void Window::forget() {
    m_open = false;
    std::erase(liveWindows(), this);
    if (m_modalLoop != nullptr) {
        m_modalLoop->quit();
        // Clearing the pointer keeps the loop from being quit twice, and the loop's local variable
        // from being used after it is gone.
        m_modalLoop = nullptr;
    }
}

void Window::createControls() {
    const std::span<const ControlDef> records = m_definition.controls;
    m_controls.reserve(records.size());
    // Records are created from the last one up, so a group box listed after its controls exists
    // before them. Records [edit, group] give m_controls [group, edit], and the Tab order follows
    // m_controls.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        QWidget* parent = m_top;
        if (!record->parent.empty()) {
            // A parent name that is missing or names something other than a group box leaves the
            // control on the window itself, with a warning.
            const Control* group = find(record->parent);
            if (group != nullptr && group->definition->kind == ControlKind::GroupBox) {
                parent = group->widget;
            } else {
                qWarning() << "control" << toQString(record->name) << "has no group box" << toQString(record->parent)
                           << "created before it";
            }
        }
        QWidget* widget = createControl(*record, parent);
        widget->setObjectName(toQString(record->name));
        widget->setEnabled(record->enabled);
        // A record without its own face keeps the font inherited from its parent.
        if (!record->font.face.empty()) {
            widget->setFont(fontFor(record->font));
        }
        const Geometry& geometry = record->geometry;
        int top = geometry.top;
        int height = geometry.height;
        // With a stored top of 10 and height 18 and a 16-pixel font line, the box grows to max(18,
        // 16 + 4) = 20 and moves up by 1 to top 9; at top 0 the shift is capped to 0.
        if (record->kind == ControlKind::EditBox && !record->multiLine) {
            height = std::max(height, QFontMetrics(widget->font()).height() + 2 * kEdgeWidth);
            // The raised box grows about its stored middle, so its text stays level with the label beside it.
            top -= std::min((height - geometry.height) / 2, std::max(top, 0));
        }
        widget->setGeometry(geometry.left, top, geometry.width, height);
        // Shown or hidden explicitly, so that it shows with the window or stays hidden, and it is visible to the
        // window's handlers from the creation event on.
        widget->setVisible(record->visible);
        // If two records share a name, emplace keeps the first, so lookups reach only that one.
        m_byName.emplace(std::string(record->name), m_controls.size());
        // The definition pointer views the WindowDef's record, which must outlive the Window.
        m_controls.push_back(Control{.definition = &*record, .widget = widget, .toolTip = {}, .mark = {}});
    }
    // Among siblings the one created last lies on top, so the first record lies on top of the records after it.
    for (std::size_t index = 0; index < m_controls.size(); ++index) {
        bindControl(index);
    }
}

QWidget* Window::createControl(const ControlDef& control, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::EditBox:
            // A multi-line edit box becomes a plain-text editor, any other edit box a line edit.
            widget = control.multiLine ? static_cast<QWidget*>(new TextEditBox(control, parent))
                                       : static_cast<QWidget*>(new LineEditBox(control, parent));
            break;
        case ControlKind::GroupBox:
            widget = new CaptionGroupBox(toQString(control.text), parent);
            break;
        case ControlKind::Button: {
            auto* button = control.picture.empty() ? new CaptionButton(toQString(control.text), QPixmap(), parent)
                                                   : static_cast<CaptionButton*>(createPictureButton(control, parent));
            button->setShowsState(control.showsState);
            widget = button;
            break;
        }
        case ControlKind::CheckBox:
            widget = new CaptionCheckBox(toQString(control.text), parent);
            break;
        case ControlKind::ComboBox:
            widget = createComboBox(control, parent);
            break;
        case ControlKind::TransLabel:
            widget = new TransLabel(toQString(control.text), toQColor(control.textColour), control.wordWrap, parent);
            break;
        case ControlKind::ListBox:
            widget = new ListBox(control, parent);
            break;
    }
    if (!control.toolTip.empty()) {
        widget->setToolTip(richToolTip(control.toolTip));
    }
    const bool canFocus = control.kind != ControlKind::GroupBox && control.kind != ControlKind::TransLabel;
    // A tab-stop control takes the focus by Tab and by click, other focusable ones only by click;
    // group boxes and labels never take it.
    widget->setFocusPolicy(control.tabStop && canFocus ? Qt::StrongFocus : canFocus ? Qt::ClickFocus : Qt::NoFocus);
    // Each control is its own target for the mouse: an unhandled press never reaches its group box.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    return widget;
}

void Window::bindControl(std::size_t index) {
    const Control& control = m_controls[index];
    const std::string_view name = control.definition->name;
    QWidget* widget = control.widget;
    std::vector<QWidget*> targets{widget};
    // A list box or multi-line edit gets its mouse events on the viewport, so the filter and
    // tracking go on the viewport as well.
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(widget)) {
        targets.push_back(area->viewport());
    }
    bool tracksMouse = false;
    bool hasMainEvent = false;
    // One pass over the bindings decides both mouse tracking and whether to connect the main
    // event.
    for (const Binding& binding : m_definition.bindings) {
        if (binding.control == name) {
            tracksMouse = tracksMouse || binding.event == kEventMouseMove;
            hasMainEvent = hasMainEvent || binding.event == kEventMain;
        }
    }
    for (QWidget* target : targets) {
        target->installEventFilter(m_router.get());
        target->setMouseTracking(tracksMouse);
    }
    // Without a handler for it, the main event does nothing; a connection would only cost the window's opening.
    if (!hasMainEvent) {
        return;
    }
    // The lambda keeps a view of the record's name, and the router is the connection's context, so
    // each connection ends when the Window's router is destroyed.
    const auto fireMain = [this, name] { fire(name, Event{}); };
    switch (control.definition->kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
            QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, m_router.get(),
                             fireMain);
            break;
        case ControlKind::EditBox:
            if (auto* line = dynamic_cast<LineEditBox*>(widget)) {
                // textChanged also comes from code that sets the text; setText and addText block
                // it and fire the main event once themselves.
                QObject::connect(line, &QLineEdit::textChanged, m_router.get(), fireMain);
            } else if (auto* text = dynamic_cast<TextEditBox*>(widget)) {
                QObject::connect(text, &QPlainTextEdit::textChanged, m_router.get(), fireMain);
            }
            break;
        case ControlKind::ComboBox:
            QObject::connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, m_router.get(),
                             fireMain);
            break;
        case ControlKind::ListBox:
            // activated is Qt's double click or Enter on a row.
            QObject::connect(static_cast<ListBox*>(widget), &QAbstractItemView::activated, m_router.get(), fireMain);
            break;
        default:
            break;
    }
}

void Window::fitClientArea() {
    // The stored outer size minus the stored frame's edges, never below 0.
    QSize client(std::max(0, m_definition.width - kStoredFrame.left - kStoredFrame.right),
                 std::max(0, m_definition.height - kStoredFrame.top - kStoredFrame.bottom));
    // A frame drawn thicker than the stored one must not cut off controls: the client area reaches them all.
    for (const Control& control : m_controls) {
        // Only direct children count; controls inside a group box lie within it.
        if (control.widget->parentWidget() == m_top) {
            const QRect area = control.widget->geometry();
            client = client.expandedTo(QSize(area.x() + area.width(), area.y() + area.height()));
        }
    }
    // A fixed size keeps the user from resizing the window.
    m_top->setFixedSize(client);
}

void Window::centreOnScreen() {
    // Before the first show the widget may have no screen yet, so the primary screen is used.
    QScreen* screen = m_top->screen() != nullptr ? m_top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const int outerWidth = m_top->width() + kStoredFrame.left + kStoredFrame.right;
    const int outerHeight = m_top->height() + kStoredFrame.top + kStoredFrame.bottom;
    // Centres the outer size, client plus stored frame: on a 1920-pixel screen a window 400 pixels
    // wide outside lands at x = 760.
    m_top->move(area.x() + (area.width() - outerWidth) / 2, area.y() + (area.height() - outerHeight) / 2);
}

void Window::show() {
    centreOnScreen();
    m_top->show();
    m_top->activateWindow();
    // The first control in m_controls order that can take Tab focus gets it; with none, the focus
    // stays where Qt puts it.
    const auto first = std::find_if(m_controls.begin(), m_controls.end(),
                                    [this](const Control& control) { return canTakeTabFocus(control); });
    if (first != m_controls.end()) {
        first->widget->setFocus(Qt::OtherFocusReason);
    }
}

bool Window::canTakeTabFocus(const Control& control) const {
    // isVisibleTo the top widget rather than isVisible, so the test works before the window itself
    // is shown.
    return control.definition->tabStop && control.widget->focusPolicy() != Qt::NoFocus && control.widget->isEnabled() &&
           control.widget->isVisibleTo(m_top);
}

bool Window::moveFocus(bool forward) {
    const int count = static_cast<int>(m_controls.size());
    const int at = m_top->focusWidget() != nullptr ? controlIndexOf(m_top->focusWidget()) : -1;
    for (int step = 1; step <= count; ++step) {
        const int index =
            at < 0 ? (forward ? step - 1 : count - step) : (((at + (forward ? step : -step)) % count) + count) % count;
        const Control& candidate = m_controls[static_cast<std::size_t>(index)];
        if (canTakeTabFocus(candidate)) {
            candidate.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

int Window::controlIndexOf(const QObject* object) const {
    // Walks up from the object to the top widget, so a viewport or an inner widget maps to the
    // control around it; a control inside a group box matches before the group does because it is
    // tested first.
    for (; object != nullptr && object != m_top; object = object->parent()) {
        for (std::size_t index = 0; index < m_controls.size(); ++index) {
            if (m_controls[index].widget == object) {
                return static_cast<int>(index);
            }
        }
    }
    return -1;
}

const Window::Control* Window::find(std::string_view control) const {
    const auto found = m_byName.find(control);
    return found == m_byName.end() ? nullptr : &m_controls[found->second];
}

Window::Control* Window::find(std::string_view control) {
    const auto found = m_byName.find(control);
    return found == m_byName.end() ? nullptr : &m_controls[found->second];
}

bool Window::swallowsInput(const QObject* watched, const QEvent& event) const {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent&>(event).key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
            break;
        }
        default:
            return false;
    }
    // The counter skips the parent walk whenever no combo or check box is read-only.
    if (m_readOnlyControls == 0) {
        return false;
    }
    const int index = controlIndexOf(watched);
    // Mouse moves and focus always pass; only the press, release, double-click, wheel and key
    // events above reach this test.
    return index >= 0 && m_controls[static_cast<std::size_t>(index)].readOnly;
}

bool Window::passKeyToList(const QObject* watched, QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Enter:
        case Qt::Key_Return:
            break;
        default:
            return false;
    }
    const int index = controlIndexOf(watched);
    if (index < 0) return false;
    // stepsList names the list box that a control, typically an edit box, steers with the arrow,
    // page and Enter keys.
    const std::string_view listName = m_controls[static_cast<std::size_t>(index)].definition->stepsList;
    Control* list = listName.empty() ? nullptr : find(listName);
    // A missing list, a control of another kind or a disabled list leaves the key with the
    // control.
    if (list == nullptr || list->definition->kind != ControlKind::ListBox || !list->widget->isEnabled()) return false;
    // The list moves its current row, or chooses it on Enter, as if it had the focus; the box keeps the focus.
    QCoreApplication::sendEvent(list->widget, &event);
    return true;
}

bool Window::fire(std::string_view control, const Event& event) {
    // After forget no handler runs, and true lets the control handle the event as usual.
    if (!m_open) {
        return true;
    }
    for (const Binding& binding : m_definition.bindings) {
        // Only the first binding matching the control and the event runs, and its result goes back
        // to the caller; true when none matches.
        if (binding.control == control && binding.event == event.index && binding.handler != nullptr) {
            Event delivered = event;
            // The handler learns which control fired from the binding's name.
            delivered.control = binding.control;
            return binding.handler(*this, delivered);
        }
    }
    return true;
}

namespace {

void missing(std::string_view control) {
    // The precision argument prints the view's own length, since a string_view need not end in a
    // null.
    qWarning("no control named %.*s", static_cast<int>(control.size()), control.data());
}

}  // namespace

std::string Window::caption() const {
    // m_top turns null once the top widget is gone, and the caption is then empty.
    return m_top ? toStdString(m_top->windowTitle()) : std::string();
}

void Window::setCaption(std::string_view caption) {
    if (m_top) {
        m_top->setWindowTitle(toQString(caption));
    }
}

std::string Window::text(std::string_view control) const {
    const Control* found = find(control);
    if (found == nullptr) {
        missing(control);
        return {};
    }
    QWidget* widget = found->widget;
    switch (found->definition->kind) {
        case ControlKind::EditBox:
            // The edit widgets are reached through their EditBoxAccess base, which needs a
            // cross-cast.
            return toStdString(dynamic_cast<EditBoxAccess*>(widget)->boxText());
        case ControlKind::GroupBox:
            return toStdString(static_cast<CaptionGroupBox*>(widget)->caption());
        case ControlKind::Button:
            return toStdString(static_cast<CaptionButton*>(widget)->caption());
        case ControlKind::CheckBox:
            return toStdString(static_cast<CaptionCheckBox*>(widget)->caption());
        case ControlKind::ComboBox:
            if (const std::optional<QString> outside = static_cast<DefinitionComboBox*>(widget)->outsideText()) {
                return toStdString(*outside);
            }
            // A none item or no current item gives an empty string, otherwise the current item's
            // text.
            return comboIndex(control) < 0 ? std::string()
                                           : toStdString(static_cast<QComboBox*>(widget)->currentText());
        case ControlKind::TransLabel:
            return toStdString(static_cast<TransLabel*>(widget)->caption());
        case ControlKind::ListBox: {
            const auto* list = static_cast<ListBox*>(widget);
            const int row = list->currentRow();
            const std::vector<ListRow>& rows = list->rows();
            // A list box's text is the first cell of its current row, or empty with no current row
            // or no cells.
            return row < 0 || rows[static_cast<std::size_t>(row)].cells.empty()
                       ? std::string()
                       : rows[static_cast<std::size_t>(row)].cells.front();
        }
    }
    return {};
}

void Window::setText(std::string_view control, std::string_view text) {
    const Control* found = find(control);
    if (found == nullptr) {
        missing(control);
        return;
    }
    QWidget* widget = found->widget;
    switch (found->definition->kind) {
        case ControlKind::EditBox: {
            {
                // Blocking textChanged and firing once afterwards gives each setText exactly one
                // main event, even when the text is unchanged.
                const QSignalBlocker quiet(widget);
                dynamic_cast<EditBoxAccess*>(widget)->setBoxText(toQString(text));
            }
            fire(found->definition->name, Event{});
            break;
        }
        case ControlKind::GroupBox:
            static_cast<CaptionGroupBox*>(widget)->setCaption(toQString(text));
            break;
        case ControlKind::Button:
            static_cast<CaptionButton*>(widget)->setCaption(toQString(text));
            break;
        case ControlKind::CheckBox:
            static_cast<CaptionCheckBox*>(widget)->setCaption(toQString(text));
            break;
        case ControlKind::ComboBox:
            qWarning("a combo box has no text of its own to set");
            break;
        case ControlKind::ListBox:
            qWarning("a list box has no text of its own to set");
            break;
        case ControlKind::TransLabel:
            static_cast<TransLabel*>(widget)->setCaption(toQString(text));
            break;
    }
}

void Window::addText(std::string_view control, std::string_view text) {
    const Control* found = find(control);
    auto* box = found != nullptr ? dynamic_cast<EditBoxAccess*>(found->widget) : nullptr;
    if (box == nullptr) {
        missing(control);
        return;
    }
    {
        const QSignalBlocker quiet(found->widget);
        box->appendBoxText(toQString(text));
    }
    fire(found->definition->name, Event{});
}

namespace {

// The check box, or the button that shows a state, of a control; nullptr for other kinds.
QAbstractButton* stateHolder(QWidget* widget) {
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    // A plain push button holds no state and is reported as missing.
    return button != nullptr && button->isCheckable() ? button : nullptr;
}

}  // namespace

bool Window::isChecked(std::string_view control) const {
    const Control* found = find(control);
    QAbstractButton* box = found != nullptr ? stateHolder(found->widget) : nullptr;
    // The comma expression warns and then yields false.
    return box != nullptr ? box->isChecked() : (missing(control), false);
}

void Window::setChecked(std::string_view control, bool checked) {
    const Control* found = find(control);
    if (QAbstractButton* box = found != nullptr ? stateHolder(found->widget) : nullptr) {
        box->setChecked(checked);
    } else {
        missing(control);
    }
}

int Window::comboIndex(std::string_view control) const {
    const Control* found = find(control);
    auto* combo = found != nullptr ? dynamic_cast<QComboBox*>(found->widget) : nullptr;
    if (combo == nullptr) {
        missing(control);
        return -1;
    }
    // Turns Qt's index into the definition's: with a none item, Qt index 0 gives -1 and index 3
    // gives 2; Qt's -1 gives max(-1, -2) = -1.
    return std::max(-1, combo->currentIndex() - firstItem(*found->definition));
}

void Window::setComboIndex(std::string_view control, int index) {
    const Control* found = find(control);
    auto* combo = found != nullptr ? dynamic_cast<QComboBox*>(found->widget) : nullptr;
    if (combo == nullptr) {
        missing(control);
        return;
    }
    // Cleared first, or with no item current before and after, the outside text would stay shown.
    static_cast<DefinitionComboBox*>(combo)->clearOutsideText();
    const int last = static_cast<int>(found->definition->items.size()) - 1;
    // With 3 items an index of 7 selects item 2; any negative index selects the none item, or no
    // item when there is none.
    const int item = index < 0 ? -1 : std::min(index, last);
    combo->setCurrentIndex(item < 0 && found->definition->noneItem.empty() ? -1 : item + firstItem(*found->definition));
}

void Window::setComboText(std::string_view control, std::string_view text) {
    const Control* found = find(control);
    auto* combo = found != nullptr ? dynamic_cast<DefinitionComboBox*>(found->widget) : nullptr;
    if (combo == nullptr) {
        missing(control);
        return;
    }
    combo->setOutsideText(toQString(text));
}

void Window::showComboValue(std::string_view control, std::string_view value) {
    const Control* found = find(control);
    if (found == nullptr || found->definition->kind != ControlKind::ComboBox) {
        missing(control);
        return;
    }
    const std::span<const std::string_view> items = found->definition->items;
    // Items {"a", "b"}: "b" selects item 1, "" selects the none item or nothing, and "c" is shown
    // as outside text. The none item's own text never matches here.
    const auto item = std::find(items.begin(), items.end(), value);
    if (item != items.end()) {
        setComboIndex(control, static_cast<int>(item - items.begin()));
    } else if (value.empty()) {
        setComboIndex(control, -1);
    } else {
        setComboText(control, value);
    }
}

namespace {

ListBox* listBoxOf(QWidget* widget) {
    return dynamic_cast<ListBox*>(widget);
}

}  // namespace

void Window::setRows(std::string_view control, std::vector<ListRow> rows) {
    const Control* found = find(control);
    if (ListBox* list = found != nullptr ? listBoxOf(found->widget) : nullptr) {
        list->setRows(std::move(rows));
    } else {
        missing(control);
    }
}

const std::vector<ListRow>& Window::rows(std::string_view control) const {
    // A static empty vector lets an unknown control still return a reference that stays valid.
    static const std::vector<ListRow> kNone;
    const Control* found = find(control);
    if (const ListBox* list = found != nullptr ? listBoxOf(found->widget) : nullptr) {
        return list->rows();
    }
    missing(control);
    return kNone;
}

int Window::currentRow(std::string_view control) const {
    const Control* found = find(control);
    const ListBox* list = found != nullptr ? listBoxOf(found->widget) : nullptr;
    return list != nullptr ? list->currentRow() : (missing(control), -1);
}

void Window::setCurrentRow(std::string_view control, int row) {
    const Control* found = find(control);
    if (ListBox* list = found != nullptr ? listBoxOf(found->widget) : nullptr) {
        list->setCurrentRow(row);
    } else {
        missing(control);
    }
}

void Window::showToolTip(const Control& control) {
    // toolTipSet tells a tool tip set to empty from none set, so an empty text set at run time
    // replaces the definition's.
    const std::string_view own = control.toolTipSet ? std::string_view(control.toolTip) : control.definition->toolTip;
    if (control.mark.empty()) {
        control.widget->setToolTip(richToolTip(own));
    } else {
        // The mark comes first, then a blank line, then the control's own tool tip.
        control.widget->setToolTip(richToolTip(own.empty() ? control.mark : control.mark + "\n\n" + std::string(own)));
    }
}

void Window::setToolTip(std::string_view control, std::string_view text) {
    if (Control* found = find(control)) {
        found->toolTip = text;
        found->toolTipSet = true;
        showToolTip(*found);
    } else {
        missing(control);
    }
}

void Window::setMark(std::string_view control, std::string_view reason) {
    Control* found = find(control);
    if (found == nullptr) {
        missing(control);
        return;
    }
    // An unchanged mark neither resets the property nor repaints.
    if (found->mark == reason) {
        return;
    }
    found->mark = reason;
    // The marked state is kept as a dynamic property on the widget, and update repaints it with
    // the new value.
    found->widget->setProperty(kMarkedProperty, !reason.empty());
    showToolTip(*found);
    found->widget->update();
}

std::string Window::mark(std::string_view control) const {
    const Control* found = find(control);
    return found != nullptr ? found->mark : (missing(control), std::string());
}

void Window::setReadOnly(std::string_view control, bool readOnly) {
    Control* found = find(control);
    if (found == nullptr) {
        missing(control);
        return;
    }
    QWidget* widget = found->widget;
    switch (found->definition->kind) {
        // An edit box uses Qt's own read-only mode, which still lets the text be selected and
        // copied.
        case ControlKind::EditBox:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                line->setReadOnly(readOnly);
            } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
                text->setReadOnly(readOnly);
            }
            break;
        case ControlKind::ComboBox:
        case ControlKind::CheckBox:
            // Combo and check boxes have no read-only mode of their own; the flag feeds
            // swallowsInput, and the counter changes only on a real change, so it always equals
            // the number of flagged controls.
            if (found->readOnly != readOnly) {
                found->readOnly = readOnly;
                m_readOnlyControls += readOnly ? 1 : -1;
            }
            break;
        default:
            qWarning("only an edit box, a combo box or a check box can be read-only");
            // Other kinds return before the property is set, so their look is unchanged.
            return;
    }
    widget->setProperty(kReadOnlyProperty, readOnly);
    widget->update();
}

bool Window::isReadOnly(std::string_view control) const {
    const Control* found = find(control);
    if (found == nullptr) {
        missing(control);
        return false;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(found->widget)) return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(found->widget)) return text->isReadOnly();
    // Combo and check boxes answer from the flag setReadOnly keeps; other kinds are false.
    return found->readOnly;
}

bool Window::isEnabled(std::string_view control) const {
    const Control* found = find(control);
    return found != nullptr ? found->widget->isEnabled() : (missing(control), false);
}

void Window::setEnabled(std::string_view control, bool enabled) {
    if (const Control* found = find(control)) {
        found->widget->setEnabled(enabled);
    } else {
        missing(control);
    }
}

bool Window::isVisible(std::string_view control) const {
    const Control* found = find(control);
    // Reports the control's own visibility, even while the window is hidden or not yet shown.
    return found != nullptr ? found->widget->isVisibleTo(m_top) : (missing(control), false);
}

void Window::setVisible(std::string_view control, bool visible) {
    if (const Control* found = find(control)) {
        found->widget->setVisible(visible);
    } else {
        missing(control);
    }
}

void Window::close() {
    if (m_open && m_top) {
        // Closing runs closeEvent, which calls forget; WA_DeleteOnClose then deletes the widget
        // and with it this Window.
        m_top->close();
    }
}

bool Window::isOpen() const {
    // Both tests: forget may have run while the widget lives on, and the widget may be gone.
    return m_open && !m_top.isNull();
}

QWidget* Window::topLevel() const {
    return m_top.data();
}

Window* liveWindow(const WindowDef& definition) {
    for (Window* window : liveWindows()) {
        // Matching by address means two definitions with equal contents open two separate windows.
        if (&window->definition() == &definition && window->isOpen()) {
            return window;
        }
    }
    return nullptr;
}

bool openWindow(const WindowDef& definition, Window* owner, bool modal) {
    // Without a QApplication no widget can be made, so nothing opens and the call returns false.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    if (Window* live = liveWindow(definition)) {
        QWidget* top = live->topLevel();
        // A minimised window is restored; any other one is raised and activated, and no second
        // window opens.
        if (top->isMinimized()) {
            top->showNormal();
        } else {
            top->raise();
            top->activateWindow();
        }
        return true;
    }
    // An owner that has closed is ignored, and the window opens without one.
    QWidget* ownerWidget = owner != nullptr && owner->isOpen() ? owner->topLevel() : nullptr;
    auto* top = new detail::WindowWidget(definition, ownerWidget);
    Window& window = top->window();
    // The creation event runs before the window shows, so its handler can fill controls or close
    // the window.
    window.fire({}, Event{});
    if (!window.isOpen()) {
        return true;  // its creation handler closed it before it was ever shown
    }
    if (modal) {
        // Modality must be set before the window is shown to take effect.
        top->setWindowModality(Qt::ApplicationModal);
    }
    window.show();
    if (modal && window.isOpen()) {
        QEventLoop loop;
        // forget quits this loop when the window closes; openWindow then returns without touching
        // the Window, which may already be destroyed.
        window.m_modalLoop = &loop;
        loop.exec();  // the window may be gone once this returns
    }
    return true;
}

}  // namespace varnick::ui
