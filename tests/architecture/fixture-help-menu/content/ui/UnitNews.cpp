// Renames the given menu by setting its title to "Справка".
void TFNews::retitle(QMenu *menu)
{
    menu->setTitle(u"Справка"_s);
}
