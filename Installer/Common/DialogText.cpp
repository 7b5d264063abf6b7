// The texts of the launcher's dialogs and the state of their items.
#include "DialogText.h"

#include "Translate.h"

void setItemText(HWND dialog, int item, TextId text) {
    SetDlgItemTextA(dialog, item, translate(text));
}

void setDialogTexts(HWND dialog, TextId caption, const ItemText* texts, std::size_t count) {
    SetWindowTextA(dialog, translate(caption));
    // A zero count sets only the caption; the items are set in the array's order.
    for (std::size_t i = 0; i < count; ++i) {
        setItemText(dialog, texts[i].item, texts[i].text);
    }
}

void enableItem(HWND dialog, int item, bool enabled) {
    if (HWND control = GetDlgItem(dialog, item)) {
        EnableWindow(control, enabled);
    }
}

void focusItem(HWND dialog, int item) {
    if (HWND control = GetDlgItem(dialog, item)) {
        // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the control's handle rather than as a
        // next-or-previous flag, and the dialog manager moves the default button's frame itself.
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
}
