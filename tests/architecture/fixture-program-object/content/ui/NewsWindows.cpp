/*
 * Hands out the news window from a function-local static KeptWindow, built with the given owner.
 */
#include "content/ui/news/UnitNews.h"

TFNews *news(QWidget *owner)
{
    static platform::KeptWindow<TFNews> kept;
    return kept.get([owner] { return new TFNews(owner); });
}
