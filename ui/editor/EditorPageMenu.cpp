// The page navigation menu under the page title.
#include "QuiboltAudioProcessorEditor.h"

void QuiboltAudioProcessorEditor::showPageNavigationMenu()
{
    const auto rules = getPageRules();
    const auto pages = getNavigationPages (rules);

    juce::PopupMenu menu;
    menu.setLookAndFeel (rules.mewlark ? &menuLookAndFeel : &compactMenuLookAndFeel);
    for (const auto& item : getPageMenuItems (pages, currentPage))
        menu.addItem (item.id, item.text, true, item.ticked);

    // A result after the editor has gone counts as dismissed; the completion then finds no editor.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&pageMenuButton)
                             .withMinimumWidth (pageMenuButton.getWidth())
                             .withDeletionCheck (*this);

    // Set before the menu is shown, because showMenuAsync returns at once and the callback clears
    // the flag later.
    pageMenuOpen = true;
    // The page list is captured by value, so a result is matched to the pages that were on the
    // menu even if the rules change while it is open. The safe pointer becomes null if the editor
    // is deleted first.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<QuiboltAudioProcessorEditor> (this), pages] (int result)
    {
        if (safe != nullptr)
            safe->pageMenuOpen = false;
        handlePageMenuResult (safe, pages, result);
    });
}

void QuiboltAudioProcessorEditor::handlePageMenuResult (juce::Component::SafePointer<QuiboltAudioProcessorEditor> editor,
                                                        const std::vector<int>& pages, int result)
{
    if (editor == nullptr)
        return;
    // A dismissal gives no page and leaves the current one alone.
    if (const auto page = pageForMenuResult (pages, result))
        editor->setPage (*page);
}
