#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/desktop.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/window_definition.h"

class QEvent;
class QEventLoop;
class QKeyEvent;
class QWidget;

namespace varnick::ui {

namespace detail {
class WindowWidget;
class EventRouter;
}  // namespace detail

// One live window opened from a WindowDef. Handlers receive it and reach its controls by name; a name that
// the definition does not hold is a programming error, reported as a warning, with an empty result.
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Returns the definition this window was opened from.
    const WindowDef& definition() const { return m_definition; }

    // Returns the title-bar text.
    std::string caption() const;

    // Sets the title-bar text at once.
    void setCaption(std::string_view caption);

    // Returns a control's text: an edit box's whole text (CR LF between the lines of a multi-line box), a combo
    // box's current item (empty when none is current, also when its none item is), the caption of the other kinds.
    std::string text(std::string_view control) const;

    // Replaces an edit box's whole text, read-only or not, and fires its event 0 once; on a button, check box,
    // group box or transparent label, replaces the caption. A combo box has no text of its own to set.
    void setText(std::string_view control, std::string_view text);

    // Appends a text to an edit box, moves the caret behind it, scrolls it into view and fires event 0 once.
    void addText(std::string_view control, std::string_view text);

    // Sets the text shown while the mouse rests on a control, as it is, with its line breaks and more where a line is
    // too wide; an empty text shows none.
    void setToolTip(std::string_view control, std::string_view text);

    // Returns whether a check box is checked, or a button that shows a state is on.
    bool isChecked(std::string_view control) const;

    // Checks or clears a check box, or turns a button that shows a state on or off, without firing its event 0.
    void setChecked(std::string_view control, bool checked);

    // Returns the index of a combo box's current item from 0, or -1 when none is current (its none item, where it
    // has one).
    int comboIndex(std::string_view control) const;

    // Makes a combo box's item current by its index from 0 (an index beyond the list is clamped to its last item),
    // or none for -1; fires event 0 once when the current item changes.
    void setComboIndex(std::string_view control, int index);

    // Shows a text in a combo box that none of its items holds, with no item current, until an item is made current by
    // the user or setComboIndex; text() returns it meanwhile. Fires no event.
    void setComboText(std::string_view control, std::string_view text);

    // Shows a value in a combo box: the item that holds it (as setComboIndex), none for an empty value, or else the
    // value itself (as setComboText).
    void showComboValue(std::string_view control, std::string_view value);

    // Replaces every row of a list box and makes its first row current, or none when there is none; fires no event.
    void setRows(std::string_view control, std::vector<ListRow> rows);

    // Returns the rows of a list box, in order.
    const std::vector<ListRow>& rows(std::string_view control) const;

    // Returns the index of a list box's current row from 0, or -1 when none is current.
    int currentRow(std::string_view control) const;

    // Makes a row of a list box current and scrolls it into view, or none for -1; fires no event.
    void setCurrentRow(std::string_view control, int row);

    // Marks a control as holding a value with a problem: the style draws it marked, and the reason comes first in
    // what the mouse resting on it shows, before its own tooltip. An empty reason takes the mark away.
    void setMark(std::string_view control, std::string_view reason);

    // Returns the reason a control is marked with, or empty when it is not marked.
    std::string mark(std::string_view control) const;

    // Makes an edit box, combo box or check box read-only, or editable again: it shows its value, in the style's
    // read-only look, and takes the focus, but neither typing, the mouse nor its wheel change it.
    void setReadOnly(std::string_view control, bool readOnly);

    // Returns whether a control is read-only (an edit box made so by its record too).
    bool isReadOnly(std::string_view control) const;

    // Returns whether a control takes input (a control in a disabled group box does not).
    bool isEnabled(std::string_view control) const;

    // Enables or disables a control; a disabled one keeps its text and leaves the Tab order.
    void setEnabled(std::string_view control, bool enabled);

    // Returns whether a control is shown within its window (a control in a hidden group box is not).
    bool isVisible(std::string_view control) const;

    // Shows or hides a control; a hidden one leaves the Tab order.
    void setVisible(std::string_view control, bool visible);

    // Closes the window without asking; it and its controls are destroyed once the current event is done.
    void close();

    // Returns whether the window is still open, that is, neither closed nor being destroyed.
    bool isOpen() const;

    // Returns the window's top-level widget.
    QWidget* topLevel() const;

private:
    struct Control {
        const ControlDef* definition = nullptr;
        QWidget* widget = nullptr;
        std::string toolTip;  // set by setToolTip; the record's until toolTipSet
        bool toolTipSet = false;
        std::string mark;
        bool readOnly = false;  // a combo box or check box made read-only (an edit box is so by its own flag)
    };

    friend bool openWindow(const WindowDef& definition, Window* owner, bool modal);
    friend class detail::WindowWidget;
    friend class detail::EventRouter;

    Window(const WindowDef& definition, detail::WindowWidget* top);

    void createControls();
    QWidget* createControl(const ControlDef& control, QWidget* parent);
    void bindControl(std::size_t index);
    void fitClientArea();
    void centreOnScreen();
    void show();
    bool moveFocus(bool forward);
    bool canTakeTabFocus(const Control& control) const;
    int controlIndexOf(const QObject* object) const;
    // Hands a navigation key pressed in a control to the list box it steps, if it steps one; returns whether it did.
    bool passKeyToList(const QObject* watched, QKeyEvent& event);
    const Control* find(std::string_view control) const;
    Control* find(std::string_view control);
    void showToolTip(const Control& control);
    bool swallowsInput(const QObject* watched, const QEvent& event) const;
    bool fire(std::string_view control, const Event& event);
    void forget();

    const WindowDef& m_definition;
    QPointer<detail::WindowWidget> m_top;
    std::unique_ptr<detail::EventRouter> m_router;
    std::vector<Control> m_controls;  // in creation order, the last record first
    std::map<std::string, std::size_t, std::less<>> m_byName;
    QEventLoop* m_modalLoop = nullptr;
    int m_readOnlyControls = 0;  // combo boxes and check boxes made read-only, whose input is swallowed
    bool m_open = true;
};

// Opens a window from its definition, owned by another window or by none, and returns whether it opened. An
// open window of the same definition is only restored or brought to the front. A modal window blocks the
// program's other windows, and the call returns once it has closed.
bool openWindow(const WindowDef& definition, Window* owner, bool modal);

// Returns the open window of a definition, or nullptr when there is none.
Window* liveWindow(const WindowDef& definition);

// Returns a record whose fields are read from the window's controls through a field list; fields the list does
// not name keep their defaults.
template <typename Record, typename Choice>
Record readRecord(const Window& window, std::span<const FieldBinding<Record, Choice>> fields) {
    Record record{};
    for (const FieldBinding<Record, Choice>& field : fields) {
        if (field.flag != nullptr) {
            record.*field.flag = window.isChecked(field.control);
        } else if (field.choice != nullptr) {
            record.*field.choice = static_cast<Choice>(window.comboIndex(field.control));
        } else {
            record.*field.text = window.text(field.control);
        }
    }
    return record;
}

}  // namespace varnick::ui
