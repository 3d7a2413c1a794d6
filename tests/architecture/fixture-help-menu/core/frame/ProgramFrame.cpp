// Adds a "Справка" menu to the frame window's menu bar and returns that menu.
QMenu *ProgramFrame::addHelpMenu(const HelpActions &help, bool withManual)
{
    QMenu *menu = m_window.menuBar()->addMenu(u"Справка"_s);
    return menu;
}
