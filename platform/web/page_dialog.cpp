/*
 * Builds the one open dialog from its template and turns the viewer's keys and clicks into
 * WM_COMMAND calls to its procedure. DialogBoxParamThen measures the font, scales the template,
 * shows the page elements and sends WM_INITDIALOG; later events reach the procedure through
 * command(). EndDialog only marks the dialog, and finishIfEnded() tears it down once the procedure
 * has returned, so the procedure never runs on a deleted dialog. setPageDialogView must come
 * first, since without a show hook the answer is -1.
 */
#include "web/page_dialog.h"

#include <strings.h>

#include <vector>

#include "dialog/dialog_template.h"

namespace {

constexpr int kEnter = 13, kEscape = 27, kSpace = 32, kTab = 9;

struct Control {
    PageControl page;
    bool checked = false;
};

struct PageDialog {
    DLGPROC proc = nullptr;
    std::vector<Control> controls;
    DialogDone done = nullptr;
    void* context = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

// A view that supplies show must supply measure too; setCheck, focus and close may be null.
PageDialogView view{};
PageDialog* live = nullptr;  // the dialog on the page; its address is its HWND

// The handle is compared, not dereferenced, so null or a handle other than the open dialog's gives
// null.
PageDialog* dialogOf(HWND handle) { return handle != nullptr && handle == live ? live : nullptr; }

Control* findControl(PageDialog& dialog, int id) {
    for (Control& c : dialog.controls)
        if (c.page.id == id) return &c;
    return nullptr;
}

bool supportedItem(const DialogItemTemplate& item) {
    if (item.windowClass == nullptr || strcasecmp(item.windowClass, "Button") != 0) return false;
    const uint32_t type = item.style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_AUTOCHECKBOX;
}

// Once EndDialog has been called, after the message that called it: the
// dialog leaves the page, then the caller hears the result, inside the same
// event (a browser lets sound and full screen start only there).
void finishIfEnded() {
    PageDialog* dialog = live;
    if (dialog == nullptr || !dialog->ended) return;
    // Cleared before done runs, so that the callback may open the next dialog: DialogBoxParamThen
    // refuses while live is set. The fields are copied out because the dialog is deleted first.
    live = nullptr;
    if (view.close) view.close();
    const DialogDone done = dialog->done;
    void* context = dialog->context;
    const INT_PTR result = dialog->result;
    delete dialog;
    done(result, context);
}

// The dialog may be deleted when this returns, so callers must not touch it or its controls
// afterwards.
void command(PageDialog& dialog, int id) {
    dialog.proc(&dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    finishIfEnded();
}

// The viewer's click on an auto check box: it flips, then it tells the dialog.
void flip(PageDialog& dialog, Control& box) {
    // The state changes before the command, so a procedure calling IsDlgButtonChecked reads the
    // new value.
    box.checked = !box.checked;
    if (view.setCheck) view.setCheck(box.page.id, box.checked);
    command(dialog, box.page.id);
}

// A focused check box is passed over, so Enter there goes to the default button; IDOK is sent even
// if no control has that id.
int enterCommand(const PageDialog& dialog, int focusedId) {
    for (const Control& c : dialog.controls)
        if (!c.page.checkBox && c.page.id == focusedId) return c.page.id;
    for (const Control& c : dialog.controls)
        if (c.page.defaultButton) return c.page.id;
    return IDOK;
}

// The next tab stop after (or before) the focused control, wrapping round.
int nextTabStop(const PageDialog& dialog, int focusedId, bool backwards) {
    std::vector<int> stops;
    for (const Control& c : dialog.controls)
        if (c.page.tabStop) stops.push_back(c.page.id);
    if (stops.empty()) return 0;
    const int n = static_cast<int>(stops.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[i] == focusedId) at = i;
    // With the focus on no tab stop, Tab enters at the first and Shift+Tab at the last.
    if (at < 0) return backwards ? stops[n - 1] : stops[0];
    // Adding n - 1 steps back without going negative: with 3 stops, back from index 0 is (0 + 2) %
    // 3 = 2.
    return stops[(at + (backwards ? n - 1 : 1)) % n];
}

}  // namespace

void setPageDialogView(const PageDialogView& v) { view = v; }

void DialogBoxParamThen(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM initParam, DialogDone done,
                        void* context) {
    const DialogTemplate* t =
        proc != nullptr && IS_INTRESOURCE(templateName) && live == nullptr && view.show != nullptr
            ? findDialogResource(static_cast<unsigned>(reinterpret_cast<uintptr_t>(templateName)))
            : nullptr;
    if (t != nullptr) {
        // One unsupported item rejects the whole template. The loop's range is bound at its start,
        // so clearing t does not disturb it.
        for (const DialogItemTemplate& item : t->items)
            if (!supportedItem(item)) t = nullptr;
    }
    if (t == nullptr) {
        done(-1, context);
        return;
    }

    // The 11 pixel, weight 400 font stands unless the template has DS_SETFONT; a template weight
    // of 0 also means 400.
    PageDialogLook look{t->title ? t->title : "", 0, 0, (t->style & WS_SYSMENU) != 0, "", 11, 400, false};
    if (t->style & DS_SETFONT) {
        look.typeface = t->typeface ? t->typeface : "";
        look.fontPixels = pointsToPixels(t->pointSize);
        look.weight = t->weight == 0 ? 400 : t->weight;
        look.italic = t->italic;
    }
    const DialogBaseUnits units = view.measure(look.typeface, look.fontPixels, look.weight, look.italic);
    const PixelRect frame = dialogUnitsToPixels(units, t->x, t->y, t->cx, t->cy);
    look.width = frame.width;
    look.height = frame.height;

    auto* dialog = new PageDialog{proc, {}, done, context};
    std::vector<PageControl> shown;
    for (const DialogItemTemplate& item : t->items) {
        const uint32_t type = item.style & BS_TYPEMASK;
        // The id is cut to the 16 bits that WM_COMMAND carries, so that lookups match: 0x10005
        // becomes 5.
        const PageControl c{static_cast<int>(item.id & 0xFFFF),
                            item.title ? item.title : "",
                            dialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy),
                            type == BS_AUTOCHECKBOX,
                            (item.style & WS_TABSTOP) != 0,
                            (item.exStyle & WS_EX_RIGHT) != 0,
                            type == BS_DEFPUSHBUTTON};
        dialog->controls.push_back({c});
        shown.push_back(c);
    }
    // Set before WM_INITDIALOG, because CheckDlgButton and EndDialog called from the procedure
    // find the dialog through live.
    live = dialog;
    // The control array is local to this call, so the view must not keep a pointer to it.
    view.show(look, shown.data(), static_cast<int>(shown.size()));

    // The first tab stop takes the focus when the procedure leaves it to the system.
    const int first = nextTabStop(*dialog, 0, false);
    const INT_PTR systemFocus = proc(dialog, WM_INITDIALOG, static_cast<WPARAM>(first), initParam);
    // If the procedure ended the dialog during WM_INITDIALOG, no focus is set and done runs before
    // this function returns.
    if (!dialog->ended && systemFocus && first != 0 && view.focus) view.focus(first);
    finishIfEnded();
}

BOOL CheckDlgButton(HWND handle, int id, UINT check) {
    PageDialog* dialog = dialogOf(handle);
    Control* box = dialog ? findControl(*dialog, id) : nullptr;
    if (box == nullptr || !box->page.checkBox) return 0;
    // Any value other than BST_CHECKED clears the box.
    box->checked = check == BST_CHECKED;  // no command: only the viewer's clicks send one
    if (view.setCheck) view.setCheck(id, box->checked);
    return 1;
}

UINT IsDlgButtonChecked(HWND handle, int id) {
    PageDialog* dialog = dialogOf(handle);
    Control* box = dialog ? findControl(*dialog, id) : nullptr;
    return box != nullptr && box->page.checkBox && box->checked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
    PageDialog* dialog = dialogOf(handle);
    if (dialog == nullptr) return 0;
    // A second call before the teardown replaces the result.
    dialog->ended = true;
    dialog->result = result;
    return 1;
}

// The desktop's blocking call has no page form: a page that waited would
// never draw the dialog.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return -1; }

bool pageDialogUp() { return live != nullptr; }

bool pageDialogKey(int virtualKey, bool shift, int focusedId) {
    if (live == nullptr) return false;
    PageDialog& dialog = *live;
    switch (virtualKey) {
    case kEnter:
        command(dialog, enterCommand(dialog, focusedId));
        return true;
    case kEscape:
        command(dialog, IDCANCEL);
        return true;
    case kTab:
        // Tab counts as taken even when there is no stop to move to.
        if (const int next = nextTabStop(dialog, focusedId, shift); next != 0 && view.focus) view.focus(next);
        return true;
    case kSpace:
        // Space with no known control focused is taken but sends nothing.
        if (Control* c = findControl(dialog, focusedId)) {
            if (c->page.checkBox)
                flip(dialog, *c);
            else
                command(dialog, c->page.id);
        }
        return true;
    default:
        return false;
    }
}

void pageDialogClicked(int id) {
    if (live != nullptr && findControl(*live, id) != nullptr) command(*live, id);
}

void pageDialogToggled(int id, bool checked) {
    if (live == nullptr) return;
    Control* box = findControl(*live, id);
    if (box == nullptr || !box->page.checkBox) return;
    // Only the stored state is updated, with no setCheck back to the page.
    box->checked = checked;
    command(*live, id);
}

void pageDialogCloseBox() {
    // Like Escape, this only sends IDCANCEL; the dialog stays up unless its procedure calls
    // EndDialog.
    if (live != nullptr) command(*live, IDCANCEL);
}
