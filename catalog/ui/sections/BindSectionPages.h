#pragma once

// Puts the section pages "Текст", "Рекламные группы товаров" and "Выборка по
// характеристикам" into the main window and fills the hooks that save them.

namespace core {
class MainWindowBinder;
}

namespace catalog {

class TFTopicText;
class TFTopicAdverts;
class TFTopicFilter;

// The pages made, owned by the main window.
struct TopicPages
{
    TFTopicText *text = nullptr;
    TFTopicAdverts *adverts = nullptr;
    TFTopicFilter *filter = nullptr;
};

TopicPages bindSectionPages(core::MainWindowBinder &binder);

} // namespace catalog
