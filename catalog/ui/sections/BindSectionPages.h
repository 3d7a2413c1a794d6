#pragma once

// Puts the section pages "Текст", "Рекламные группы товаров" and "Выборка по
// характеристикам" into the section area, which loads and saves them.

#include <functional>

namespace core {
class MainWindowBinder;
}

namespace catalog {

class SectionArea;
class TFTopicText;
class TFTopicAdverts;
class TFTopicFilter;

// The pages made, owned by the section area.
struct TopicPages
{
    TFTopicText *text = nullptr;
    TFTopicAdverts *adverts = nullptr;
    TFTopicFilter *filter = nullptr;
};

TopicPages addSectionPages(SectionArea &area, core::MainWindowBinder &binder);

// Runs the characteristics manager. While the selection page is open, its edits
// are saved first and it is refreshed after, since the manager may rename, move
// or delete characteristics.
void runAroundCharacteristicsManager(const TopicPages &pages, const std::function<void()> &manager);

} // namespace catalog
