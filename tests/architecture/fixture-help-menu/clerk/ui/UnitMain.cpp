// Adds a "Справка" menu to the main window's menu bar, holding the m_about action.
void TFMain::buildMenus()
{
    QMenu *help = menuBar()->addMenu(u"Справка"_s);
    help->addAction(m_about);
}
