/*
 * Narrows long lists by typed text: a filter box hides the rows that fail a substring test, while
 * an editable combo matches through a completer and drops leftover text when editing ends.
 */
#include "ui/list_filter.h"

// Qt
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>

namespace korvanth {

void filterItem(QListWidgetItem& item, const QString& filter)
{
    const bool hidden = !item.text().contains(filter, Qt::CaseInsensitive);
    item.setHidden(hidden);
    // Nothing hidden stays selected: a button acts only on what the player can see.
    QListWidget* list = item.listWidget();
    // An item can be current without being selected, so both are checked; list is null for an item
    // in no list.
    if (hidden && list && (item.isSelected() || list->currentItem() == &item)) {
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
}

void filterList(QListWidget& list, const QString& filter)
{
    for (int row = 0; row < list.count(); ++row) {
        filterItem(*list.item(row), filter);
    }
}

void connectFilter(QLineEdit& box, QListWidget& list)
{
    // With the list as context, the connection ends before the captured reference can dangle.
    QObject::connect(&box, &QLineEdit::textChanged, &list, [&list](const QString& text) { filterList(list, text); });
}

void searchAnywhere(QComboBox& combo)
{
    // Must come first: the combo has no line edit for the completer and the connection until it is
    // editable.
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new QCompleter(combo.model(), &combo);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    combo.setCompleter(completer);
    QObject::connect(combo.lineEdit(), &QLineEdit::editingFinished, &combo, [&combo] {
        // With no current item the index is -1 and this is empty, so typed text is cleared.
        const QString current = combo.itemText(combo.currentIndex());
        if (combo.lineEdit()->text() != current) {
            combo.lineEdit()->setText(current);
        }
    });
}

}  // namespace korvanth
