// Finding a name in a long list: a filter box above a list, and type-to-search in a combo.
#pragma once

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QString;

namespace korvanth {

// Shows the item when its text holds the filter (letters in any case); an empty filter
// shows every item. An item the filter hides is no longer selected nor current, so that
// nothing acts on what the player cannot see.
void filterItem(QListWidgetItem& item, const QString& filter);
void filterList(QListWidget& list, const QString& filter);

// Filters the list by what the box holds, as it is typed.
void connectFilter(QLineEdit& box, QListWidget& list);

// Lets the player type part of a name into the combo and pick among the items that hold
// it, wherever in the name. A text that names no item is put back to the current item's
// when the player leaves the box: the combo only ever holds one of its items.
void searchAnywhere(QComboBox& combo);

}  // namespace korvanth
