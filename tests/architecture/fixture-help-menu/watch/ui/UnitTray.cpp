// Builds the tray's menus, starting with a "&Справка" menu owned by the tray.
void TFTray::buildMenus()
{
    auto *help = new QMenu(QStringLiteral("&Справка"), this);
}
