// The texts of the launcher's dialogs, all from the text table, and the state of their items.
#pragma once
#include "TextIds.h"

#include <windows.h>

#include <cstddef>

// An item of a dialog and the text it shows.
struct ItemText {
    int item;
    TextId text;
};

void setItemText(HWND dialog, int item, TextId text);

// The caption, then each item's text in the order given.
void setDialogTexts(HWND dialog, TextId caption, const ItemText* texts, std::size_t count);
template <std::size_t Count>
void setDialogTexts(HWND dialog, TextId caption, const ItemText (&texts)[Count]) {
    setDialogTexts(dialog, caption, texts, Count);
}

// Nothing when the dialog has no such item.
void enableItem(HWND dialog, int item, bool enabled);
// Moves the keyboard focus to the item the way Tab would, so that the default button's frame
// goes with it; nothing when the dialog has no such item.
void focusItem(HWND dialog, int item);
